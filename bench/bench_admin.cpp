// Figures for the administration windows' data paths: random entries inserted
// the way the sample-data window does it (one per cent a call, one transaction,
// progress) against a plain set-based insert, and the mass deletion of a month
// against a plain DELETE of the same rows.
//   bench_admin [entries]   (default 1000000)
#include "BenchSupport.h"
#include "admin/TMassDelete.h"
#include "admin/TSampleData.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    const TConnectionSettings settings = BenchSupport::StartEmbeddedDatabase(dir.path());
    int code = 0;
    {
        TDM dm(settings);
        if (dm.ErrorConnection) {
            std::fprintf(stderr, "%s\n", qPrintable(dm.ConnectionError));
            return 1;
        }
        dm.LoggedUser.Rights = QStringLiteral("A");
        TMyHelper& my = *dm.My;
        TSampleData sample(dm, QCoreApplication::applicationDirPath() + QStringLiteral("/data/demo.sql"));
        sample.LoadSampleData();

        std::printf("== inserting %d entries\n", total);
        // Plain statements twice: on Work, through the triggers that keep its
        // day sums as every statement on it does (the goals' measure), and on
        // a copy without them (CREATE TABLE … LIKE copies no triggers).
        dm.mc.execute(QStringLiteral("CREATE TABLE PlainWork LIKE Work"));
        const auto plainInsert = [&](const QString& table) {
            QElapsedTimer timer;
            timer.start();
            // The sample operations' own numbers: the database refuses an entry
            // for an operation that does not exist, and theirs may have gaps.
            dm.mc.execute(QStringLiteral("INSERT INTO %1 (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity,"
                                         " DefTime, ExpTime, Productivity, Value, CMod) SELECT CURDATE() - INTERVAL"
                                         " (seq MOD 92) DAY, 1 + seq MOD 12, 'P', o.ID, '00:10:00', 0.5, 10,"
                                         " '00:01:00', '00:10:00', 100, 5.0, 'M' FROM seq_1_to_%2 JOIN (SELECT ID,"
                                         " ROW_NUMBER() OVER (ORDER BY ID) - 1 k FROM Operation) o ON o.k = seq MOD 30")
                              .arg(table)
                              .arg(total));
            return BenchSupport::Seconds(timer);
        };
        const double bare = plainInsert(QStringLiteral("PlainWork"));
        std::printf("plain INSERT ... SELECT, no triggers: %7.2f s, %9.0f rows/s\n", bare, total / bare);
        const double plain = plainInsert(QStringLiteral("Work"));
        std::printf("plain INSERT ... SELECT into Work:    %7.2f s, %9.0f rows/s\n", plain, total / plain);
        dm.mc.execute(QStringLiteral("TRUNCATE TABLE Work"));
        dm.mc.execute(QStringLiteral("TRUNCATE TABLE WorkDaySum"));
        QElapsedTimer t;

        t.restart();
        const int inserted = sample.InsertRandomWork(total);
        const double window = BenchSupport::Seconds(t);
        std::printf("sample-data window's path:         %7.2f s, %9.0f rows/s (%d rows)\n", window, inserted / window,
            inserted);
        std::printf("window rate / plain rate: %.2f (goal: at least 0.50); against the table without triggers %.2f\n",
            (inserted / window) / (total / plain), (inserted / window) / (total / bare));

        std::printf("\n== deleting a month\n");
        const QDate d2 = QDate::currentDate().addDays(-1);
        const QDate d1 = d2.addDays(-30);
        const QString where = QStringLiteral(" WHERE Date BETWEEN '%1' AND '%2'")
                                  .arg(d1.toString(Qt::ISODate), d2.toString(Qt::ISODate));
        // The same rows in both tables, so both deletions do the same work.
        dm.mc.execute(QStringLiteral("TRUNCATE TABLE PlainWork"));
        dm.mc.execute(QStringLiteral("INSERT INTO PlainWork SELECT * FROM Work"));
        const qlonglong rows = my.Query(QStringLiteral("SELECT COUNT(*) FROM Work") + where).toLongLong();
        t.restart();
        dm.mc.execute(QStringLiteral("DELETE FROM PlainWork") + where);
        const double bareDelete = BenchSupport::Seconds(t);
        std::printf("plain DELETE, no triggers:         %7.2f s (%lld rows)\n", bareDelete, rows);
        // The month's rows are put back after the plain DELETE on Work, for the program's path.
        dm.mc.execute(QStringLiteral("CREATE TABLE MonthWork LIKE Work"));
        dm.mc.execute(QStringLiteral("INSERT INTO MonthWork SELECT * FROM Work") + where);
        t.restart();
        dm.mc.execute(QStringLiteral("DELETE FROM Work") + where);
        const double plainDelete = BenchSupport::Seconds(t);
        std::printf("plain DELETE on Work:              %7.2f s (%lld rows)\n", plainDelete, rows);
        dm.mc.execute(QStringLiteral("INSERT INTO Work SELECT * FROM MonthWork"));
        dm.mc.execute(QStringLiteral("DROP TABLE MonthWork"));
        t.restart();
        const int deleted = TMassDelete(dm).DeleteRange({d1, d2});
        const double windowDelete = BenchSupport::Seconds(t);
        std::printf("mass deletion's range path:        %7.2f s (%d rows)\n", windowDelete, deleted);
        std::printf("range path / plain DELETE: %.2f (goal: at most 1.50); against the table without triggers %.2f\n",
            windowDelete / plainDelete, windowDelete / bareDelete);
        if (deleted != rows)
            code = 1;
        dm.mc.execute(QStringLiteral("DROP TABLE PlainWork"));
    }
    TEmbeddedServer::stop();
    return code;
}
