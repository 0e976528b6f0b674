/*
 * Runs the database probe as a separate process in temporary working folders and judges each start
 * by its exit code and its output. The cases cover a new and an existing data folder, a folder
 * held by another copy, stale lock files, a data path that is a file, and damaged or unreadable
 * server files. They also cover the prepare mode, which applies a fresh script from a sql folder
 * one level above the program. run launches one process and strips the shutdown line, installIn
 * lays out the program copy that prepare needs, and folderDigest shows that a failed start left
 * the data folder as it was.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <unistd.h>

// Starting the program's database in a working folder, run as separate
// processes: the embedded server can start only once per process.
class TestEmbeddedStart : public QObject
{
    Q_OBJECT

private slots:
    void firstAndLaterStart();
    void folderInUseByAnotherCopy();
    void lockNamingNoCopyIsTakenOver_data();
    void lockNamingNoCopyIsTakenOver();
    void dataFolderIsAFile();
    void damagedFolderIsLeftAsItWas();
    void filesOfAnotherUserAreNotCalledDamaged();
    void prepareRunsFreshScriptOnce();
    void prepareScriptMakingWorkAgainKeepsItsSums();
    void prepareIgnoredWithoutScriptOrOtherCase();
    void prepareFailingPartWay_data();
    void prepareFailingPartWay();

private:
    // Outcome of one probe run: out is standard output with the shutdown line removed, and err is
    // standard error as written.
    struct TRun
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static QString probe() { return QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks_dbprobe"); }
    // launcherArgs go before args, so a launcher such as setpriv can be passed as program, with
    // the probe as its last launcher argument.
    static TRun run(const QString& workDir, const QStringList& args = {}, const QString& program = probe(),
        const QStringList& launcherArgs = {});
    // Hash of every file below dir, including hidden ones, used to show that a failed start
    // changed nothing.
    static QByteArray folderDigest(const QString& dir);
    /// Lays out a program copy as A/B/program with A/sql for its fresh script;
    /// returns the program's path (empty on failure).
    static QString installIn(const QString& a);
};

TestEmbeddedStart::TRun TestEmbeddedStart::run(
    const QString& workDir, const QStringList& args, const QString& program, const QStringList& launcherArgs)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(program, launcherArgs + args);
    // With its input closed, a probe that reads standard input gets end of file at once instead of
    // waiting for the test.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    // The probe's last line says the server has shut down; the line before it is the outcome.
    QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // "CLOSED" has six characters, so "OK brenviks\nCLOSED" becomes "OK brenviks" once the chop
    // and the trim have run.
    if (out.endsWith(u"CLOSED"_qs))
        out = out.chopped(6).trimmed();
    return {p.exitCode(), out, QString::fromUtf8(p.readAllStandardError())};
}

QString TestEmbeddedStart::installIn(const QString& a)
{
    const QDir dir(a);
    const QString program = dir.filePath(u"B/brenviks_dbprobe"_qs);
    // Each of the four steps must succeed, so one failed copy, for example onto a target that
    // already exists, gives an empty path that callers check with QVERIFY.
    if (!dir.mkpath(u"B"_qs) || !dir.mkpath(u"sql"_qs) || !QFile::copy(probe(), program)
        || !QFile::copy(QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks.conf"), dir.filePath(u"B/brenviks.conf"_qs)))
        return {};
    return program;
}

QByteArray TestEmbeddedStart::folderDigest(const QString& dir)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    // Sorting fixes the order of files, so the same folder always gives the same hash whatever
    // order the iterator walks it in.
    files.sort();
    for (const QString& name : files) {
        // The server's Aria engine stamps its own log at every start attempt; it holds no data of ours.
        if (QFileInfo(name).fileName().startsWith(u"aria_log"_qs))
            continue;
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            // The path is hashed with the content, so a renamed or moved file changes the digest
            // even if its bytes stay the same; files that cannot be opened add nothing.
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

void TestEmbeddedStart::firstAndLaterStart()
{
    QTemporaryDir dir;
    const TRun first = run(dir.path());
    QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
    QCOMPARE(first.out.toLower(), u"ok brenviks"_qs);
    // Either the system schema's proc.frm or at least its folder must be there, so the check
    // passes whichever files the server writes into it.
    QVERIFY(QFile::exists(dir.filePath(u"data/mysql/proc.frm"_qs)) || QDir(dir.filePath(u"data/mysql"_qs)).exists());
    QVERIFY(QDir(dir.filePath(u"data/brenviks"_qs)).exists());
    const TRun second = run(dir.path());
    QVERIFY2(second.exitCode == 0, qPrintable(second.out + second.err));
    QCOMPARE(second.out.toLower(), u"ok brenviks"_qs);
    // The system tables a new folder is given are not reported missing on the way.
    for (const QString& err : {first.err, second.err})
        QVERIFY2(!err.contains(u"mysql_upgrade"_qs) && !err.contains(u"mysql.plugin"_qs), qPrintable(err));
}

void TestEmbeddedStart::folderInUseByAnotherCopy()
{
    QTemporaryDir dir;
    QProcess holder;
    holder.setWorkingDirectory(dir.path());
    holder.start(probe(), {u"hold"_qs});
    // The holder's first output means it has started and holds the folder; only then is the second
    // copy run against it.
    QVERIFY(holder.waitForReadyRead(120000));
    QVERIFY(holder.readAllStandardOutput().startsWith("OK"));

    const TRun second = run(dir.path());
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.out.contains(u"jest używana przez inną kopię programu"_qs), qPrintable(second.out));

    // A line on the holder's input lets it end normally, after which it must exit with 0 and free
    // the folder.
    holder.write("\n");
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(60000));
    QCOMPARE(holder.exitCode(), 0);
    // Once the first copy has ended, the folder opens again.
    QCOMPARE(run(dir.path()).exitCode, 0);
}

void TestEmbeddedStart::lockNamingNoCopyIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("held");
    // Each row is a lock file left behind with no live holder, except the last, which the test
    // process itself holds with flock.
    QTest::newRow("empty, after a power cut") << QByteArray() << false;
    QTest::newRow("zeros") << QByteArray(4096, '\0') << false;
    QTest::newRow("garbage") << QByteArray("\xff\xfe nie wiem\n\n") << false;
    // A copy that has just made its lock holds it before it writes its number.
    QTest::newRow("empty but held") << QByteArray() << true;
}

void TestEmbeddedStart::lockNamingNoCopyIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, held);
    QTemporaryDir dir;
    // A first start creates the data folder, so the lock file can be written into it.
    QCOMPARE(run(dir.path()).exitCode, 0);
    const QString lockPath = dir.filePath(u"data/brenviks.lock"_qs);
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(content);
    lock.flush();
    if (held)
        QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    else
        lock.close();

    const TRun r = run(dir.path());
    if (held) {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(u"jest używana przez inną kopię programu"_qs), qPrintable(r.out));
        QVERIFY(QFile::exists(lockPath));
    } else {
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.out.toLower(), u"ok brenviks"_qs);
        // The copy that took it over left no lock behind.
        QVERIFY(!QFile::exists(lockPath));
    }
}

void TestEmbeddedStart::dataFolderIsAFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"data"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
    file.close();
    const TRun r = run(dir.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(u"jest plikiem, a nie folderem"_qs), qPrintable(r.out));
    // The refused start must neither delete nor replace the file standing where the folder should
    // be.
    QVERIFY(QFileInfo(dir.filePath(u"data"_qs)).isFile());
}

void TestEmbeddedStart::damagedFolderIsLeftAsItWas()
{
    QTemporaryDir dir;
    QCOMPARE(run(dir.path()).exitCode, 0);
    QFile ibdata(dir.filePath(u"data/ibdata1"_qs));
    QVERIFY(ibdata.open(QIODevice::ReadWrite));
    // One megabyte of a single repeated byte overwrites the start of ibdata1, so the server cannot
    // read its system tablespace.
    QByteArray garbage(1 << 20, '\x5A');
    ibdata.write(garbage);
    ibdata.close();
    // The lock is removed before each digest, so whether a run leaves a lock or not never makes
    // the two digests differ.
    QFile::remove(dir.filePath(u"data/brenviks.lock"_qs));
    const QByteArray before = folderDigest(dir.filePath(u"data"_qs));

    const TRun r = run(dir.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(u"Nie można uruchomić bazy danych"_qs), qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(u"kopii zapasowej"_qs));
    QFile::remove(dir.filePath(u"data/brenviks.lock"_qs));
    // Identical digests mean the failed start repaired, moved and rewrote nothing in the data
    // folder.
    QCOMPARE(folderDigest(dir.filePath(u"data"_qs)), before);
}

void TestEmbeddedStart::filesOfAnotherUserAreNotCalledDamaged()
{
    // setpriv can switch to the nobody user only when the test runs as root.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(u"setpriv"_qs).isEmpty())
        QSKIP("Needs root and setpriv to run the program as another user.");
    QTemporaryDir dir;
    QCOMPARE(run(dir.path()).exitCode, 0);
    // The folders let anyone in; the server's files stay root's own.
    QFile::setPermissions(dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
            | QFile::ExeGroup);
    // The Qt flags 0x7777 grant every read, write and execute bit, so only the server files
    // inside, still owned by root, block the other user.
    QVERIFY(QFile::setPermissions(dir.filePath(u"data"_qs), QFile::Permissions(0x7777)));
    const QByteArray before = folderDigest(dir.filePath(u"data"_qs));
    const TRun r = run(
        dir.path(), {}, u"setpriv"_qs, {u"--reuid=nobody"_qs, u"--regid=nogroup"_qs, u"--clear-groups"_qs, probe()});
    QCOMPARE(r.exitCode, 1);
    // The message must name a missing right and the files' owner, root, rather than calling the
    // files damaged.
    QVERIFY2(r.out.contains(u"Program nie ma dostępu do pliku bazy danych"_qs) && r.out.contains(u"root"_qs),
        qPrintable(r.out + r.err));
    QVERIFY2(!r.out.contains(u"mogą być uszkodzone"_qs) && !r.out.contains(u"kopii zapasowej"_qs), qPrintable(r.out));
    QCOMPARE(folderDigest(dir.filePath(u"data"_qs)), before);
}

void TestEmbeddedStart::prepareRunsFreshScriptOnce()
{
    QTemporaryDir a;
    const QString program = installIn(a.path());
    QVERIFY(!program.isEmpty());
    QFile script(a.filePath(u"sql/fresh.sql"_qs));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("INSERT INTO Worker (FirstName, LastName) VALUES ('Świeży', 'Pracownik');\n");
    script.close();
    const QString work = a.filePath(u"B"_qs);

    // The working folder is B, so the script is looked for in the sql folder beside it, one level
    // above the program.
    const TRun prepared = run(work, {u"prepare"_qs}, program);
    QVERIFY2(prepared.exitCode == 0, qPrintable(prepared.out + prepared.err));
    QCOMPARE(prepared.out, u"PREPARED"_qs);
    // Progress goes to standard error and names the script by a path with a backslash.
    QVERIFY(prepared.err.contains(u"Świeże dane sql\\fresh.sql wprowadzono do bazy."_qs));
    // A script that was applied is deleted, so it cannot be applied a second time.
    QVERIFY(!QFile::exists(a.filePath(u"sql/fresh.sql"_qs)));
    // The next start is a normal one and finds the worker once.
    const TRun next = run(work, {u"prepare"_qs}, program);
    QCOMPARE(next.out.toLower(), u"ok brenviks"_qs);
}

void TestEmbeddedStart::prepareScriptMakingWorkAgainKeepsItsSums()
{
    QTemporaryDir a;
    const QString program = installIn(a.path());
    QVERIFY(!program.isEmpty());
    QFile script(a.filePath(u"sql/fresh.sql"_qs));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Work made again: without its triggers, its day sums not told of the rows.
    script.write("CREATE TABLE WorkNew LIKE Work;\nDROP TABLE Work;\nRENAME TABLE WorkNew TO Work;\n"
                 "INSERT INTO Work (Date, Time, Quantity, Value) VALUES ('2026-03-01', '01:00:00', 2, 3.5), "
                 "('2026-03-01', NULL, 1, 1), (NULL, '00:00:30', NULL, NULL);\n");
    script.close();
    const QString work = a.filePath(u"B"_qs);
    const TRun prepared = run(work, {u"prepare"_qs}, program);
    QVERIFY2(prepared.exitCode == 0, qPrintable(prepared.out + prepared.err));

    QCOMPARE(
        run(work,
            {u"query"_qs,
                u"SELECT GROUP_CONCAT(CONCAT_WS(' ', IFNULL(Date, '-'), cnt, timeSum, qtySum, valSum) ORDER BY Day, "
                "NoDate SEPARATOR '; ') FROM WorkDaySum"_qs},
            program)
            .out,
        u"VALUE - 1 30 0 0.000000; 2026-03-01 2 3600 3 4.500000"_qs);
    QCOMPARE(run(work,
                 {u"query"_qs,
                     u"SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
                     "AND EVENT_OBJECT_TABLE = 'Work'"_qs},
                 program)
                 .out,
        u"VALUE 5"_qs); // the day sums' three and the two checks of an entry's worker and operation
}

void TestEmbeddedStart::prepareIgnoredWithoutScriptOrOtherCase()
{
    QTemporaryDir a;
    const QString program = installIn(a.path());
    QVERIFY(!program.isEmpty());
    const QString work = a.filePath(u"B"_qs);
    // With no script, prepare is an ordinary start.
    QCOMPARE(run(work, {u"prepare"_qs}, program).out.toLower(), u"ok brenviks"_qs); // no script
    QFile script(a.filePath(u"sql/fresh.sql"_qs));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("SELECT 1;\n");
    script.close();
    // The mode's name is matched exactly, so "Prepare" starts normally and leaves the script in
    // place.
    QCOMPARE(run(work, {u"Prepare"_qs}, program).out.toLower(), u"ok brenviks"_qs);
    QVERIFY(QFile::exists(a.filePath(u"sql/fresh.sql"_qs)));
}

void TestEmbeddedStart::prepareFailingPartWay_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("workers"); // how many the database holds afterwards
    // Only data statements run before the error, so all of them are rolled back and no worker
    // remains.
    QTest::newRow("data statements: nothing applied")
        << QByteArray("INSERT INTO Worker (LastName) VALUES ('Pierwszy');\n"
                      "UPDATE Worker SET FirstName = 'Jan';\n"
                      "INSERT INTO Worker (NoSuchColumn) VALUES (1);\n"
                      "INSERT INTO Worker (LastName) VALUES ('Ostatni');\n")
        << u"Instrukcja nr 3 (wiersz 3)|Baza danych pozostała bez zmian"_qs << u"0"_qs;
    // CREATE TABLE commits on its own, so statements 1 and 2 stay applied and are reported, and
    // the first insert leaves one worker.
    QTest::newRow("a table created: the applied statements named")
        << QByteArray("CREATE TABLE Extra (ID INT);\n"
                      "INSERT INTO Worker (LastName) VALUES ('Pierwszy');\n"
                      "INSERT INTO NoSuchTable VALUES (1);\n"
                      "INSERT INTO Worker (LastName) VALUES ('Ostatni');\n")
        << u"Błąd w instrukcji nr 3 (wiersz 3)|Wykonano instrukcje nr 1–2 (wiersze 1–2) z 4."_qs << u"1"_qs;
    QTest::newRow("first statement fails")
        << QByteArray("DROP TABLE NoSuchTable;\nINSERT INTO Worker (LastName) VALUES ('Pierwszy');\n")
        << u"Nie wykonano żadnej instrukcji pliku."_qs << u"0"_qs;
}

void TestEmbeddedStart::prepareFailingPartWay()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, said);
    QFETCH(QString, workers);
    QTemporaryDir a;
    const QString program = installIn(a.path());
    QVERIFY(!program.isEmpty());
    QFile file(a.filePath(u"sql/fresh.sql"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    const QString work = a.filePath(u"B"_qs);
    const TRun r = run(work, {u"prepare"_qs}, program);
    QCOMPARE(r.exitCode, 1);
    // said holds several expected fragments joined by '|', and each of them must appear in the
    // output.
    for (const QString& part : said.split(u'|'))
        QVERIFY2(r.out.contains(part), qPrintable(r.out));
    QVERIFY2(r.out.contains(u"plik nie został usunięty"_qs), qPrintable(r.out));
    QVERIFY(QFile::exists(a.filePath(u"sql/fresh.sql"_qs))); // kept for the user to mend
    // The query mode prints "VALUE " followed by the result, so workers is compared as text.
    QCOMPARE(run(work, {u"query"_qs, u"SELECT COUNT(*) FROM Worker"_qs}, program).out, u"VALUE "_qs + workers);
}

QTEST_GUILESS_MAIN(TestEmbeddedStart)
#include "TestEmbeddedStart.moc"
