// "brenviks move-to-server" as an administrator runs it: the program's own
// copy of an embedded database of 10^5 entries moved to the test run's MariaDB server, every
// table compared, the settings switched and the local folder kept aside; a
// server database that already holds data is refused and nothing changes.

#include "database/TMyConnection.h"
#include "database/TResultSet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Result of one child process: `code` stays -1 unless the process reports one, and `out` holds the
// captured text, which is standard output for `probe` and standard error for `move`.
struct TRun
{
    int code = -1;
    QString out;
};

} // namespace

class TestMoveToServerCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dataMoveAndTheSettingsFollow();
    void filledServerDatabaseIsRefused();
    void refusedAccountIsSaidInPolish();

private:
    /// A program copy in `root`/bin with a database in `root`/work: workers,
    /// a product, and `entries` random work entries.
    void makePlant(const QString& root, int entries);
    // Runs the build tree's `brenviks_dbprobe` in `root`/work with `args`. Input is closed at once
    // so the probe cannot wait on it, and the probe is killed after 240 s. Returns its exit code
    // and standard output.
    TRun probe(const QString& root, const QStringList& args);
    // Runs the plant's own copied `brenviks` with `move-to-server` against `m_server`. The
    // password goes through `BRENVIK_SERVER_PASSWORD`, not the command line; an empty `password`
    // means the server's real one, and any other value is used to force a refused login.
    TRun move(const QString& root, const QString& base, const QString& password = {});
    // Counts rows of `table` in database `base` through the administrator connection,
    // independently of the program under test.
    qlonglong serverCount(const QString& base, const QString& table);

    // Filled from `BRENVIK_TEST_SERVER` in `initTestCase`; `move` passes its host, port and user
    // to the program.
    TConnectionSettings m_server;
    // Administrator connection kept open for the whole run: it drops the target database before
    // and after, and does every server-side count and checksum.
    TMyConnection m_admin;
    // Target database name, made unique with the process id so concurrent test runs on one server
    // do not share it.
    QString m_base;
    // Holds the plants `a`, `b` and `c` of the three slots; everything in it goes away with the
    // test object.
    QTemporaryDir m_dir;
};

void TestMoveToServerCommand::initTestCase()
{
    // Split on colons; the password may itself contain colons, so everything from the fourth field
    // on is joined back. For example, `h:3306:u:p:q` gives the password `p:q`.
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    if (server.size() < 4)
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    m_server.kind = TConnectionSettings::Kind::Server;
    m_server.host = server.at(0);
    m_server.port = server.at(1).toUInt();
    m_server.user = server.at(2);
    m_server.password = server.mid(3).join(u':');
    m_admin.setSettings(m_server);
    m_admin.open();
    m_base = u"brenviks_przeniesiona_%1"_s.arg(QCoreApplication::applicationPid());
    // Removes a leftover database of the same name so the first move starts against a server
    // database that does not yet exist.
    m_admin.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_base));
}

void TestMoveToServerCommand::cleanupTestCase()
{
    // Skipped when the connection never opened, since there is then nothing to drop through it.
    if (m_admin.isOpen())
        m_admin.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_base));
}

TRun TestMoveToServerCommand::probe(const QString& root, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(root + u"/work"_s);
    p.start(QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks_dbprobe"_s, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(240000))
        p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

void TestMoveToServerCommand::makePlant(const QString& root, int entries)
{
    QVERIFY(QDir(root).mkpath(u"bin"_s) && QDir(root).mkpath(u"work"_s));
    QVERIFY(QFile::copy(QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks"_s, root + u"/bin/brenviks"_s));
    QVERIFY(QFile::copy(QStringLiteral(BRENVIK_BINARY_DIR) + u"/bin/brenviks.conf"_s, root + u"/bin/brenviks.conf"_s));
    // The check later in this file for exactly four Worker rows on the server relies on this step.
    QCOMPARE(probe(root, {u"insert"_s, u"4"_s}).code, 0);
    // Order matters: the product comes before the operations that name it by Product_ID 1, and
    // `RandomWork` with the requested count runs last, on top of them.
    for (const QString& sql :
        {u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Stół „dębowy”', 'ST', '2026-01-05', 1)"_s,
            u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "
            u"(1, 1, 1, 'Cięcie', '00:01:30', 0.1), (2, 1, 2, 'Klejenie', '00:00:45', 0.25)"_s,
            u"CALL RandomWork(%1)"_s.arg(entries)}) {
        // Each statement goes through the probe's `query` mode; on failure the probe's output
        // becomes the test message.
        const TRun r = probe(root, {u"query"_s, sql});
        QVERIFY2(r.code == 0, qPrintable(r.out));
    }
}

TRun TestMoveToServerCommand::move(const QString& root, const QString& base, const QString& password)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a display the program has to do the move as a command-line run.
    env.remove(u"DISPLAY"_s);
    env.insert(u"BRENVIK_SERVER_PASSWORD"_s, password.isEmpty() ? m_server.password : password);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root + u"/work"_s);
    p.start(root + u"/bin/brenviks"_s,
        {u"move-to-server"_s, u"--host"_s, m_server.host, u"--port"_s, QString::number(m_server.port), u"--base"_s,
            base, u"--user"_s, m_server.user});
    p.closeWriteChannel();
    // Ten minutes, because the first plant moves 10^5 entries and compares every table.
    if (!p.waitForFinished(600000))
        p.kill();
    // A crash or a kill gives -1 rather than a stale exit code; the program's messages are read
    // from standard error.
    return {
        p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

qlonglong TestMoveToServerCommand::serverCount(const QString& base, const QString& table)
{
    // The base name is quoted with backticks and the table name is not; the count is the first
    // value of the first row.
    return m_admin.execute(u"SELECT COUNT(*) FROM `%1`.%2"_s.arg(base, table)).first().value(0, 0).toLongLong();
}

void TestMoveToServerCommand::dataMoveAndTheSettingsFollow()
{
    const QString root = m_dir.filePath(u"a"_s);
    makePlant(root, 100000);
    // The probe prints a word, a space, then the value, as in `VALUE 100000` followed by a
    // newline; the second word is taken up to the newline.
    const qlonglong entries = probe(root, {u"query"_s, u"SELECT COUNT(*) FROM Work"_s})
                                  .out.section(u' ', 1, 1)
                                  .section(u'\n', 0, 0)
                                  .toLongLong();
    QVERIFY(entries >= 100000);
    // A checksum of every entry's values, worked out here apart from the move's own comparison.
    const QString sum = u"SELECT BIT_XOR(CRC32(CONCAT_WS('|', ID, Date, Worker_ID, State, Operation_ID, Time, Rate, "
                        u"Quantity, IFNULL(Info, '-'), ExpTime, Productivity, Value, CMod))) FROM %1Work"_s;
    // `sum.arg(QString())` leaves the table unqualified for the local database, while the server
    // check below fills `%1` with the backticked base name and a dot.
    const QString localSum = probe(root, {u"query"_s, sum.arg(QString())}).out.section(u' ', 1, 1).section(u'\n', 0, 0);
    QVERIFY(!localSum.isEmpty());

    const TRun r = move(root, m_base);
    QVERIFY2(r.code == 0, qPrintable(r.out));
    // The program must report that it compared the tables, not just copied them.
    QVERIFY2(r.out.contains(u"Porównanie tabel"_s), qPrintable(r.out));
    QCOMPARE(serverCount(m_base, u"Work"_s), entries);
    QCOMPARE(serverCount(m_base, u"Worker"_s), 4);
    // The server's checksum, read as text, must equal the local one character for character.
    QCOMPARE(m_admin.execute(sum.arg(u"`%1`."_s.arg(m_base))).first().value(0, 0).toString(), localSum);
    // The settings point at the server, the password stored encrypted.
    QFile ini(root + u"/bin/brenviks.ini"_s);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The settings are written beside the program in `bin`, not in the working folder. The
    // password text must not appear in them anywhere.
    const QString settings = QString::fromLatin1(ini.readAll());
    QVERIFY2(settings.contains(u"server=1"_s) && settings.contains(u"base=%1"_s.arg(m_base))
            && settings.contains(u"code=1"_s) && !settings.contains(m_server.password),
        qPrintable(settings));
    // The local folder is kept aside whole, and the program now backs up the server.
    const QStringList aside = QDir(root + u"/work"_s).entryList({u"data-przed-przeniesieniem-*"_s}, QDir::Dirs);
    // Exactly one set-aside folder, so a second copy or none both fail.
    QCOMPARE(aside.size(), 1);
    QVERIFY(QDir(root + u"/work/"_s + aside.first()).exists(u"brenviks"_s));
    // The original `data` folder is gone from its place once it has been set aside.
    QVERIFY(!QDir(root + u"/work/data"_s).exists());
}

// QtTest runs private slots in declaration order, so this slot finds the first slot's entries on
// the server. An empty Work table means that slot did not move them, and the test is skipped.
void TestMoveToServerCommand::filledServerDatabaseIsRefused()
{
    // The database of the test above holds its entries now.
    if (serverCount(m_base, u"Work"_s) == 0)
        QSKIP("runs after dataMoveAndTheSettingsFollow");
    const QString root = m_dir.filePath(u"b"_s);
    makePlant(root, 10);
    // Taken before the refused move, so the count check below proves the server was not written
    // to.
    const qlonglong before = serverCount(m_base, u"Work"_s);
    const TRun r = move(root, m_base);
    QCOMPARE(r.code, 1);
    // The refusal must name the database and the host and give the number of entries already in
    // Work.
    QVERIFY2(r.out.contains(u"Baza danych „%1” na serwerze %2 nie jest pusta"_s.arg(m_base, m_server.host))
            && r.out.contains(u"work: %1"_s.arg(before)),
        qPrintable(r.out));
    QCOMPARE(serverCount(m_base, u"Work"_s), before);
    QVERIFY(QDir(root + u"/work/data"_s).exists());
    // Passes if there is no settings file at all, or if it has no `[connect]` section. The lambda
    // reads it and gives an empty array when it cannot be opened.
    QVERIFY(!QFile::exists(root + u"/bin/brenviks.ini"_s)
        || !QString::fromLatin1([&] {
               QFile f(root + u"/bin/brenviks.ini"_s);
               return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
           }())
                .contains(u"[connect]"_s));
    // No file starting `przeniesienie-` may be left in the work folder after the refusal.
    QVERIFY(QDir(root + u"/work"_s).entryList({u"przeniesienie-*"_s}, QDir::Files).isEmpty());
}

void TestMoveToServerCommand::refusedAccountIsSaidInPolish()
{
    const QString root = m_dir.filePath(u"c"_s);
    makePlant(root, 10);
    // A separate database name keeps this run away from the filled one, so the refusal can only
    // come from the wrong password.
    const TRun r = move(root, m_base + u"_c"_s, u"zle-haslo"_s);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(
                 u"Serwer bazy danych %1 odrzucił logowanie użytkownika „%2”"_s.arg(m_server.host, m_server.user)),
        qPrintable(r.out));
    // After the refused login the local database stays where it was.
    QVERIFY(QDir(root + u"/work/data"_s).exists());
}

QTEST_GUILESS_MAIN(TestMoveToServerCommand)
#include "TestMoveToServerCommand.moc"
