#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace Qt::StringLiterals;

// The real program, ended by the desktop (SIGTERM at log-out), a terminal
// (SIGINT, SIGHUP) or a kill while its first start makes the database and
// waits for the first administrator: the next start opens a complete database.
class TestProgramStopSignals : public QObject
{
    Q_OBJECT

private slots:
    void endedAtFirstStart_data();
    void endedAtFirstStart();

private:
    static QString bin(const QString& name) { return QStringLiteral(BRENVIK_BINARY_DIR "/bin/") + name; }
};

void TestProgramStopSignals::endedAtFirstStart_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("moment"); // a file whose appearance marks the moment
    QTest::addColumn<bool>("waitForWindow");
    QTest::newRow("SIGTERM at the first-administrator window") << SIGTERM << u"data/brenviks-created.mark"_s << true;
    QTest::newRow("SIGINT at the first-administrator window") << SIGINT << u"data/brenviks-created.mark"_s << true;
    QTest::newRow("SIGHUP at the first-administrator window") << SIGHUP << u"data/brenviks-created.mark"_s << true;
    QTest::newRow("SIGTERM while the database is made") << SIGTERM << u"data/brenviks/param.ibd"_s << false;
    QTest::newRow("SIGKILL while the database is made") << SIGKILL << u"data/brenviks/param.ibd"_s << false;
    QTest::newRow("SIGKILL at the first-administrator window") << SIGKILL << u"data/brenviks-created.mark"_s << true;
}

void TestProgramStopSignals::endedAtFirstStart()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, moment);
    QFETCH(bool, waitForWindow);
    // A copy of its own, so the settings file beside it is the test's.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(bin(u"brenviks"_s), dir.filePath(u"brenviks"_s)));
    QVERIFY(QFile::copy(bin(u"brenviks.conf"_s), dir.filePath(u"brenviks.conf"_s)));
    QVERIFY(QFile::copy(bin(u"brenviks_dbprobe"_s), dir.filePath(u"brenviks_dbprobe"_s)));
    QProcess program;
    program.setWorkingDirectory(dir.path());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start(dir.filePath(u"brenviks"_s));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(dir.filePath(moment)) && program.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QThread::usleep(500);
    QVERIFY2(QFile::exists(dir.filePath(moment)), qPrintable(moment));
    if (waitForWindow)
        QThread::sleep(2); // the set-up ends and the first-administrator window opens
    ::kill(static_cast<pid_t>(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(60000));
    if (signalNumber != SIGKILL) {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath(u"data/brenviks.lock"_s)));
    }

    QProcess next;
    next.setWorkingDirectory(dir.path());
    next.start(
        dir.filePath(u"brenviks_dbprobe"_s), {u"query"_s, u"SELECT COUNT(*) FROM Param WHERE Symbol = 'SchemaVer'"_s});
    QVERIFY(next.waitForFinished(120000));
    const QString out = QString::fromUtf8(next.readAllStandardOutput());
    QVERIFY2(out.startsWith(u"VALUE 1\n"_s), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestProgramStopSignals)
#include "TestProgramStopSignals.moc"
