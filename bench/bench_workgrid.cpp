// Figures for the program's own work register dataset (the data module's mtWork,
// with its record rules) at 10^4 and 10^6 entries: opening the first page,
// sorting, streaming every row as an export does, a date-range filter, the
// footer sums and one post.
//   bench_workgrid [small] [large]   (default 10000 1000000)
#include "BenchSupport.h"
#include "common/Progress.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <cstdio>
#include <functional>
#include <tuple>
#include <utility>

namespace {

struct TFigures
{
    double open = 0, sortValue = 0, sortWorker = 0, sortWorkerDesc = 0, sortOperation = 0, filterDates = 0, sums = 0,
           post = 0;
    double workerPages = 0; ///< ten further pages in the worker's order
    double streamByKey = 0, streamByValue = 0; ///< every row through ForEachRow
    qlonglong streamedByKey = 0, streamedByValue = 0;
};

/// Visits every row as an export does (values read, nothing kept); returns how many had a key.
qlonglong streamAll(const TDataSet& ds)
{
    qlonglong count = 0;
    ds.ForEachRow([&](const TRecord& r) {
        if (!r.value(QStringLiteral("ID")).isNull())
            ++count;
    });
    return count;
}

/// Measures on the data module's mtWork, freshly opened on the entries now in Work.
TFigures measure(TDM& dm)
{
    TFigures f;
    TDataSet& ds = *dm.mtWork;
    ds.Close();
    ds.setFiltered(false);
    ds.setFilter({});
    ds.setSort({});
    f.open = BenchSupport::TimeOf([&] { ds.Open(); });
    f.sortValue = BenchSupport::TimeOf([&] { ds.setSort({{QStringLiteral("Value"), true}}); });
    f.sortWorker = BenchSupport::TimeOf([&] { ds.setSort({{QStringLiteral("Worker"), false}}); });
    f.workerPages = BenchSupport::TimeOf([&] {
        for (int i = 0; i < 10; ++i)
            ds.FetchMore();
    });
    f.sortWorkerDesc = BenchSupport::TimeOf([&] { ds.setSort({{QStringLiteral("Worker"), true}}); });
    f.sortOperation = BenchSupport::TimeOf([&] { ds.setSort({{QStringLiteral("Operation"), false}}); });
    ds.setSort({});
    f.streamByKey = BenchSupport::TimeOf([&] { f.streamedByKey = streamAll(ds); });
    ds.setSort({{QStringLiteral("Value"), true}});
    f.streamByValue = BenchSupport::TimeOf([&] { f.streamedByValue = streamAll(ds); });
    ds.setSort({});
    f.filterDates = BenchSupport::TimeOf([&] {
        ds.setFilter(QStringLiteral("Date BETWEEN \"2026-01-01\" AND \"2026-01-31\""));
        ds.setFiltered(true);
    });
    f.sums = BenchSupport::TimeOf([&] {
        // As the register's footer asks: all four in one statement.
        ds.Aggregates({{QStringLiteral("ID"), TAggregate::Count}, {QStringLiteral("Quantity"), TAggregate::Sum},
            {QStringLiteral("Time"), TAggregate::Sum}, {QStringLiteral("Value"), TAggregate::Sum}});
    });
    // Append fills Date, State and CMod; Post runs the piece-work rules (operation
    // read, norm and value computed) before the row is written and read back.
    f.post = BenchSupport::TimeOf([&] {
        ds.Append();
        ds.SetValue(QStringLiteral("Date"), QDate(2026, 1, 15));
        ds.SetValue(QStringLiteral("Worker"), ds.LookupList(QStringLiteral("Worker")).first().second);
        ds.SetValue(QStringLiteral("Operation_ID"), 1);
        ds.SetValue(QStringLiteral("State"), QStringLiteral("P"));
        ds.SetValue(QStringLiteral("Quantity"), 3);
        ds.SetValue(QStringLiteral("Time"), QStringLiteral("0:30"));
        ds.Post();
    });
    return f;
}

void row(const char* name, double small, double large, const char* goal = "")
{
    std::printf("%-32s %10.4f s %10.4f s %8.1fx  %s\n", name, small, large, small > 0 ? large / small : 0, goal);
}

/// Measures at both sizes and prints the figures against their goals.
void report(TDM& dm, int small, int large)
{
    std::printf("== work register dataset (data module mtWork): %d against %d entries\n", small, large);
    // No progress window here: the rules' Go calls only find no handler and return.
    std::printf("progress handler: %s\n", InstalledProgressHandler() ? "installed" : "none (Go calls do nothing)");
    BenchSupport::FillWork(dm.mc, small, 12);
    const TFigures a = measure(dm);
    BenchSupport::FillWork(dm.mc, large, 12);
    const double memoryBefore = BenchSupport::PeakMegabytes();
    const TFigures b = measure(dm);
    const double memoryAfter = BenchSupport::PeakMegabytes();
    std::printf("\n%-32s %12s %12s %9s\n", "step", "10^4", "10^6", "ratio");
    row("open (first page)", a.open, b.open, "goal: ratio <= 3");
    row("sort by Value (desc)", a.sortValue, b.sortValue);
    row("sort by Worker (lookup)", a.sortWorker, b.sortWorker, "goal: ratio <= 3");
    row("10 more pages by Worker", a.workerPages, b.workerPages, "goal: ratio <= 3");
    row("sort by Worker (desc)", a.sortWorkerDesc, b.sortWorkerDesc, "goal: ratio <= 3");
    row("sort by Operation (lookup)", a.sortOperation, b.sortOperation, "goal: ratio <= 3");
    row("stream all rows (ForEachRow)", a.streamByKey, b.streamByKey, "goal: ratio <= 2 x rows ratio");
    row("stream all, sorted by Value", a.streamByValue, b.streamByValue, "goal: ratio <= 2 x rows ratio");
    row("filter by a date range", a.filterDates, b.filterDates);
    row("footer sums of a month (4)", a.sums, b.sums, "goal: ratio <= 3");
    row("post one entry", a.post, b.post, "goal: about the same");
    // The embedded server lives in this process: its buffer pool fills while the table is
    // filled, so the growth is counted from there to the end of the dataset's work.
    std::printf("\npeak memory (VmHWM): %.1f MB before the large dataset, %.1f MB after: growth %.1f MB "
                "(goal < 100 MB)\n",
        memoryBefore, memoryAfter, memoryAfter - memoryBefore);

    bool ok = true;
    if (a.open > 0 && b.open > 3 * a.open && b.open > 0.05) {
        std::printf("GOAL MISSED: opening at the large size takes %.1fx the small one.\n", b.open / a.open);
        ok = false;
    }
    for (const auto& [figures, entries] : {std::pair {a, small}, std::pair {b, large}}) {
        if (figures.streamedByKey != entries || figures.streamedByValue != entries) {
            std::printf("GOAL MISSED: streaming visited %lld and %lld rows of %d.\n", figures.streamedByKey,
                figures.streamedByValue, entries);
            ok = false;
        }
    }
    // A streamed row may cost somewhat more at the large size (the table no longer sits in
    // cache, and an index order reads it out of place), but later pages must not grow dearer:
    // paging by position made the large walk some 400-1300 times the small one.
    const double rowsFactor = small > 0 ? static_cast<double>(large) / small : 0;
    for (const auto& [what, atSmall, atLarge] : {std::tuple {"in key order", a.streamByKey, b.streamByKey},
             std::tuple {"sorted by Value", a.streamByValue, b.streamByValue}}) {
        if (atSmall > 0 && atLarge > 2 * rowsFactor * atSmall && atLarge > 0.05) {
            std::printf(
                "GOAL MISSED: streaming %s takes %.1fx for %.0fx the rows.\n", what, atLarge / atSmall, rowsFactor);
            ok = false;
        }
    }
    if (memoryAfter - memoryBefore >= 100) {
        std::printf("GOAL MISSED: peak memory grew by %.1f MB.\n", memoryAfter - memoryBefore);
        ok = false;
    }
    if (b.post > 3 * a.post && b.post > 0.05) {
        std::printf("GOAL MISSED: posting at the large size takes %.1fx the small one.\n", b.post / a.post);
        ok = false;
    }
    std::printf(ok ? "all goals met\n" : "some goals missed\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int small = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir dir;
    // The data module's own start-up on a brand-new folder: the server starts on it
    // (and says once that it has no system tables yet), then the tables are made.
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(dir.path());
    {
        TMyConnection c(settings);
        c.open();
        c.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) SELECT CONCAT('Imię', seq), "
                                 "CONCAT('Nazwisko', 13 - seq) FROM seq_1_to_12"));
        c.execute(QStringLiteral("INSERT INTO Product (Name, Symbol) VALUES ('Stół', 'ST'), ('Szafa', 'SZ')"));
        c.execute(QStringLiteral("INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) SELECT 1 + seq MOD 2, "
                                 "seq, CONCAT('Czynność ', seq), '00:01:00', 0.5 FROM seq_1_to_30"));
    }
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            std::printf("no connection: %s\n", qPrintable(dm.ConnectionError));
            TEmbeddedServer::stop();
            return 1;
        }
        dm.SetCMod(QStringLiteral("M"));
        dm.ReconnectTables(); // mtWorker and mtOperation first, as at start-up; Work is empty yet
        report(dm, small, large);
    }
    TEmbeddedServer::stop();
    return 0;
}
