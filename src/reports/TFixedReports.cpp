/*
 * Drives the seven fixed reports from a static kind table. Jobs checks the range and the
 * identifiers against the database and expands a selection into ordered TJob entries. Data runs
 * each job's stored procedure or statements and fills the header parameters, FileTitle names the
 * job, and Build lays it out with the kind's layout. WritePdf chains these for every job into one
 * TReportPdfStream. Kind numbers pick the branches throughout, and Kind throws for any number
 * outside the table.
 */
#include "reports/TFixedReports.h"

#include "common/Errors.h"
#include "database/TDM.h"
#include "reports/engine/TReportPdfStream.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kDay = u"Dzień"_s;
const QString kMonth = u"Miesiąc"_s;
const QString kDateFormat = u"yyyy-MM-dd"_s;

// Built on the first call and shared afterwards. The fields are kind, caption, workers list, date
// unit, date shown and layout. Kinds 4 to 6 list products, and only kind 6 hides the date.
const std::array<TFixedReportKind, 7>& kinds()
{
    static const std::array<TFixedReportKind, 7> all {{
        {1, u"Raport dzienny pracownika"_s, true, kDay, true, u"RaportDziennyPracownika"_s},
        {2, u"Raport miesięczny pracownika"_s, true, kMonth, true, u"RaportMiesiecznyPracownika"_s},
        {3, u"Raport dzienny zbiorczy"_s, true, kDay, true, u"RaportDziennyZbiorczy"_s},
        {4, u"Raport wykonania produktu"_s, false, kDay, true, u"RaportWykonaniaProduktu"_s},
        {5, u"Raport wykonania produktu - szczegółowy"_s, false, kDay, true, u"RaportWykonaniaSzczegolowy"_s},
        {6, u"Raport - karta produktu"_s, false, kDay, false, u"RaportKartaProduktu"_s},
        {7, u"Raport miesięczny pracownika"_s, true, kMonth, true, u"RaportMiesiecznyPracownika"_s},
    }};
    return all;
}

QString dateText(const QDate& d)
{
    return d.toString(kDateFormat);
}

// The product's operations, bound by :p and ordered by their number.
const QString kOperations = u"SELECT * \nFROM   Operation \nWHERE  Product_ID = :p \nORDER  BY Numer;"_s;
// Totals per operation and worker over every product in the range, limited to rows with STATE 'P'.
// Productivity is norm seconds over worked seconds times 100, rounded: 5400 over 3600 gives 150.
// Kwota sums each value after rounding it to two decimals.
const QString kWorkersOfOperations
    = u"SELECT\n"
      "  Operation_ID,\n"
      "  Worker_ID,\n"
      "  GetFullWrname(Worker_ID) Pracownik,\n"
      "  SEC_TO_TIME(SUM(TIME_TO_SEC(Time)))    Czas,\n"
      "  SEC_TO_TIME(SUM(TIME_TO_SEC(ExpTime))) Oczekiwany,\n"
      "  SUM(TIME_TO_SEC(Time))                 CzasS,\n"
      "  SUM(TIME_TO_SEC(ExpTime))              ZNormS,\n"
      "  Rate Stawka,\n"
      "  SUM(Quantity) Ilosc,\n"
      "  ROUND(SUM(TIME_TO_SEC(ExpTime))/SUM(TIME_TO_SEC(Time)) * 100, 0) Produktywnosc,\n"
      "  SUM(ROUND(CAST(Value AS DECIMAL(65,30)), 2)) Kwota\n"
      "FROM Work\n"
      "WHERE STATE = 'P'\n"
      "  AND Date BETWEEN :d1 AND :d2\n"
      "GROUP BY Operation_ID, Worker_ID;"_s;

} // namespace

TFixedReports::TFixedReports(TDM& dm)
    : m_dm(dm)
{ }

// A linear search of seven entries; an unknown number throws TError with the number in the
// message.
const TFixedReportKind& TFixedReports::Kind(int kind)
{
    for (const TFixedReportKind& k : kinds())
        if (k.kind == kind)
            return k;
    throw TError(u"Nieznany rodzaj raportu: %1."_s.arg(kind));
}

QString TFixedReports::ListStatement(int kind)
{
    // Worker kinds list active workers by full name; product kinds list active products with their
    // symbol.
    return Kind(kind).workers
        ? u"SELECT ID, CONCAT(FirstName, \" \", LastName) AS Pracownik FROM Worker WHERE Active;"_s
        : u"SELECT ID, Name AS Produkt, Symbol FROM Product WHERE Active;"_s;
}

QString TFixedReports::EmptySelectionWarning(int kind)
{
    // Kind 6 returns before the Kind lookup, so only the other numbers can throw here.
    if (kind == 6)
        return {};
    return Kind(kind).workers ? u"Proszę wybrać przynajmniej jednego pracownika."_s
                              : u"Proszę wybrać przynajmniej jeden produkt."_s;
}

void TFixedReports::CheckRange(int kind, const QDate& first, const QDate& last)
{
    // Kind 6 has no range, so its dates are never checked.
    if (!Kind(kind).dateShown)
        return;
    if (!first.isValid() || !last.isValid())
        throw TError(u"Proszę podać datę początkową i końcową zakresu."_s);
    // Equal ends pass: a one-day range.
    if (last < first)
        throw TError(
            u"Data końcowa %1 jest wcześniejsza niż data początkowa %2."_s.arg(dateText(last), dateText(first)));
}

QList<TFixedReports::TJob> TFixedReports::Jobs(
    int kind, const QList<qlonglong>& ids, const QDate& first, const QDate& last)
{
    // The Kind lookup comes first, so an unknown kind throws before any date or identifier check.
    const TFixedReportKind& k = Kind(kind);
    CheckRange(kind, first, last);
    QList<TJob> jobs;
    // Kind 3 ignores the identifiers and yields one job with id 0, logged under the first date.
    if (kind == 3) {
        jobs.append({0, {}, {}, dateText(first), {}});
        return jobs;
    }
    QList<qlonglong> unknown;
    // Each identifier is counted by its own query. The missing ones are all collected, so one
    // error names them all, e.g. "…identyfikatorach 5, 9".
    for (const qlonglong id : ids)
        if (m_dm.My
                ->Query(k.workers ? u"SELECT COUNT(*) FROM Worker WHERE ID = %d"_s
                                  : u"SELECT COUNT(*) FROM Product WHERE ID = %d"_s,
                    id)
                .toLongLong()
            == 0)
            unknown.append(id);
    if (!unknown.isEmpty()) {
        QStringList list;
        for (const qlonglong id : unknown)
            list << QString::number(id);
        // The singular message is used for one missing identifier and the plural for more.
        const bool one = unknown.size() == 1;
        throw TError(k.workers
                ? (one ? u"Nie ma pracownika o identyfikatorze %1."_s : u"Nie ma pracowników o identyfikatorach %1."_s)
                      .arg(list.join(u", "_s))
                : (one ? u"Nie ma produktu o identyfikatorze %1."_s : u"Nie ma produktów o identyfikatorach %1."_s)
                      .arg(list.join(u", "_s)));
    }
    QList<TJob> named;
    for (const qlonglong id : ids) {
        // The name is looked up for each identifier; the symbol is looked up only for products.
        TJob job {id, {}, k.workers ? m_dm.GetWorkerFullName(id) : m_dm.GetProductName(id), {}, {}};
        if (!k.workers)
            job.symbol = m_dm.My->Query(u"SELECT Symbol FROM Product WHERE ID = %d"_s, id).toString();
        named.append(job);
    }
    // Days form the outer loop: two days and three workers give six jobs, with the first day's
    // three workers first.
    if (kind == 1) {
        for (QDate day = first; day <= last; day = day.addDays(1))
            for (const TJob& n : named)
                jobs.append({n.id, day, n.name, u"%1: %2"_s.arg(dateText(day), n.name), {}});
        return jobs;
    }
    // One job per identifier, in the given order, so an identifier listed twice prints twice. Kind
    // 6 has no date, so its log line is just the name.
    for (TJob& n : named) {
        n.logLine = kind == 6 ? n.name : u"%1: %2"_s.arg(dateText(first), n.name);
        jobs.append(n);
    }
    return jobs;
}

TReportHeaderValues TFixedReports::commonParams()
{
    // The timestamp is the database server's time, not the local clock.
    return {{u"Login"_s, m_dm.LoggedUser.Login},
        {u"DateTime"_s, m_dm.My->GetServerDateTime().toString(u"yyyy-MM-dd HH:mm"_s)}, {u"Company"_s, m_dm.Company}};
}

TReportData TFixedReports::Data(int kind, const TJob& job, const QDate& first, const QDate& last)
{
    const TFixedReportKind& k = Kind(kind);
    TReportData data;
    data.params = commonParams();
    const QVariant w = job.id;
    // Adds the range as Date1 and Date2 for the kinds that print it.
    const auto range = [&] {
        data.params.insert(u"Date1"_s, dateText(first));
        data.params.insert(u"Date2"_s, dateText(last));
    };
    switch (kind) {
    case 1: {
        data.rows = m_dm.My->CallResult(u"Raport21"_s, {job.day, w});
        data.params.insert(u"Worker"_s, job.name);
        data.params.insert(u"Date"_s, dateText(job.day));
        // The day statistics are formatted as "N min" and "N %".
        const TWorkerDayStats stats = m_dm.GetWorkerDayStats(job.id, job.day);
        data.params.insert(u"WorkTime"_s, u"%1 min"_s.arg(stats.WorkTime));
        data.params.insert(u"Standard"_s, u"%1 min"_s.arg(stats.Standard));
        data.params.insert(u"Division"_s, u"%1 %"_s.arg(stats.Division));
        break;
    }
    case 2:
    case 7:
        // Kinds 2 and 7 differ only in the procedure they call.
        data.rows = m_dm.My->CallResult(kind == 2 ? u"Raport22"_s : u"Raport24"_s, {first, last, w});
        data.params.insert(u"Worker"_s, job.name);
        range();
        break;
    case 3:
        // The combined report takes no worker or product.
        data.rows = m_dm.My->CallResult(u"Raport03"_s, {first, last});
        range();
        break;
    case 4:
        data.rows = m_dm.My->CallResult(u"Raport15"_s, {first, last, w});
        data.params.insert(u"Product"_s, job.name);
        range();
        break;
    case 5: {
        // Two statements: the operations become the rows and the worker totals become the detail.
        // A statement without a result set gives an empty TResultSet.
        const TExecResult ops = m_dm.mc.execute(kOperations, {{u"p"_s, w}});
        const TExecResult workers = m_dm.mc.execute(kWorkersOfOperations, {{u"d1"_s, first}, {u"d2"_s, last}});
        data.rows = ops.hasResultSet() ? ops.first() : TResultSet();
        data.detail = workers.hasResultSet() ? workers.first() : TResultSet();
        data.params.insert(u"Product"_s, job.name);
        range();
        break;
    }
    case 6: {
        // The product card takes only the identifier; its Date comes from the product, not from
        // the range.
        data.rows = m_dm.My->CallResult(u"Raport23"_s, {w});
        const TProductData product = m_dm.GetProductData(job.id);
        data.params.insert(u"Product"_s, product.Name);
        data.params.insert(u"Date"_s, dateText(product.Date));
        break;
    }
    }
    // Worker kinds other than 3 append the name to the caption, as "caption_name"; the other kinds
    // use the caption alone.
    data.jobTitle = k.workers && kind != 3 ? u"%1_%2"_s.arg(k.caption, job.name) : k.caption;
    return data;
}

QString TFixedReports::FileTitle(int kind, const TJob& job, const QDate& first, const QDate& last)
{
    const TFixedReportKind& k = Kind(kind);
    const QString range = u"%1_%2"_s.arg(dateText(first), dateText(last));
    // A symbol that is blank after trimming falls back to the product's name.
    const QString product = job.symbol.trimmed().isEmpty() ? job.name : job.symbol.trimmed();
    switch (kind) {
    case 1:
        // Kind 1 names each file by its worker and day, so the jobs of a run stay distinct.
        return u"%1_%2_%3"_s.arg(k.caption, job.name, dateText(job.day));
    case 2:
    case 7:
        return u"%1_%2_%3"_s.arg(k.caption, job.name, range);
    case 3:
        return u"%1_%2"_s.arg(k.caption, range);
    case 6:
        return u"%1_%2"_s.arg(k.caption, product);
    default:
        // Kinds 4 and 5 use the product and the range.
        return u"%1_%2_%3"_s.arg(k.caption, product, range);
    }
}

TReportDocument TFixedReports::Build(
    int kind, const TJob& job, const QDate& first, const QDate& last, TReportProgress* progress)
{
    // The layout is chosen by the name held in the kind table, and the file name is set
    // afterwards.
    TReportDocument doc = TReportLayouts::Build(Kind(kind).layout, Data(kind, job, first, last), progress);
    doc.fileName = FileTitle(kind, job, first, last);
    return doc;
}

int TFixedReports::WritePdf(
    int kind, const QList<qlonglong>& ids, const QDate& first, const QDate& last, const QString& fileName)
{
    // Jobs runs first, so a bad range or identifier throws before the PDF stream is opened.
    const QList<TJob> jobs = Jobs(kind, ids, first, last);
    TReportPdfStream pdf(fileName);
    // Every job is built without a progress callback.
    for (const TJob& job : jobs)
        pdf.Add(Build(kind, job, first, last));
    // Finish comes after the last report; the count returned equals the number of jobs.
    pdf.Finish();
    return static_cast<int>(jobs.size());
}
