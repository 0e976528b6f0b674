// Figures for the database: start-up of the embedded server, RandomWork against a
// plain set-based insert, and the sums the work register and reports ask for.
//   bench_database [entries]   (default 1000000)
#include "BenchSupport.h"
#include "database/TDatabaseSetup.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs the probe program found beside this benchmark in `workDir` and returns its wall time,
// waiting up to 300,000 ms (5 minutes); −1 when it exits non-zero.
double timeProbe(const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brenviks_dbprobe"), QStringList {});
    p.waitForFinished(300000);
    return p.exitCode() == 0 ? BenchSupport::Seconds(t) : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;

    std::printf("== start-up (separate processes)\n");
    std::printf("first start on an empty folder:   %.3f s\n", timeProbe(dir.path()));
    // The same folder again, now holding the data the first probe left.
    std::printf("start on an existing data folder: %.3f s\n", timeProbe(dir.path()));

    // The server in this process starts only after both probe processes have ended.
    TEmbeddedServer::start(dir.path());
    TMyConnection c;
    c.open();
    TDatabaseSetup::ensureDatabase(c, TDatabaseSetup::databaseName());
    TMyHelper my(c);
    // Demo data first, then Work and its day sums are emptied, so the count after RandomWork holds
    // its rows alone.
    my.RestoreFromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/data/demo.sql"));
    // Emptying skips Work's triggers: its day sums are emptied with it.
    c.execute(QStringLiteral("TRUNCATE TABLE Work"));
    c.execute(QStringLiteral("TRUNCATE TABLE WorkDaySum"));

    std::printf("\n== inserting %d entries\n", total);
    c.execute(QStringLiteral("CREATE TABLE PlainWork LIKE Work"));
    QElapsedTimer t;
    t.start();
    c.execute(
        QStringLiteral("INSERT INTO PlainWork (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime,"
                       " ExpTime, Productivity, Value, CMod) SELECT CURDATE() - INTERVAL (seq MOD 90) DAY,"
                       " 1 + seq MOD 12, 'P', 1 + seq MOD 30, '00:10:00', 0.5, 10, '00:01:00', '00:10:00', 100,"
                       " 5.0, 'M' FROM seq_1_to_%1")
            .arg(total));
    const double plain = BenchSupport::Seconds(t);
    std::printf("plain INSERT ... SELECT from a sequence: %.2f s, %.0f rows/s\n", plain, total / plain);
    c.execute(QStringLiteral("DROP TABLE PlainWork"));

    // As the sample-data window calls it: one per cent of the count a call.
    const int batch = std::max(1, total / 100);
    t.restart();
    for (int done = 0; done < total; done += batch)
        my.Call(QStringLiteral("RandomWork"), {std::min(batch, total - done)});
    const double random = BenchSupport::Seconds(t);
    // The rate uses the rows counted in Work, not the number asked for.
    const qlonglong inserted = my.Query(QStringLiteral("SELECT COUNT(*) FROM Work")).toLongLong();
    std::printf("RandomWork in calls of %d:            %.2f s, %.0f rows/s (%lld rows)\n", batch, random,
        inserted / random, inserted);
    std::printf("RandomWork rate / plain rate: %.2f (goal: at least 0.50)\n", (inserted / random) / (total / plain));

    std::printf("\n== sums over the work table\n");
    // Two passes: the empty condition sums the whole table, the second only the last three months.
    for (const auto& [label, where] : {std::pair {"all entries", QString()},
             std::pair {"last three months", QStringLiteral(" WHERE Date > CURDATE() - INTERVAL 3 MONTH")}}) {
        t.restart();
        const TVarArr sums = my.QueryFields(
            QStringLiteral("SELECT COUNT(*), SUM(TIME_TO_SEC(Time)), SUM(Quantity), SUM(Value) FROM Work") + where);
        // Fields in SELECT order: count, seconds of Time, quantity, value.
        std::printf("%-18s %.3f s (%lld rows, %lld s, %lld pcs, %.2f zł)\n", label, BenchSupport::Seconds(t),
            sums.at(0).toLongLong(), sums.at(1).toLongLong(), sums.at(2).toLongLong(), sums.at(3).toDouble());
    }
    c.close();
    TEmbeddedServer::stop();
    return 0;
}
