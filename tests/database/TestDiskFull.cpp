#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A full disk ends in a clear Polish error within seconds, never in a frozen
// program or a message about damaged files. Each case runs the database probe
// on a small tmpfs made for it; where the test run cannot mount one (no root),
// the cases are skipped with a message.
class TestDiskFull : public QObject
{
    Q_OBJECT

private slots:
    void newFolderOnAFullDisk();
    void diskFillsDuringWork();

private:
    /// Mounts a tmpfs of `megabytes` on a new folder below `dir`; empty when it cannot.
    static QString mountSmallDisk(const QTemporaryDir& dir, int megabytes);
    static void unmount(const QString& path);
    static QString probe() { return QStringLiteral(BRENVIK_BINARY_DIR "/bin/brenviks_dbprobe"); }
};

QString TestDiskFull::mountSmallDisk(const QTemporaryDir& dir, int megabytes)
{
    const QString path = dir.filePath(u"disk"_s);
    QDir().mkpath(path);
    const int code = QProcess::execute(
        u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=%1m"_s.arg(megabytes), u"brenviks-test"_s, path});
    return code == 0 ? path : QString();
}

void TestDiskFull::unmount(const QString& path)
{
    QProcess::execute(u"umount"_s, {path});
}

void TestDiskFull::newFolderOnAFullDisk()
{
    QTemporaryDir dir;
    const QString disk = mountSmallDisk(dir, 48);
    if (disk.isEmpty())
        QSKIP("No tmpfs can be mounted here (the test needs root); the full-disk path is not tested.");
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setWorkingDirectory(disk);
    p.start(probe());
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    unmount(disk);
    QVERIFY2(ended && clock.elapsed() < 20000, "the start froze on the full disk");
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(out.contains(u"Brak miejsca na dysku"_s) && out.contains(disk + u"/data"_s), qPrintable(out));
    QVERIFY2(!out.contains(u"uszkodzone"_s) && !out.contains(u"kopii zapasowej"_s), qPrintable(out));
}

void TestDiskFull::diskFillsDuringWork()
{
    QTemporaryDir dir;
    const QString disk = mountSmallDisk(dir, 200);
    if (disk.isEmpty())
        QSKIP("No tmpfs can be mounted here (the test needs root); the full-disk path is not tested.");
    QProcess p;
    p.setWorkingDirectory(disk);
    p.start(probe(), {u"insert"_s, u"10000000"_s});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("ROW 100\n") && p.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        p.waitForReadyRead(50);
        out += p.readAllStandardOutput();
    }
    // Now the disk fills up (another program's file, say) while entries are being saved.
    QFile filler(disk + u"/filler"_s);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'x');
    while (filler.write(block) == block.size())
        ;
    filler.close();
    clock.restart();
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    out += p.readAllStandardOutput();
    QVERIFY2(ended, "the program froze on the full disk");
    QVERIFY2(out.contains("ERROR Brak miejsca na dysku"), out.right(500).constData());
    QVERIFY(!out.contains("uszkodzone"));
    int reported = 0;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("ROW "))
            reported = line.mid(4).toInt();

    // With room again, every committed entry is there.
    QFile::remove(disk + u"/filler"_s);
    QProcess next;
    next.setWorkingDirectory(disk);
    next.start(probe(), {u"query"_s, u"SELECT COUNT(*) FROM Worker"_s});
    QVERIFY(next.waitForFinished(120000));
    const QString count = QString::fromUtf8(next.readAllStandardOutput());
    unmount(disk);
    QVERIFY2(count.startsWith(u"VALUE %1\n"_s.arg(reported)), qPrintable(count));
}

QTEST_GUILESS_MAIN(TestDiskFull)
#include "TestDiskFull.moc"
