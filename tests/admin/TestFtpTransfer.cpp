/*
 * Exercises TFtpTransfer against a local TestFtpServer whose folder is read directly on disk to
 * see what each transfer left. The tests cover byte-count formatting, port checking, upload and
 * download round trips, how failures surface, and whether stopped, failed or timed-out transfers
 * keep the old file on either side. A failure while connecting must come as TFtpConnectError. A
 * failure after logging in must come as a plain TError. The catch blocks check this order.
 * Downloads land in the local temporary folder, which lives as long as the test object.
 */
#include "TestFtpServer.h"

#include "admin/TFtpTransfer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The generator is seeded with the size, so equal sizes give equal bytes and a failing comparison
// repeats exactly. Content(0) is empty.
QByteArray Content(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A missing or unreadable file gives an empty array, so a comparison fails instead of throwing.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A privileged port on the loopback where no server of this machine listens.
int FreePort()
{
    return 1;
}

} // namespace

class TestFtpTransfer : public QObject
{
    Q_OBJECT

private slots:
    void countIsGroupedByThree_data();
    void countIsGroupedByThree();
    void badPortFailsBeforeConnecting_data();
    void badPortFailsBeforeConnecting();
    void uploadThenDownloadGivesTheSameBytes();
    void connectionFailuresAreTold_data();
    void connectionFailuresAreTold();
    void unknownFolderFailsAfterConnecting();
    void stoppedUploadKeepsTheOldServerFile();
    void stoppedDownloadKeepsTheOldLocalFile();
    void failedUploadLeavesNoTemporaryFile();
    void deleteRemovesTheFileOfTheFolderOnly();
    void stalledTransferEndsWithATimeout_data();
    void stalledTransferEndsWithATimeout();
    void slowTransferEndsAtTheTotalLimit();
    void stagesFollowConnecting();

private:
    // Shared by all tests, so each test downloads to a file name of its own.
    QTemporaryDir local;
};

// Digits are grouped by three with spaces and end in " b)". These rows pin the padding of short
// counts, and zero prints only spaces where digits would be.
void TestFtpTransfer::countIsGroupedByThree_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 234 567") << qint64(1234567) << u"(1 234 567 b)"_s;
    QTest::newRow("three digits") << qint64(567) << u"(  567 b)"_s;
    QTest::newRow("four digits") << qint64(1000) << u"( 1 000 b)"_s;
    QTest::newRow("zero") << qint64(0) << u"(   b)"_s;
    QTest::newRow("ten digits") << qint64(1234567890) << u"(1 234 567 890 b)"_s;
    QTest::newRow("thirteen digits") << qint64(1234567890123) << u"(1 234 567 890 123 b)"_s;
}

void TestFtpTransfer::countIsGroupedByThree()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TFtpTransfer::FormatCount(bytes), text);
}

// The port is text in the settings. The host cannot resolve, so any attempt to connect would
// surface as TFtpConnectError.
void TestFtpTransfer::badPortFailsBeforeConnecting_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << u"2l"_s << u"nie jest poprawną liczbą"_s;
    QTest::newRow("too big") << u"65536"_s << u"zakresu"_s;
    QTest::newRow("negative") << u"-1"_s << u"zakresu"_s;
}

void TestFtpTransfer::badPortFailsBeforeConnecting()
{
    QFETCH(QString, port);
    QFETCH(QString, message);
    TFtpSettings settings;
    settings.host = u"nieistniejacy.serwer.invalid"_s;
    settings.port = port;
    try {
        // The TFtpConnectError handler comes before TError, so a connection attempt is reported as
        // such.
        TFtpTransfer(settings).Check();
        QFAIL("no error");
    } catch (const TFtpConnectError&) {
        QFAIL("it tried to connect");
    } catch (const TError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestFtpTransfer::uploadThenDownloadGivesTheSameBytes()
{
    TestFtpServer server;
    QVERIFY(server.isRunning());
    TFtpTransfer ftp(server.settings());
    ftp.Check();
    // Empty content, one byte, and just over 3 MiB so that the transfer spans many buffers with an
    // odd tail.
    for (const int size : {0, 1, 3 * 1024 * 1024 + 17}) {
        const QByteArray content = Content(size);
        QBuffer source;
        source.setData(content);
        source.open(QIODevice::ReadOnly);
        // Stays -1 if progress is never reported, so the check below runs only for non-empty
        // content.
        qint64 last = -1;
        QCOMPARE(ftp.Upload(u"backup.dat"_s, source,
                     [&](qint64 done, qint64) {
                         last = done;
                         return true;
                     }),
            TFtpTransfer::TResult::Done);
        QCOMPARE(ReadAll(server.folder() + u"/backup.dat"_s), content);
        // Exactly one file afterwards: nothing else, such as a temporary file, is left in the
        // server's folder.
        QCOMPARE(QDir(server.folder()).entryList(QDir::Files), QStringList {u"backup.dat"_s});
        if (size > 0)
            QCOMPARE(last, qint64(size));

        const QString target = local.filePath(u"pobrany.dat"_s);
        // Each pass downloads to the same target, overwriting the previous size.
        QCOMPARE(ftp.Download(u"backup.dat"_s, target), TFtpTransfer::TResult::Done);
        QCOMPARE(ReadAll(target), content);
    }
}

void TestFtpTransfer::connectionFailuresAreTold_data()
{
    QTest::addColumn<QString>("what");
    // The server rejects the password, nothing listens on port 1, or the .invalid host cannot
    // resolve.
    QTest::newRow("wrong password") << u"password"_s;
    QTest::newRow("host that does not answer") << u"port"_s;
    QTest::newRow("unknown host") << u"host"_s;
}

void TestFtpTransfer::connectionFailuresAreTold()
{
    QFETCH(QString, what);
    TestFtpServer server;
    QVERIFY(server.isRunning());
    TFtpSettings settings = server.settings();
    if (what == u"password"_s)
        settings.password = u"złe"_s;
    else if (what == u"port"_s)
        settings.port = QString::number(FreePort());
    else
        settings.host = u"nieistniejacy.serwer.invalid"_s;
    // Gives the server a known old backup.dat to compare with after the failed upload.
    QFile::copy(QFINDTESTDATA("TestFtpTransfer.cpp"), server.folder() + u"/backup.dat"_s);
    const QByteArray old = ReadAll(server.folder() + u"/backup.dat"_s);
    TFtpTransfer ftp(settings);
    // Bounds how long the unanswered port can hold the test.
    ftp.SetConnectTimeout(5);
    QBuffer source;
    source.setData("nowa zawartość");
    source.open(QIODevice::ReadOnly);
    try {
        ftp.Upload(u"backup.dat"_s, source);
        QFAIL("no error");
    } catch (const TFtpConnectError& e) {
        QVERIFY(e.message().startsWith(u"Błąd: "_s));
    }
    // The failed connection left the server's file as it was.
    QCOMPARE(ReadAll(server.folder() + u"/backup.dat"_s), old);
}

// The server's running state is not checked here, and a bad folder only shows after login, so the
// failure must not be TFtpConnectError.
void TestFtpTransfer::unknownFolderFailsAfterConnecting()
{
    TestFtpServer server;
    TFtpSettings settings = server.settings();
    settings.dir = u"nie_ma_takiego"_s;
    QBuffer source;
    source.setData("x");
    source.open(QIODevice::ReadOnly);
    try {
        TFtpTransfer(settings).Upload(u"backup.dat"_s, source);
        QFAIL("no error");
    } catch (const TFtpConnectError&) {
        QFAIL("a folder is not part of connecting");
    } catch (const TError& e) {
        QVERIFY(!e.message().isEmpty());
    }
}

void TestFtpTransfer::stoppedUploadKeepsTheOldServerFile()
{
    TestFtpServer server(256 * 1024);
    const QByteArray old = Content(1000);
    QFile oldFile(server.folder() + u"/backup.dat"_s);
    QVERIFY(oldFile.open(QIODevice::WriteOnly));
    oldFile.write(old);
    oldFile.close();

    QBuffer source;
    source.setData(Content(4 * 1024 * 1024));
    source.open(QIODevice::ReadOnly);
    qint64 stoppedAt = 0;
    // Returning false once 300 KiB are reported asks the transfer to stop. Upload then returns
    // Aborted instead of throwing.
    const auto result = TFtpTransfer(server.settings()).Upload(u"backup.dat"_s, source, [&](qint64 done, qint64) {
        stoppedAt = done;
        return done < 300 * 1024;
    });
    QCOMPARE(result, TFtpTransfer::TResult::Aborted);
    // Stopped inside the 4 MiB, neither before any progress nor after the whole file.
    QVERIFY(stoppedAt > 0 && stoppedAt < 4 * 1024 * 1024);
    QCOMPARE(ReadAll(server.folder() + u"/backup.dat"_s), old);
    // The half-sent temporary file is removed from the server's folder.
    QCOMPARE(QDir(server.folder()).entryList(QDir::Files), QStringList {u"backup.dat"_s});
}

void TestFtpTransfer::failedUploadLeavesNoTemporaryFile()
{
    // The content arrives whole, but the server refuses the final rename (a
    // folder stands where the file should go).
    TestFtpServer server;
    // With a folder named backup.dat, QDir::Files lists nothing, so the final empty list shows
    // that no temporary file remains.
    QVERIFY(QDir(server.folder()).mkdir(u"backup.dat"_s));
    QBuffer source;
    source.setData(Content(100 * 1024));
    source.open(QIODevice::ReadOnly);
    try {
        TFtpTransfer(server.settings()).Upload(u"backup.dat"_s, source);
        QFAIL("a refused rename reported success");
    } catch (const TError& e) {
        QVERIFY2(e.message().startsWith(u"Błąd: "_s), qPrintable(e.message()));
    }
    QCOMPARE(QDir(server.folder()).entryList(QDir::Files), QStringList());
}

void TestFtpTransfer::deleteRemovesTheFileOfTheFolderOnly()
{
    TestFtpServer server;
    // home is the parent of the server's folder. Its file of the same name must survive, since
    // Delete acts in the configured folder only. The second Delete finds no file and throws.
    const QString home = QFileInfo(server.folder()).path();
    for (const QString& path : {home + u"/backup.dat"_s, server.folder() + u"/backup.dat"_s}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kopia");
    }
    TFtpTransfer(server.settings()).Delete(u"backup.dat"_s);
    QVERIFY(!QFile::exists(server.folder() + u"/backup.dat"_s));
    QVERIFY(QFile::exists(home + u"/backup.dat"_s));
    QVERIFY_THROWS_EXCEPTION(TError, TFtpTransfer(server.settings()).Delete(u"backup.dat"_s));
}

void TestFtpTransfer::stoppedDownloadKeepsTheOldLocalFile()
{
    TestFtpServer server(256 * 1024);
    QFile remote(server.folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(Content(4 * 1024 * 1024));
    remote.close();
    const QString target = local.filePath(u"stary.dat"_s);
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("stara kopia");
    existing.close();

    const auto result = TFtpTransfer(server.settings()).Download(u"backup.dat"_s, target, [](qint64 done, qint64) {
        return done < 300 * 1024;
    });
    QCOMPARE(result, TFtpTransfer::TResult::Aborted);
    QCOMPARE(ReadAll(target), QByteArray("stara kopia"));
    // No other file starting with "stary" remains, so the partial download went elsewhere and was
    // removed.
    QCOMPARE(QDir(local.path()).entryList({u"stary*"_s}, QDir::Files), QStringList {u"stary.dat"_s});
}

void TestFtpTransfer::stalledTransferEndsWithATimeout_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("upload") << true;
    QTest::newRow("download") << false;
}

// A server that stops moving data in the middle of a transfer, its connection
// open: the transfer gives up with the timeout error and replaces nothing.
void TestFtpTransfer::stalledTransferEndsWithATimeout()
{
    QFETCH(bool, upload);
    // Used through a pointer. For an upload the server holds 1000 old bytes; for a download it
    // holds 1 MiB, so the stall falls inside the data.
    const auto server = TestFtpServer::Stalling();
    QVERIFY(server->isRunning());
    const QByteArray old = Content(1000);
    const QString remote = server->folder() + u"/backup.dat"_s;
    QFile file(remote);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(upload ? old : Content(1024 * 1024));
    file.close();
    const QString target = local.filePath(u"stara.dat"_s);
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("stara kopia");
    existing.close();

    TFtpTransfer ftp(server->settings());
    // A short first limit and a long second one, so only the stall can end the transfer;
    // slowTransferEndsAtTheTotalLimit swaps them.
    ftp.SetTimeLimits(2, 600);
    try {
        if (upload) {
            // More than the loopback's buffers hold, so the sender has to wait.
            QBuffer source;
            source.setData(Content(48 * 1024 * 1024));
            source.open(QIODevice::ReadOnly);
            ftp.Upload(u"backup.dat"_s, source);
        } else {
            ftp.Download(u"backup.dat"_s, target);
        }
        QFAIL("the stalled transfer ended without an error");
    } catch (const TFtpConnectError&) {
        QFAIL("connecting had worked");
    } catch (const TError& e) {
        // The exact text TestCurl expects for CURLE_OPERATION_TIMEDOUT, behind the error prefix.
        QCOMPARE(e.message(), u"Błąd: przekroczony czas oczekiwania"_s);
    }
    if (upload)
        QCOMPARE(ReadAll(remote), old);
    else
        QCOMPARE(ReadAll(target), QByteArray("stara kopia"));
}

// Data that keeps moving, too slowly to end within the total limit.
void TestFtpTransfer::slowTransferEndsAtTheTotalLimit()
{
    TestFtpServer server(64 * 1024);
    QFile remote(server.folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(Content(16 * 1024 * 1024));
    remote.close();
    TFtpTransfer ftp(server.settings());
    ftp.SetTimeLimits(600, 3);
    qint64 moved = 0;
    try {
        ftp.Download(u"backup.dat"_s, local.filePath(u"wolny.dat"_s), [&moved](qint64 done, qint64) {
            moved = done;
            return true;
        });
        QFAIL("the slow transfer ended without an error");
    } catch (const TError& e) {
        QCOMPARE(e.message(), u"Błąd: przekroczony czas oczekiwania"_s);
    }
    // Data did move, so the short total limit ended the transfer, not a stall. The target did not
    // exist before and must not exist after.
    QVERIFY(moved > 0);
    QVERIFY(!QFile::exists(local.filePath(u"wolny.dat"_s)));
}

// After logging in the transfer changes into the folder, then transfers; an
// unknown folder fails at the change, in Polish.
void TestFtpTransfer::stagesFollowConnecting()
{
    TestFtpServer server;
    QFile remote(server.folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write("kopia");
    remote.close();
    TFtpTransfer ftp(server.settings());
    QList<TFtpTransfer::TStage> stages;
    ftp.SetStageHandler([&stages](TFtpTransfer::TStage stage) { stages << stage; });
    QCOMPARE(ftp.Download(u"backup.dat"_s, local.filePath(u"etapy.dat"_s)), TFtpTransfer::TResult::Done);
    // A successful download reports exactly these two stages, in this order.
    QCOMPARE(stages, (QList {TFtpTransfer::TStage::ChangingFolder, TFtpTransfer::TStage::Transferring}));

    TFtpSettings settings = server.settings();
    settings.dir = u"nie_ma_takiego"_s;
    TFtpTransfer lost(settings);
    stages.clear();
    lost.SetStageHandler([&stages](TFtpTransfer::TStage stage) { stages << stage; });
    try {
        lost.Download(u"backup.dat"_s, local.filePath(u"etapy2.dat"_s));
        QFAIL("no error");
    } catch (const TError& e) {
        // The folder change fails with the text TestCurl expects for CURLE_REMOTE_ACCESS_DENIED,
        // and no Transferring stage follows.
        QVERIFY2(e.message().startsWith(u"Błąd: serwer odmówił dostępu"_s), qPrintable(e.message()));
    }
    QCOMPARE(stages, QList {TFtpTransfer::TStage::ChangingFolder});
}

QTEST_GUILESS_MAIN(TestFtpTransfer)
#include "TestFtpTransfer.moc"
