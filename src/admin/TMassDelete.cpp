#include "admin/TMassDelete.h"

#include "common/Errors.h"
#include "common/Progress.h"
#include "database/TDM.h"
#include "database/TFunctionLock.h"
#include "database/TRights.h"
#include "database/TTransaction.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

/// which: "początkow" or "końcow", completed to the case each message needs.
QDate parseDate(const QString& text, const QString& which)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw TError(u"Proszę podać datę %1ą."_s.arg(which), u"Daty podaje się w postaci rrrr-mm-dd."_s);
    const QDate date = QDate::fromString(t, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw TError(u"Niepoprawna data %1a: %2"_s.arg(which, t), u"Daty podaje się w postaci rrrr-mm-dd."_s);
    return date;
}

} // namespace

QString TWorkDateRange::Text() const
{
    return d1.toString(u"yyyy-MM-dd"_s) + u" - "_s + d2.toString(u"yyyy-MM-dd"_s);
}

TMassDelete::TMassDelete(TDM& dm)
    : DM(dm)
{ }

TWorkDateRange TMassDelete::ParseRange(const QString& d1, const QString& d2)
{
    TWorkDateRange range {parseDate(d1, u"początkow"_s), parseDate(d2, u"końcow"_s)};
    if (range.d2 < range.d1)
        throw TError(u"Data końcowa zakresu jest wcześniejsza niż początkowa."_s, range.Text());
    return range;
}

void TMassDelete::CheckTables(const TMassDeleteTables& tables)
{
    // Work entries name their worker and operation; emptying those tables under
    // entries that stay would leave the entries pointing at nothing.
    if ((tables.workers || tables.products) && !tables.work
        && DM.My->Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong() > 0)
        throw TError(u"Nie można usunąć pracowników ani produktów, dopóki tabela pracy akordowej zawiera wpisy."_s,
            u"Proszę zaznaczyć także usuwanie danych pracy akordowej."_s);
}

void TMassDelete::DeleteTables(const TMassDeleteTables& tables)
{
    TRights::RequireWrite(DM.LoggedUser);
    CheckTables(tables);
    const TFunctionLock lock(DM.mc, u"usuwanie danych"_s);

    const auto hide = qScopeGuard([] { Go(QString()); });
    QStringList emptied;
    {
        // DELETE rather than TRUNCATE: a kill half-way must not leave some
        // tables emptied and others full. The database's own rules (deleting
        // a product takes its operations along, nothing that entries use goes)
        // hold here too.
        TTransaction transaction(DM.mc);
        if (tables.work) {
            Go(u"Usuwanie tabeli pracy"_s);
            // The day sums go in one statement instead of each entry's trigger.
            DM.My->Exec(u"SET @WorkDaySumsOff = 1"_s);
            const auto triggersOn = qScopeGuard([this] {
                try {
                    DM.My->Exec(u"SET @WorkDaySumsOff = NULL"_s);
                } catch (const TError&) {
                    // The connection is gone, and the session's variable with it.
                }
            });
            DM.My->Exec(u"DELETE FROM Work"_s);
            DM.My->Exec(u"DELETE FROM WorkDaySum"_s);
            emptied << u"Work"_s;
        }
        if (tables.workers) {
            Go(u"Usuwanie tabeli pracowników"_s);
            DM.My->Exec(u"DELETE FROM Worker"_s);
            emptied << u"Worker"_s;
        }
        if (tables.products) {
            Go(u"Usuwanie tabeli produktów"_s);
            // Operations without a product included: none of them could be used.
            DM.My->Exec(u"DELETE FROM Operation"_s);
            DM.My->Exec(u"DELETE FROM Product"_s);
            emptied << u"Operation"_s << u"Product"_s;
        }
        transaction.Commit();
    }
    // Numbering from 1 again, as on a new database. A statement of its own
    // that commits by itself: cut short here, the tables stay empty and only
    // number on.
    for (const QString& table : std::as_const(emptied))
        DM.My->Exec(u"ALTER TABLE %1 AUTO_INCREMENT = 1"_s.arg(table));
    Go(u"Odświeżanie tabel"_s);
    DM.mtWork->Refresh();
    DM.mtWorker->Refresh();
    DM.mtProduct->Refresh();
    DM.mtOperation->Refresh();
}

int TMassDelete::DeleteRange(const TWorkDateRange& range)
{
    TRights::RequireWrite(DM.LoggedUser);
    const TFunctionLock lock(DM.mc, u"usuwanie danych z zakresu "_s + range.Text());
    TProgressScope progress(u"Usuwanie danych z zakresu: "_s + range.Text());
    int deleted = 0;
    {
        TTransaction transaction(DM.mc);
        // Whole days go: their day sums go with them in one statement instead
        // of each entry's trigger, in the same transaction.
        DM.My->Exec(u"SET @WorkDaySumsOff = 1"_s);
        const auto triggersOn = qScopeGuard([this] {
            try {
                DM.My->Exec(u"SET @WorkDaySumsOff = NULL"_s);
            } catch (const TError&) {
                // The connection is gone, and the session's variable with it.
            }
        });
        const TSqlParams days {{u"d1"_s, range.d1}, {u"d2"_s, range.d2}};
        deleted = int(DM.My->Exec(u"DELETE FROM Work WHERE Date BETWEEN :d1 AND :d2"_s, days).affectedRows);
        DM.My->Exec(u"DELETE FROM WorkDaySum WHERE Date BETWEEN :d1 AND :d2"_s, days);
        transaction.Commit();
    }
    Go(u"Odświeżane tabel"_s);
    DM.mtWork->Refresh();
    return deleted;
}
