/*
 * Tests the copied brenviks program's backup, verify and restore commands by starting it as a
 * separate process without display variables and checking its exit code, its standard error and
 * the files it writes. initTestCase lays out m_dir: bin holds the program and its conf, and work
 * holds the database that brenviks_dbprobe creates. Every call goes through run, which also serves
 * events while it waits, so a TCommandServer in this process can answer the program. The tests
 * share the one database and build on each other's files; for example, missingDatabaseIsAnError
 * copies the a.sql that backupVerifyAndRestoreWork wrote. Backups are compared after WithoutTimes
 * drops the lines that carry the time.
 */
#include "common/TCommandChannel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// `code` stays -1 when the process did not exit normally, for instance when it crashed or was
// killed; otherwise it is the exit code. `err` is everything written to standard error.
struct TRun
{
    int code = -1;
    QString err;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing backup fails the comparisons and
    // does not stop the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The script without the lines that carry the time of the backup.
QByteArray WithoutTimes(QByteArray script)
{
    // The dump's lines end in "\r\n", so each piece keeps its '\r'. Joining on '\n' restores the
    // rest byte for byte, and startsWith is not affected by the '\r'.
    QList<QByteArray> lines = script.split('\n');
    lines.removeIf(
        [](const QByteArray& line) { return line.startsWith("-- Serwer:") || line.startsWith("-- Dump completed"); });
    return lines.join('\n');
}

} // namespace

/// The program itself, started as the system's scheduler would start it: no
/// display, its own folder, a working folder that holds the data.
class TestBackupCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backupVerifyAndRestoreWork();
    void restoredEntriesAreCountedInTheDaySums();
    void encryptedBackupNeedsItsPassword();
    void badCommandLinesFail_data();
    void badCommandLinesFail();
    void runningProgramMakesTheBackup();
    void dataOptionNamesTheDatabase_data();
    void dataOptionNamesTheDatabase();
    void missingDatabaseIsAnError_data();
    void missingDatabaseIsAnError();
    void restoreKilledHalfWayIsUndoneByTheNextRun();

private:
    // The password is put into the environment only when withPassword is set, so an empty password
    // can be tested apart from none at all. An empty folder means the work folder.
    TRun run(
        const QStringList& args, const QString& password = {}, bool withPassword = false, const QString& folder = {});
    QString work(const QString& name) const { return m_dir.filePath(u"work/"_s + name); }

    QTemporaryDir m_dir;
    QString m_program;
};

void TestBackupCommand::initTestCase()
{
    // A copy of the program, so that its settings file lies in the test's folder.
    QVERIFY(QDir(m_dir.path()).mkpath(u"bin"_s));
    QVERIFY(QDir(m_dir.path()).mkpath(u"work"_s));
    m_program = m_dir.filePath(u"bin/brenviks"_s);
    QVERIFY(QFile::copy(QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks"_s, m_program));
    QVERIFY(QFile::copy(
        QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks.conf"_s, m_dir.filePath(u"bin/brenviks.conf"_s)));
    // The plant's database, made as a first start of the program makes it: the commands make none.
    QProcess probe;
    probe.setWorkingDirectory(m_dir.filePath(u"work"_s));
    probe.start(QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks_dbprobe"_s, QStringList {});
    // The probe gets up to 240 seconds to create the database before the tests begin.
    QVERIFY(probe.waitForFinished(240000));
    QCOMPARE(probe.exitCode(), 0);
}

TRun TestBackupCommand::run(const QStringList& args, const QString& password, bool withPassword, const QString& folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program runs as if no display were there, and a
    // BRENVIK_BACKUP_PASSWORD from the tester's own environment cannot leak into the runs.
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"BRENVIK_BACKUP_PASSWORD"_s);
    if (withPassword)
        env.insert(u"BRENVIK_BACKUP_PASSWORD"_s, password);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.isEmpty() ? m_dir.filePath(u"work"_s) : folder);
    process.start(m_program, args);
    // Closing standard input at once means the program reads end-of-file instead of waiting for
    // input that will never come.
    process.closeWriteChannel();
    TRun result;
    // The command-line process blocks on the channel while this process serves it.
    while (!process.waitForFinished(20))
        QCoreApplication::processEvents();
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void TestBackupCommand::backupVerifyAndRestoreWork()
{
    TRun r = run({u"backup"_s, u"a.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(u"Kopia: 100%"_s));
    const QByteArray first = ReadFile(work(u"a.sql"_s));
    QVERIFY(first.startsWith("-- Brenvik S"));

    r = run({u"backup"_s, u"--verify"_s, u"a.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(u"Kopia jest poprawna"_s));

    // A changed copy goes in, and comes out again in the next backup.
    QByteArray changed = first;
    // The row is inserted right after the lock line, with either spelling of the table name that
    // the dump may use, and it ends in "\r\n" like the dump's own lines.
    for (const char* lock : {"LOCK TABLES param WRITE;\r\n", "LOCK TABLES Param WRITE;\r\n"})
        changed.replace(lock, QByteArray(lock) + "INSERT INTO Param VALUES ('Nowy',1,'z kopii');\r\n");
    changed.replace(", SHA-256 ", ", bez sumy "); // changed by hand
    QVERIFY(changed.contains("'Nowy'"));
    QFile file(work(u"b.sql"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(changed);
    file.close();
    r = run({u"restore"_s, u"b.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(u"Odtworzono bazę"_s));
    r = run({u"backup"_s, u"c.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray restored = ReadFile(work(u"c.sql"_s));
    QVERIFY(restored.contains("('Nowy',1,'z kopii')"));

    // A file cut short is refused and changes nothing.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(first.left(first.size() / 2));
    file.close();
    r = run({u"restore"_s, u"b.sql"_s});
    QVERIFY(r.code != 0);
    QVERIFY(r.err.contains(u"niepełny"_s));
    r = run({u"backup"_s, u"d.sql"_s});
    QCOMPARE(WithoutTimes(ReadFile(work(u"d.sql"_s))), WithoutTimes(restored));
}

void TestBackupCommand::restoredEntriesAreCountedInTheDaySums()
{
    TRun r = run({u"backup"_s, u"s.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Entries written into the copy by hand: its day sums do not know them.
    QByteArray changed = ReadFile(work(u"s.sql"_s));
    // Two Work rows are added for one day, with values 3.5 and 0.25 and one NULL time. The day-sum
    // row expected in the next backup ends in 3.750000, the sum 3.5 + 0.25.
    for (const char* lock : {"LOCK TABLES work WRITE;\r\n", "LOCK TABLES Work WRITE;\r\n"})
        changed.replace(lock,
            QByteArray(lock)
                + "INSERT INTO Work (ID, Date, Time, Quantity, Value) VALUES (1,'2026-03-02','01:00:00',2,3.5),"
                  "(2,'2026-03-02',NULL,1,0.25);\r\n");
    changed.replace(", SHA-256 ", ", bez sumy ");
    QVERIFY(changed.contains("'2026-03-02'"));
    QFile file(work(u"t.sql"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(changed);
    file.close();
    r = run({u"restore"_s, u"t.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = run({u"backup"_s, u"u.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray after = ReadFile(work(u"u.sql"_s));
    // On failure the message shows 600 bytes of the backup starting at WorkDaySum.
    QVERIFY2(after.contains("('2026-03-02',0,'2026-03-02',2,1,3600,2,3,2,3.750000)"),
        after.mid(after.indexOf("WorkDaySum"), 600).constData());
}

void TestBackupCommand::encryptedBackupNeedsItsPassword()
{
    // Without the password a .sqe backup fails, names the variable, and leaves no file behind.
    TRun r = run({u"backup"_s, u"e.sqe"_s});
    QVERIFY(r.code != 0);
    QVERIFY(r.err.contains(u"BRENVIK_BACKUP_PASSWORD"_s));
    QVERIFY(!QFile::exists(work(u"e.sqe"_s)));

    r = run({u"backup"_s, u"e.sqe"_s}, u"Tajne hasło"_s, true);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray cipher = ReadFile(work(u"e.sqe"_s));
    // The encrypted file's size is a multiple of 16 bytes, and the plain SQL text does not show
    // through.
    QCOMPARE(cipher.size() % 16, 0);
    QVERIFY(!cipher.contains("INSERT"));

    r = run({u"backup"_s, u"--verify"_s, u"e.sqe"_s}, u"Tajne hasło"_s, true);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = run({u"backup"_s, u"--verify"_s, u"e.sqe"_s}, u"inne"_s, true);
    QVERIFY(r.code != 0);
    QVERIFY(r.err.contains(u"Nie można odszyfrować pliku kopii."_s));
    r = run({u"restore"_s, u"e.sqe"_s}, u"inne"_s, true);
    QVERIFY(r.code != 0);
    // An empty password that is set is refused with its own message, separate from a wrong
    // password.
    r = run({u"restore"_s, u"e.sqe"_s}, u""_s, true);
    QVERIFY(r.code != 0);
    QVERIFY(r.err.contains(u"Proszę wpisać hasło."_s));
    r = run({u"restore"_s, u"e.sqe"_s}, u"Tajne hasło"_s, true);
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

void TestBackupCommand::badCommandLinesFail_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList {u"backup"_s} << u"Użycie"_s;
    QTest::newRow("two files") << QStringList {u"restore"_s, u"a.sql"_s, u"b.sql"_s} << u"Użycie"_s;
    QTest::newRow("verify on restore") << QStringList {u"restore"_s, u"--verify"_s, u"a.sql"_s} << u"Użycie"_s;
    QTest::newRow("missing file") << QStringList {u"restore"_s, u"nie_ma.sql"_s} << u"odczytu pliku"_s;
    QTest::newRow("folder that does not exist")
        << QStringList {u"backup"_s, u"/nie/ma/takiego/folderu/k.sql"_s} << u"Nie można utworzyć"_s;
}

void TestBackupCommand::badCommandLinesFail()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const TRun r = run(args);
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestBackupCommand::dataOptionNamesTheDatabase_data()
{
    QTest::addColumn<QString>("option");
    // %1 is replaced by the work folder, so --data names either the data folder itself or the
    // folder that holds it.
    QTest::newRow("the data folder") << u"--data=%1/data"_s;
    QTest::newRow("the folder holding it") << u"--data=%1"_s;
}

// Run from another folder (a scheduler's, the home folder), the backup is of
// the database --data names, the same as a backup made in the plant's folder.
void TestBackupCommand::dataOptionNamesTheDatabase()
{
    QFETCH(QString, option);
    const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    TRun r = run({u"backup"_s, u"here.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The run starts in `elsewhere`, and the backup must match one made in the work folder. No
    // data folder may be created where the program was started.
    r = run({u"backup"_s, option.arg(m_dir.filePath(u"work"_s)), u"there.sql"_s}, {}, false, elsewhere);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(
        WithoutTimes(ReadFile(QDir(elsewhere).filePath(u"there.sql"_s))), WithoutTimes(ReadFile(work(u"here.sql"_s))));
    QVERIFY(!QDir(elsewhere).exists(u"data"_s));
}

void TestBackupCommand::missingDatabaseIsAnError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("backup") << QStringList {u"backup"_s, u"kopia.sql"_s};
    QTest::newRow("restore") << QStringList {u"restore"_s, u"kopia.sql"_s};
    QTest::newRow("backup of a named folder")
        << QStringList {u"backup"_s, u"--data"_s, u"gdzies/data"_s, u"kopia.sql"_s};
}

// A folder without the program's database: an error naming it, exit 1, and
// no new, empty database whose backup would look like a good one.
void TestBackupCommand::missingDatabaseIsAnError()
{
    QFETCH(QStringList, args);
    // The empty folder holds only a copy of a.sql as kopia.sql. Afterwards the listing must still
    // be that one file, so nothing, not even a database, was created.
    QTemporaryDir empty;
    QFile::copy(work(u"a.sql"_s), QDir(empty.path()).filePath(u"kopia.sql"_s));
    const TRun r = run(args, {}, false, empty.path());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(u"Brak bazy danych programu w folderze"_s), qPrintable(r.err));
    QVERIFY(r.err.contains(u"--data"_s));
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {u"kopia.sql"_s});
}

void TestBackupCommand::runningProgramMakesTheBackup()
{
    // This process stands in for the program that has the data folder open.
    TCommandServer server(m_dir.filePath(u"work/data"_s));
    QVERIFY(server.Listen());
    QStringList asked;
    server.Register(u"backup"_s, [&](const QStringList& args, const std::function<void(const QString&)>& out) {
        asked = args;
        out(u"Kopia: 100%"_s);
        return 0;
    });
    TRun r = run({u"backup"_s, u"z.sqe"_s}, u"nocne"_s, true);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(asked, QStringList({work(u"z.sqe"_s), u"nocne"_s}));
    QVERIFY(r.err.contains(u"Kopia: 100%"_s));

    // A restore is refused with exit code 1 while the server is listening.
    r = run({u"restore"_s, u"a.sql"_s});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(u"Proszę go zamknąć"_s));
}

void TestBackupCommand::restoreKilledHalfWayIsUndoneByTheNextRun()
{
    TRun r = run({u"backup"_s, u"before.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QByteArray before = ReadFile(work(u"before.sql"_s));

    // A copy large enough to be stopped in the middle of its rows.
    QByteArray rows;
    // 300 blocks of 1000 rows add Param rows Z0 to Z299999, more than 1,000,000 bytes, so the
    // restore runs long enough to be caught partway through.
    for (int block = 0; block < 300; ++block) {
        rows += "INSERT INTO Param VALUES ";
        for (int i = 0; i < 1000; ++i)
            rows
                += (i ? "," : "") + QByteArray("('Z%1',1,'zapas')").replace("%1", QByteArray::number(block * 1000 + i));
        rows += ";\r\n";
    }
    QByteArray big = before;
    for (const char* lock : {"LOCK TABLES param WRITE;\r\n", "LOCK TABLES Param WRITE;\r\n"})
        big.replace(lock, QByteArray(lock) + rows);
    big.replace(", SHA-256 ", ", bez sumy ");
    QVERIFY(big.size() > before.size() + 1000000);
    QFile file(work(u"big.sql"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(big);
    file.close();

    // Killed like a power cut while the script's rows go in.
    QProcess restore;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    restore.setProcessEnvironment(env);
    restore.setWorkingDirectory(m_dir.filePath(u"work"_s));
    restore.start(m_program, {u"restore"_s, u"big.sql"_s});
    QVERIFY(restore.waitForStarted());
    QByteArray said;
    bool killed = false;
    // Standard error is read until a progress line starting with 3 or 4 appears, and then the
    // process is killed. If it ends first, `killed` stays false and the test fails with what the
    // program said.
    while (!killed && restore.state() != QProcess::NotRunning) {
        restore.waitForReadyRead(50);
        said += restore.readAllStandardError();
        if (said.contains("Odtwarzanie: 3") || said.contains("Odtwarzanie: 4")) {
            restore.kill();
            killed = true;
        }
    }
    restore.waitForFinished();
    QVERIFY2(killed, said.constData());

    // The next run puts the database back as it was before the restore.
    r = run({u"backup"_s, u"after.sql"_s});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(u"Przerwane odtwarzanie kopii zostało wycofane"_s), qPrintable(r.err));
    QCOMPARE(WithoutTimes(ReadFile(work(u"after.sql"_s))), WithoutTimes(before));
}

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "TestBackupCommand.moc"
