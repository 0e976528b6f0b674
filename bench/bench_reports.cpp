// Figures for the fixed reports at a large entry count: the monthly report of
// a worker (kind 2) for 100 workers as one PDF, and the collective report
// (kind 3) over a year, each against the time of its SQL alone in the same run.
//   bench_reports [entries] [folder]   (default 1000000; the PDFs are kept in
//   folder when one is named, e.g. to compare their text between versions)
#include "BenchSupport.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "reports/TFixedReports.h"
#include "reports/engine/TReportRenderer.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWorkers = 100;

void fill(TMyConnection& c, int entries)
{
    c.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) SELECT CONCAT('Imię', seq), "
                             "CONCAT('Nazwisko', seq) FROM seq_1_to_%1")
                  .arg(kWorkers));
    c.execute(QStringLiteral("INSERT INTO Product (Name, Symbol, Date) VALUES ('Stół', 'ST', '2025-01-01')"));
    c.execute(QStringLiteral("INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) SELECT 1, seq, "
                             "CONCAT('Czynność ', seq), '00:01:00', 0.5 FROM seq_1_to_30"));
    // A year of entries, spread evenly over the workers and the days.
    c.execute(QStringLiteral(
        "INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime, ExpTime, "
        "Productivity, Value, CMod, Info) SELECT DATE('2025-01-01') + INTERVAL (seq MOD 365) DAY, 1 + seq MOD %2, "
        "'P', 1 + seq MOD 30, SEC_TO_TIME(600 + seq MOD 3000), 0.5, 1 + seq MOD 20, '00:01:00', "
        "'00:10:00', 100, (seq MOD 10000) / 7.0, 'M', 'uwaga' FROM seq_1_to_%1")
                  .arg(entries)
                  .arg(kWorkers));
}

void line(const char* what, double sql, double report)
{
    std::printf("%-44s %9.3f s %9.3f s %7.2fx  goal <= 3x\n", what, sql, report, sql > 0 ? report / sql : 0);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir temporary;
    const QDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(temporary.path());
    {
        TMyConnection c(settings);
        c.open();
        std::printf("filling %d entries...\n", entries);
        std::fflush(stdout);
        fill(c, entries);
        c.close();
    }
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            std::printf("no connection: %s\n", qPrintable(dm.ConnectionError));
            TEmbeddedServer::stop();
            return 1;
        }
        TFixedReports reports(dm);
        const QDate monthFrom(2025, 6, 1), monthTo(2025, 6, 30), yearFrom(2025, 1, 1), yearTo(2025, 12, 31);
        QList<qlonglong> workers;
        for (int i = 1; i <= kWorkers; ++i)
            workers.append(i);

        // Warm the buffer pool so neither side pays for the first read.
        for (const qlonglong w : workers)
            dm.My->CallResult(QStringLiteral("Raport22"), {monthFrom, monthTo, w});

        const double memoryBefore = BenchSupport::PeakMegabytes();
        qlonglong rows = 0;
        const double sql2 = BenchSupport::TimeOf([&] {
            for (const qlonglong w : workers)
                rows += dm.My->CallResult(QStringLiteral("Raport22"), {monthFrom, monthTo, w}).rowCount();
        });
        // As the command line makes it: laid out and painted side by side.
        const double report2 = BenchSupport::TimeOf(
            [&] { reports.WritePdf(2, workers, monthFrom, monthTo, dir.filePath(QStringLiteral("kind2.pdf"))); });
        const double sql3 = BenchSupport::TimeOf([&] {
            dm.My->CallResult(QStringLiteral("Raport03"), {yearFrom, yearTo});
        });
        const double report3 = BenchSupport::TimeOf(
            [&] { reports.WritePdf(3, {}, yearFrom, yearTo, dir.filePath(QStringLiteral("kind3.pdf"))); });
        const double memoryAfter = BenchSupport::PeakMegabytes();
        // The same steps one after another, to see where the time goes (after
        // the memory figure: this path holds every report at once).
        qsizetype pages2 = 0;
        double jobs2 = 0, data2 = 0, layout2 = 0, pdf2 = 0;
        {
            QList<TReportDocument> docs;
            QList<TFixedReports::TJob> jobs;
            jobs2 = BenchSupport::TimeOf([&] { jobs = reports.Jobs(2, workers, monthFrom, monthTo); });
            for (const auto& job : jobs) {
                TReportData data;
                data2 += BenchSupport::TimeOf([&] { data = reports.Data(2, job, monthFrom, monthTo); });
                layout2 += BenchSupport::TimeOf(
                    [&] { docs.append(TReportLayouts::Build(QStringLiteral("RaportMiesiecznyPracownika"), data)); });
                pages2 += docs.last().pages.size();
            }
            pdf2 = BenchSupport::TimeOf(
                [&] { TReportRenderer::WritePdf(docs, dir.filePath(QStringLiteral("kind2-steps.pdf"))); });
        }

        std::printf("\n== fixed reports at %d entries (%d workers, one year)\n", entries, kWorkers);
        std::printf("%-44s %11s %11s %8s\n", "report", "SQL alone", "report+PDF", "ratio");
        std::printf("kind 2: %lld rows, %lld pages, PDF %.1f MB\n", rows, static_cast<long long>(pages2),
            QFile(dir.filePath(QStringLiteral("kind2.pdf"))).size() / 1048576.0);
        line("kind 2, June, 100 workers, one PDF", sql2, report2);
        std::printf(
            "  one after another: list %.3f s, data %.3f s, layout %.3f s, PDF %.3f s\n", jobs2, data2, layout2, pdf2);
        line("kind 3, whole year", sql3, report3);
        std::printf("peak memory (VmHWM): %.1f MB before, %.1f MB after: growth %.1f MB (goal < 200 MB)\n",
            memoryBefore, memoryAfter, memoryAfter - memoryBefore);
        const bool met = report2 <= 3 * sql2 && report3 <= 3 * sql3 && memoryAfter - memoryBefore < 200;
        std::printf(met ? "all goals met\n" : "some goals missed\n");
    }
    TEmbeddedServer::stop();
    return 0;
}
