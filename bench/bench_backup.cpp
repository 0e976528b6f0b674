// Figures for the backup: our streamed dump and restore against mariadb-dump
// and the mariadb client, on a mariadbd that this benchmark starts on
// 127.0.0.1 in a temporary folder.
//   bench_backup [entries [rounds]]   (default 200000 entries, 2 rounds of the
//   restores, the best time counting; the goals are stated for 1000000)
#include "BenchSupport.h"
#include "admin/TBackupFiles.h"
#include "database/TDatabaseSetup.h"
#include "database/TMyConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Runs a tool to its end, with stdin or stdout redirected to a file when a path is given. It
// returns false and prints the tool's stderr when the tool exits non-zero or has not finished
// within 1,800,000 ms (30 minutes).
bool run(const QString& program, const QStringList& args, const QString& in = {}, const QString& out = {})
{
    QProcess p;
    if (!in.isEmpty())
        p.setStandardInputFile(in);
    if (!out.isEmpty())
        p.setStandardOutputFile(out);
    p.start(program, args);
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Lets the server write out what the step before left in memory (dirty
// pages, the purge of dropped tables), so that every timed restore starts from
// the same quiet server instead of paying for its predecessor.
void settle(TMyConnection& c)
{
    // A status row holds the variable's name in column 0 and its value in column 1.
    const auto status = [&c](const char* name) {
        return c.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'").arg(QLatin1String(name)))
            .first()
            .value(0, 1)
            .toLongLong();
    };
    // Kept so it can be set back at the end, so that later steps run with the server's own
    // setting.
    const QVariant pct = c.execute(QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct")).first().value(0, 0);
    c.execute(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
    // Polls every 100 ms until neither dirty pages nor undo history remain, at most 600 times (60
    // s); past that the next step starts anyway.
    for (int i = 0;
         i < 600 && (status("Innodb_buffer_pool_pages_dirty") > 0 || status("Innodb_history_list_length") > 0); ++i)
        QThread::msleep(100);
    c.execute(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = %1").arg(pct.toString()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // std::atoi gives 0 for a non-number, which leaves the fill loop below with nothing to do.
    const int total = argc > 1 ? std::atoi(argv[1]) : 200000;
    // At least one round, so the best times below always take a measured value.
    const int rounds = argc > 2 ? qMax(1, std::atoi(argv[2])) : 2;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString socket = dir.filePath(QStringLiteral("mysqld.sock"));
    // A port taken from the process ID so that runs side by side differ: process 12345 gets 34345;
    // the range is 34000 to 34999.
    const int port = 34000 + int(QCoreApplication::applicationPid() % 1000);

    // Creates the data folder's system tables; the server must not start before this has
    // succeeded.
    if (!run(QStringLiteral("mariadb-install-db"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                QStringLiteral("--user=root")}))
        return 1;
    QProcess server;
    // Started in the background; readiness is polled below, not awaited here.
    server.start(QStringLiteral("mariadbd"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--socket=") + socket,
            QStringLiteral("--port=%1").arg(port), QStringLiteral("--bind-address=127.0.0.1"),
            QStringLiteral("--user=root"), QStringLiteral("--skip-log-bin"),
            QStringLiteral("--lower-case-table-names=1"), QStringLiteral("--character-set-server=cp1250"),
            QStringLiteral("--collation-server=cp1250_polish_ci"), QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
            QStringLiteral("--log-error=") + dir.filePath(QStringLiteral("mysqld.err"))});
    // Administration as root over the socket; the measured tools use `net` below instead.
    const QStringList client {
        QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket, QStringLiteral("-uroot")};
    bool up = false;
    // Up to 120 tries half a second apart, 60 s in all, until a trivial query answers.
    for (int i = 0; i < 120 && !up; ++i) {
        QThread::msleep(500);
        up = run(QStringLiteral("mariadb"), client + QStringList {QStringLiteral("-e"), QStringLiteral("SELECT 1")});
    }
    if (!up)
        return 1;
    // The TCP user that the connection and the measured tools log in as.
    run(QStringLiteral("mariadb"),
        client
            + QStringList {QStringLiteral("-e"),
                QStringLiteral("CREATE USER 'bench'@'127.0.0.1' IDENTIFIED BY "
                               "'bench'; GRANT ALL ON *.* TO 'bench'@'127.0.0.1';")});

    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Server;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = unsigned(port);
    settings.user = QStringLiteral("bench");
    settings.password = QStringLiteral("bench");
    TMyConnection c(settings);
    c.open();
    const QString db = TDatabaseSetup::databaseName();
    TDatabaseSetup::ensureDatabase(c, db);
    c.selectDatabase(db);
    QElapsedTimer t;
    t.start();
    // Two hundred workers, one for each value of `1 + seq % 200` in the entries.
    c.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) SELECT CONCAT('Imię ', seq), "
                             "CONCAT('Nazwisko ', seq) FROM seq_1_to_200"));
    // The operations the entries refer to.
    BenchSupport::AddOwners(c, 0, 30);
    // In slices: one statement over a million rows outlasts the connection's
    // wait for the server on a busy machine.
    for (int from = 1; from <= total; from += 100000)
        c.execute(QStringLiteral(
            "INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, Info, "
            "ExpTime, Productivity, Value, CMod) SELECT DATE_ADD('2010-01-01', INTERVAL seq % 4000 DAY), "
            "1 + seq % 200, 'A', 1 + seq % 30, SEC_TO_TIME(seq % 30000), 0.5 + (seq % 97) / 10, seq % 50, "
            "CONCAT('wpis ', seq), SEC_TO_TIME(seq % 20000), seq % 150, (seq % 10007) * 0.37, 'M' "
            "FROM seq_%1_to_%2")
                      .arg(from)
                      .arg(qMin(total, from + 99999)));
    // The timer was started before the workers, so the time covers them, the operations and every
    // slice; 250000 entries would go in as 1–100000, 100001–200000 and 200001–250000.
    std::printf("== backup of %d entries (filling took %.1f s)\n", total, BenchSupport::Seconds(t));

    // TCP with the bench user, the same way the program's connection reaches the server.
    const QStringList net {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
        QStringLiteral("-P%1").arg(port), QStringLiteral("-ubench"), QStringLiteral("-pbench")};
    const QString toolFile = dir.filePath(QStringLiteral("tool.sql"));
    t.restart();
    // Triggers are left out; this file serves only the size comparison, as the client restore
    // below reads our plain file.
    run(QStringLiteral("mariadb-dump"), net + QStringList {QStringLiteral("--skip-triggers"), db}, {}, toolFile);
    const double toolDump = BenchSupport::Seconds(t);

    const QString plain = dir.filePath(QStringLiteral("b.sql"));
    const QString encrypted = dir.filePath(QStringLiteral("b.sqe"));
    const TBackupKey plainKey;
    const TBackupKey secretKey {true, QStringLiteral("hasło nocne")};
    // Reset before each measured step so that its peak covers that step only; mariadbd runs as its
    // own process, so only this benchmark's memory counts.
    BenchSupport::ResetPeak();
    t.restart();
    TBackupFiles::Backup(c, plain, plainKey);
    const double ourDump = BenchSupport::Seconds(t);
    const double ourDumpMB = BenchSupport::PeakMegabytes();
    BenchSupport::ResetPeak();
    t.restart();
    TBackupFiles::Backup(c, encrypted, secretKey);
    const double ourDumpEnc = BenchSupport::Seconds(t);
    const double ourDumpEncMB = BenchSupport::PeakMegabytes();

    // The check a restore makes before it changes anything, on its own.
    t.restart();
    TBackupFiles::Verify(plain, plainKey);
    const double ourCheck = BenchSupport::Seconds(t);
    t.restart();
    TBackupFiles::Verify(encrypted, secretKey);
    const double ourCheckEnc = BenchSupport::Seconds(t);

    // The three restores take turns, twice, each from a settled server; the
    // better time of each counts, as other work on the machine can stretch
    // any single run.
    double toolRestore = 1e9;
    // Times start far above any run so that the first round's qMin takes its value; peaks start at
    // 0 and keep the largest across rounds.
    double ourRestore = 1e9;
    double ourRestoreEnc = 1e9;
    double ourRestoreMB = 0;
    double ourRestoreEncMB = 0;
    for (int round = 0; round < rounds; ++round) {
        settle(c);
        t.restart();
        // The client reads our plain file on stdin, into the same database our restores write to.
        run(QStringLiteral("mariadb"), net + QStringList {db}, plain);
        toolRestore = qMin(toolRestore, BenchSupport::Seconds(t));
        settle(c);
        BenchSupport::ResetPeak();
        t.restart();
        TBackupFiles::Restore(c, plain, plainKey);
        ourRestore = qMin(ourRestore, BenchSupport::Seconds(t));
        // The worst peak across rounds is kept, while the time is the best.
        ourRestoreMB = qMax(ourRestoreMB, BenchSupport::PeakMegabytes());
        settle(c);
        BenchSupport::ResetPeak();
        t.restart();
        TBackupFiles::Restore(c, encrypted, secretKey);
        ourRestoreEnc = qMin(ourRestoreEnc, BenchSupport::Seconds(t));
        ourRestoreEncMB = qMax(ourRestoreEncMB, BenchSupport::PeakMegabytes());
    }

    // Sizes in MiB, 1048576 bytes each.
    std::printf("file sizes: ours %.1f MB, mariadb-dump %.1f MB\n", QFileInfo(plain).size() / 1048576.0,
        QFileInfo(toolFile).size() / 1048576.0);
    std::printf("mariadb-dump:              %7.2f s\n", toolDump);
    std::printf("backup, plain:             %7.2f s  (%.2f x mariadb-dump, goal <= 2)  peak %.0f MB\n", ourDump,
        ourDump / toolDump, ourDumpMB);
    std::printf("backup, encrypted:         %7.2f s  (%.2f x plain, goal <= 1.2)  peak %.0f MB\n", ourDumpEnc,
        ourDumpEnc / ourDump, ourDumpEncMB);
    std::printf("check pass, plain:         %7.2f s\n", ourCheck);
    std::printf("check pass, encrypted:     %7.2f s\n", ourCheckEnc);
    std::printf("mariadb client restore:    %7.2f s  (best of %d)\n", toolRestore, rounds);
    std::printf("restore, plain:            %7.2f s  (%.2f x mariadb client, goal <= 1.0)  peak %.0f MB\n", ourRestore,
        ourRestore / toolRestore, ourRestoreMB);
    std::printf("restore, encrypted:        %7.2f s  (%.2f x plain, goal <= 1.2)  peak %.0f MB\n", ourRestoreEnc,
        ourRestoreEnc / ourRestore, ourRestoreEncMB);

    c.close();
    // Shut down over the socket as root, then up to 60 s for mariadbd to exit.
    run(QStringLiteral("mariadb-admin"), client + QStringList {QStringLiteral("shutdown")});
    server.waitForFinished(60000);
    return 0;
}
