/*
 * Fills a new installation with sample data: workers, products and operations from a SQL script,
 * and work entries made by the database procedure RandomWork. Both paths take the function lock
 * and require the write right. Both run their statements in one transaction, show their steps in
 * the progress window and refresh the changed datasets afterwards. TRandomWorkPlan decides how a
 * requested count is split into RandomWork calls.
 */
#include "admin/TSampleData.h"

#include "common/Errors.h"
#include "common/Progress.h"
#include "database/TDM.h"
#include "database/TFunctionLock.h"
#include "database/TLongStatements.h"
#include "database/TRights.h"
#include "database/TSqlScriptRunner.h"
#include "database/TTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TRandomWorkPlan TRandomWorkPlan::For(int count)
{
    if (count < 1)
        return {};
    // Counts below a hundred would make batches of nothing and never end.
    const int batch = std::max(1, count / 100);
    // Ceiling division, so the last call takes the remainder: 1055 gives batch 10 and calls 106,
    // while 50 gives batch 1 and calls 50.
    return {batch, (count + batch - 1) / batch};
}

TSampleData::TSampleData(TDM& dm, const QString& scriptFile)
    : DM(dm)
    , m_scriptFile(scriptFile.isEmpty() ? DefaultScriptFile() : scriptFile)
{ }

QString TSampleData::DefaultScriptFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"data/demo.sql"_s);
}

qlonglong TSampleData::surplusRows()
{
    // Rows beyond the first of each worker name or product: a second load adds to it.
    return DM.My
        ->Query(u"SELECT (SELECT COUNT(*) - COUNT(DISTINCT FirstName, LastName) FROM Worker)"
                u" + (SELECT COUNT(*) - COUNT(DISTINCT Name, Symbol) FROM Product)"_s)
        .toLongLong();
}

bool TSampleData::LoadSampleData()
{
    TRights::RequireWrite(DM.LoggedUser);
    if (!QFileInfo::exists(m_scriptFile))
        throw TError(u"Brak pliku z przykładowymi danymi."_s, QDir::toNativeSeparators(m_scriptFile));
    const TFunctionLock lock(DM.mc, u"wstawianie przykładowych danych"_s);
    // The guard hides the progress window whether the method returns or throws.
    const auto hide = qScopeGuard([] { Go(QString()); });
    Go(u"Wstawianie danych pracowników/produktów"_s);
    bool loaded = false;
    {
        TTransaction transaction(DM.mc);
        const qlonglong before = surplusRows();
        TSqlScriptRunner(DM.mc).runFile(m_scriptFile);
        // A repeated load raises the surplus: three workers of distinct names plus the script's
        // same three gives 3 where it was 0. Leaving the block without Commit is what undoes the
        // script then.
        loaded = surplusRows() <= before;
        if (loaded)
            transaction.Commit();
    }
    Go(u"Odświeżanie tabel"_s);
    DM.mtWorker->Refresh();
    DM.mtProduct->Refresh();
    DM.mtOperation->Refresh();
    return loaded;
}

int TSampleData::InsertRandomWork(int count)
{
    const TRandomWorkPlan plan = TRandomWorkPlan::For(count);
    if (plan.calls == 0)
        return 0;
    const TFunctionLock lock(DM.mc, u"wstawianie losowych danych"_s);
    TRights::RequireWrite(DM.LoggedUser);
    const auto hide = qScopeGuard([] { Go(QString()); });
    Go(u"Wstawianie losowych danych"_s);
    int inserted = 0;
    {
        // A batch of a big count is a big insert.
        const TLongStatements longStatements;
        TTransaction transaction(DM.mc);
        // Read inside the transaction before any call, so the count afterwards sees only the new
        // rows; an empty table gives 0.
        const qlonglong lastID = DM.My->Query(u"SELECT IFNULL(MAX(ID), 0) FROM Work"_s).toLongLong();
        int remaining = count;
        for (int i = 0; i < plan.calls; ++i) {
            Go(i, plan.calls - 1);
            // With 1055 and batch 10, the first 105 calls ask for 10 each and the last asks for
            // the remaining 5.
            DM.My->Call(u"RandomWork"_s, {std::min(remaining, plan.batch)});
            QCoreApplication::processEvents();
            remaining -= plan.batch;
        }
        inserted = int(DM.My->Query(u"SELECT COUNT(*) FROM Work WHERE ID > %d"_s, lastID).toLongLong());
        transaction.Commit();
    }
    Go(QString());
    Go(u"Odświeżanie tabel"_s);
    DM.mtWork->Refresh();
    return inserted;
}
