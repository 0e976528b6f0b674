// The data module's operations for the master-data windows: the record-selected
// check, usage counts, renumbering of workers and the operator password digest.
#include "database/TDM.h"

#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "database/TLongStatements.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

void TDM::AbortIfNoRecordSelected(const TDataSet& dataSet, const QString& comment)
{
    const bool hasRow = dataSet.Active() && !dataSet.IsEmpty() && dataSet.RecNo() >= 0;
    if (hasRow && dataSet.Value(u"ID"_s).toLongLong() != 0)
        return;
    ShowError(comment.isEmpty() ? u"Nie wybrano rekordu"_s : comment);
    throw TAbort();
}

bool TDM::AdditionalFieldsEnabled()
{
    return My->Query(u"SELECT COUNT(*) FROM Param WHERE Symbol = \"EnE\""_s).toLongLong() > 0;
}

int TDM::CountWorkForProduct(qlonglong productID)
{
    // One join instead of a stored-function call per work entry.
    return My
        ->Query(u"SELECT COUNT(*) FROM Work JOIN Operation ON Work.Operation_ID = Operation.ID"
                " WHERE Operation.Product_ID = %d"_s,
            productID)
        .toInt();
}

int TDM::CountWorkForWorker(qlonglong workerID)
{
    return My->Query(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = %d"_s, workerID).toInt();
}

int TDM::CountProductOps(qlonglong productID)
{
    return My->Query(u"SELECT COUNT(*) FROM Operation WHERE Product_ID = %d"_s, productID).toInt();
}

int TDM::CountOperatorsWithRight(const QString& right)
{
    // The letter goes into a LIKE pattern: a bound value keeps it a letter.
    const TExecResult r = My->Exec(
        u"SELECT COUNT(*) FROM Operator WHERE Rights LIKE CONCAT('%', :right, '%')"_s, {{u"right"_s, right}});
    return r.hasResultSet() && !r.first().isEmpty() ? r.first().value(0, 0).toInt() : 0;
}

int TDM::RenumWorkers()
{
    // Every work entry moves with its worker: at a million entries a statement takes a while.
    const TLongStatements longStatements;
    const TVarArr ids = My->QueryList(u"SELECT ID FROM Worker ORDER BY ID"_s);
    int changed = 0;
    // Ascending order keeps every target ID free: workers before hold 1..p-1,
    // workers after hold IDs above the current one.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qlonglong target = i + 1;
        const qlonglong old = ids.at(i).toLongLong();
        if (old <= target)
            continue;
        My->Query(u"UPDATE Worker SET ID = %d WHERE ID = %d"_s, target, old);
        ++changed;
    }
    return changed;
}

QString TDM::MD5Hex(const QString& text)
{
    // cp1250 bytes, as the connection stores them, so the server's MD5() agrees.
    return QString::fromLatin1(QCryptographicHash::hash(Cp1250::encode(text), QCryptographicHash::Md5).toHex());
}
