// The data module's operations around work entries: the payment mode, the
// recalculation of values, the start-up filter and the small lookups.
#include "database/TDM.h"

#include "common/CommonUtils.h"
#include "common/TClock.h"
#include "database/TFunctionLock.h"
#include "database/TLongStatements.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSqlDate = u"yyyy-MM-dd"_s;

QDateTime dateOrZero(const QVariant& value)
{
    return value.isNull() ? QDateTime() : QDateTime(value.toDate(), QTime(0, 0));
}

} // namespace

QString TDM::CMod() const
{
    // The reading function: CMod could write, and a read-only operator's
    // session refuses to call it at all.
    const QVariant mode = My->Query(u"SELECT GetCMod()"_s);
    return mode.isNull() ? QString() : mode.toString();
}

void TDM::SetCMod(const QString& mode)
{
    // The stored function writes although the statement reads as a SELECT.
    My->RequireWrite();
    // Bound rather than formatted: the letter comes from a window.
    My->Exec(u"SELECT CMod(:mode)"_s, {{u"mode"_s, mode}});
}

int TDM::Recalc(const QDate& d1, const QDate& d2)
{
    // Only piece-work: a day state has no rate or norm, and a day wage's value
    // would be wiped. Each entry keeps its own payment mode: under "O" the pay of
    // one execution is rounded to grosze first, exactly as the record rules do
    // (the addend lifts a binary x.xx4999... over the half). Both dates are
    // formatted here, never taken as typed. The server counts the rows whose
    // value really changed; at a million entries that takes a while.
    const TLongStatements longStatement;
    const TFunctionLock lock(mc, u"przeliczenie wartości pracy"_s);
    const QVariant changed = My->Query(u"UPDATE Work SET Value = IF(CMod = 'O',"
                                       " ROUND(TIME_TO_SEC(DefTime) * Rate / 60 * 100 + 1e-8) / 100 * Quantity,"
                                       " Rate * TIME_TO_SEC(DefTime) / 60 * Quantity)"
                                       " WHERE Date BETWEEN \"%s\" AND \"%s\" AND State = \"P\""_s,
        d1.toString(kSqlDate), d2.toString(kSqlDate));
    return changed.toInt();
}

bool TDM::FilterWorkIfSet()
{
    const int months = static_cast<int>(std::trunc(My->GetParamF(u"FiltM"_s)));
    if (months <= 0) {
        mtWork->setFilter(QString());
        mtWork->setFiltered(false);
        return mtWork->Filtered();
    }
    // addMonths keeps the day where it can and takes the month's last day where it cannot.
    const QDate cutOff = TClock::now().date().addMonths(-months);
    mtWork->setFilter(u"Date > \"%1\""_s.arg(cutOff.toString(kSqlDate)));
    mtWork->setFiltered(true);
    return mtWork->Filtered();
}

TOperationRec TDM::GetOperationData(qlonglong OperationID)
{
    const TExecResult r = My->Exec(u"SELECT Time, Rate FROM Operation WHERE ID = :id"_s, {{u"id"_s, OperationID}});
    TOperationRec rec;
    if (!r.hasResultSet() || r.first().isEmpty())
        return rec;
    rec.Exists = true;
    const QVariant time = r.first().value(0, 0);
    rec.Time = time.isNull() ? QTime(0, 0) : time.toTime();
    rec.Rate = r.first().value(0, 1).toDouble();
    return rec;
}

TDateRange TDM::GetWorkDateRange()
{
    const TVarArr both = My->QueryFields(u"SELECT MIN(Date), MAX(Date) FROM Work"_s);
    return {dateOrZero(both.value(0)), dateOrZero(both.value(1))};
}

QString TDM::GetWorkerFullName(const QVariant& WorkerID)
{
    if (WorkerID.isNull())
        return {};
    const QVariant name = My->Query(u"SELECT GetFullWrName(%d)"_s, WorkerID.toLongLong());
    return name.isNull() ? QString() : name.toString();
}

TProductData TDM::GetProductData(qlonglong ProductID)
{
    const TExecResult r = My->Exec(u"SELECT * FROM Product WHERE ID = :id"_s, {{u"id"_s, ProductID}});
    TProductData data;
    if (!r.hasResultSet() || r.first().isEmpty())
        return data;
    data.Name = r.first().value(0, u"Name"_s).toString();
    data.Date = r.first().value(0, u"Date"_s).toDate();
    return data;
}

QString TDM::GetProductName(qlonglong ProductID)
{
    const QVariant name = My->Query(u"SELECT Name FROM Product WHERE ID = %d"_s, ProductID);
    return name.isNull() ? QString() : name.toString();
}

TWorkerDayStats TDM::GetWorkerDayStats(qlonglong w, const QDate& d)
{
    TWorkerDayStats stats;
    // A day without entries sums to NULL: no minutes.
    stats.WorkTime
        = My->Query(u"SELECT SUM(TIME_TO_SEC(Time)) div 60 FROM Work WHERE Worker_ID = %d AND Date = \"%s\""_s, w,
                d.toString(kSqlDate))
              .toInt();
    stats.Standard = static_cast<int>(std::trunc(My->GetParamF(u"DTime"_s)));
    // Without a standard day there is nothing to compare with.
    if (stats.Standard != 0)
        stats.Division
            = static_cast<int>(std::nearbyintl(static_cast<long double>(stats.WorkTime) / stats.Standard * 100));
    return stats;
}

TBaseData TDM::GetBaseData()
{
    TBaseData data;
    data.WorkersCount = My->Query(u"SELECT COUNT(*) FROM Worker"_s).toInt();
    data.ProductsCount = My->Query(u"SELECT COUNT(*) FROM Product"_s).toInt();
    return data;
}
