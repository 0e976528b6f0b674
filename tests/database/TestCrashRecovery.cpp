#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace Qt::StringLiterals;

// The program's database outlives every way a run can end: stop signals, a kill
// at any moment of the first start and later, a crash right after a table is
// created. Each case ends the database probe (the program's own start-up) as a
// separate process and starts it again.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void stopSignalEndsCleanly_data();
    void stopSignalEndsCleanly();
    void killDuringFirstStart_data();
    void killDuringFirstStart();
    void committedRowsSurvive_data();
    void committedRowsSurvive();
    void killAfterCreateTable_data();
    void killAfterCreateTable();
    void halfMadeFolderIsSetAsideAndMadeAnew();
    void folderWithoutMarksButWithDataIsKept();

private:
    static QString probe() { return QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks_dbprobe"); }
    /// Runs the probe to its end; returns its output.
    static QString run(const QString& workDir, const QStringList& args, int* exitCode = nullptr);
    /// The first value of a statement, read by a fresh run of the probe.
    static QString value(const QString& workDir, const QString& sql);
    /// Waits (a short poll) until the output holds the text; false on timeout.
    static bool waitForOutput(QProcess& p, QByteArray& out, const QByteArray& text, int timeoutMs = 120000);
    /// Sends the signal; true once the process has ended.
    static bool end(QProcess& p, int signalNumber);
};

QString TestCrashRecovery::run(const QString& workDir, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(probe(), args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString TestCrashRecovery::value(const QString& workDir, const QString& sql)
{
    const QString out = run(workDir, {u"query"_s, sql});
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(u"VALUE "_s))
            return line.mid(6);
    return u"<"_s + out.trimmed() + u">"_s;
}

bool TestCrashRecovery::waitForOutput(QProcess& p, QByteArray& out, const QByteArray& text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!out.contains(text)) {
        if (clock.elapsed() > timeoutMs || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(20);
        out += p.readAllStandardOutput();
    }
    return true;
}

bool TestCrashRecovery::end(QProcess& p, int signalNumber)
{
    ::kill(static_cast<pid_t>(p.processId()), signalNumber);
    return p.waitForFinished(120000);
}

void TestCrashRecovery::stopSignalEndsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM at log-out") << SIGTERM;
    QTest::newRow("SIGINT from a terminal") << SIGINT;
    QTest::newRow("SIGHUP when the terminal closes") << SIGHUP;
}

void TestCrashRecovery::stopSignalEndsCleanly()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(probe(), {u"hold"_s});
    QByteArray out;
    QVERIFY2(waitForOutput(p, out, "OK"), out.constData());
    QVERIFY(end(p, signalNumber));
    out += p.readAllStandardOutput();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains("CLOSED"), out.constData());
    // The lock went with the clean end, and so did the links that only a crash needs.
    QVERIFY(!QFile::exists(dir.filePath(u"data/brenviks.lock"_s)));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"data/"_s) + QDir(dir.path()).absolutePath().section(u'/', 1, 1)));
    QCOMPARE(value(dir.path(), u"SELECT COUNT(*) FROM Param WHERE Symbol = 'SchemaVer'"_s), u"1"_s);
}

void TestCrashRecovery::killDuringFirstStart_data()
{
    QTest::addColumn<QString>("moment"); // a file whose appearance marks the moment
    QTest::addColumn<int>("signalNumber");
    const QList<std::pair<const char*, QString>> moments {
        {"server files made", u"data/ibdata1"_s},
        {"system tables under way", u"data/mysql/proc.frm"_s},
        {"system tables done", u"data/brenviks-system-tables.mark"_s},
        {"database under way", u"data/brenviks/param.ibd"_s},
        {"tables made, routines under way", u"data/brenviks/work.ibd"_s},
    };
    for (const auto& [name, file] : moments) {
        QTest::addRow("SIGKILL: %s", name) << file << SIGKILL;
        QTest::addRow("SIGTERM: %s", name) << file << SIGTERM;
    }
}

void TestCrashRecovery::killDuringFirstStart()
{
    QFETCH(QString, moment);
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(probe(), {u"hold"_s});
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(dir.filePath(moment)) && p.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QThread::usleep(500);
    QVERIFY2(QFile::exists(dir.filePath(moment)), qPrintable(moment));
    QVERIFY(end(p, signalNumber));

    int code = -1;
    const QString next = run(dir.path(), {}, &code);
    QVERIFY2(code == 0 && next.startsWith(u"OK brenviks"_s, Qt::CaseInsensitive), qPrintable(next));
    // The database is complete: its mark, its tables and its last routine are there.
    QCOMPARE(value(dir.path(), u"SELECT COUNT(*) FROM Param WHERE Symbol = 'SchemaVer'"_s), u"1"_s);
    QCOMPARE(value(dir.path(),
                 u"SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = 'brenviks' "
                 "AND ROUTINE_NAME = 'CacheListReports'"_s),
        u"1"_s); // the set-up script's last routine
    QCOMPARE(value(dir.path(), u"SELECT COUNT(*) FROM Work"_s), u"0"_s);
}

void TestCrashRecovery::committedRowsSurvive_data()
{
    QTest::addColumn<int>("afterRows");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("SIGKILL after the first row of the first run") << 1 << SIGKILL << true;
    QTest::newRow("SIGKILL in a long insert of the first run") << 400 << SIGKILL << true;
    QTest::newRow("SIGKILL in a long insert of a later run") << 400 << SIGKILL << false;
    QTest::newRow("SIGTERM in a long insert of the first run") << 400 << SIGTERM << true;
}

void TestCrashRecovery::committedRowsSurvive()
{
    QFETCH(int, afterRows);
    QFETCH(int, signalNumber);
    QFETCH(bool, firstRun);
    QTemporaryDir dir;
    if (!firstRun)
        QVERIFY(run(dir.path(), {}).startsWith(u"OK"_s));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(probe(), {u"insert"_s, u"1000000"_s});
    QByteArray out;
    QVERIFY2(waitForOutput(p, out, "ROW " + QByteArray::number(afterRows) + '\n'), out.right(300).constData());
    QVERIFY(end(p, signalNumber));
    out += p.readAllStandardOutput();
    // Every row reported committed is there; a kill may take at most the one under way.
    int reported = 0;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("ROW "))
            reported = line.mid(4).toInt();
    const int stored = value(dir.path(), u"SELECT COUNT(*) FROM Worker"_s).toInt();
    QVERIFY2(stored >= reported && stored <= reported + 1,
        qPrintable(u"stored %1, reported %2"_s.arg(stored).arg(reported)));
    if (signalNumber == SIGTERM)
        QVERIFY2(out.contains("CLOSED"), out.right(200).constData());
}

void TestCrashRecovery::killAfterCreateTable_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("in the first run") << true;
    QTest::newRow("in a later run") << false;
}

void TestCrashRecovery::killAfterCreateTable()
{
    QFETCH(bool, firstRun);
    QTemporaryDir dir;
    if (!firstRun)
        QVERIFY(run(dir.path(), {}).startsWith(u"OK"_s));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(probe(), {u"ddl"_s});
    QByteArray out;
    QVERIFY2(waitForOutput(p, out, "DDL"), out.constData());
    QVERIFY(end(p, SIGKILL));
    QCOMPARE(value(dir.path(), u"SELECT Note FROM KillProbe WHERE ID = 1"_s), u"po utworzeniu"_s);
    // A clean end afterwards leaves nothing of the recovery links behind.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"data/"_s) + QDir(dir.path()).absolutePath().section(u'/', 1, 1)));
}

void TestCrashRecovery::halfMadeFolderIsSetAsideAndMadeAnew()
{
    // What a kill before the server's first flush leaves: a system tablespace of zeros.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"data"_s));
    QFile ibdata(dir.filePath(u"data/ibdata1"_s));
    QVERIFY(ibdata.open(QIODevice::WriteOnly));
    ibdata.write(QByteArray(1 << 20, '\0'));
    ibdata.close();
    int code = -1;
    const QString out = run(dir.path(), {}, &code);
    QVERIFY2(code == 0 && out.startsWith(u"OK brenviks"_s, Qt::CaseInsensitive), qPrintable(out));
    const QStringList aside = QDir(dir.path()).entryList({u"data-niedokonczone-*"_s}, QDir::Dirs);
    QCOMPARE(aside.size(), 1);
    QVERIFY(QFile::exists(dir.filePath(aside.constFirst() + u"/ibdata1"_s)));
}

void TestCrashRecovery::folderWithoutMarksButWithDataIsKept()
{
    // A folder made before the completion marks existed, with entries in it.
    QTemporaryDir dir;
    QVERIFY(run(dir.path(), {u"insert"_s, u"3"_s}).contains(u"ROW 3"_s));
    QVERIFY(QFile::remove(dir.filePath(u"data/brenviks-created.mark"_s)));
    QVERIFY(QFile::remove(dir.filePath(u"data/brenviks-system-tables.mark"_s)));
    QCOMPARE(value(dir.path(), u"SELECT COUNT(*) FROM Worker"_s), u"3"_s);
    QVERIFY(QDir(dir.path()).entryList({u"data-niedokonczone-*"_s}, QDir::Dirs).isEmpty());
    QVERIFY(QFile::exists(dir.filePath(u"data/brenviks-created.mark"_s)));
}

QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "TestCrashRecovery.moc"
