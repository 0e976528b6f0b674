/*
 * Drives a shown TFrameSendFTP panel against a local TestFtpServer, typing the connection settings
 * into the panel's line edits, which are found by object name. Send, Get and Del block the test
 * while the panel keeps processing events. That is what lets the test's timers sample the status
 * label, click the stop button or start a second transfer midway. Each test gets a fresh panel
 * from init and loses it in cleanup, while downloads land in one temporary folder kept for the
 * whole run. The checks cover the order of status texts, a stalled server ending at the time
 * limit, the stop button and refusal of an overlapping transfer.
 */
#include "TestFtpServer.h"
#include "admin/widgets/TFrameSendFTP.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The FTP panel as the backup window uses it: its status line, its stop
// button and its limits.
class TestFrameSendFTP : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statusesFollowTheSteps_data();
    void statusesFollowTheSteps();
    void stallEndsWithATimeout();
    void stopEndsAStalledDownload();
    void aSecondTransferWaitsForTheFirst();

private:
    // Looks a child up by object name. A missing one ends the whole run through qFatal rather than
    // failing one test, since every later step would use it.
    template<typename T> T* child(const char* name) const
    {
        T* found = m_frame->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    void useServer(const TFtpSettings& settings);
    /// Records every new text of the status line while `run` runs.
    QStringList statusesOf(const std::function<void()>& run);

    std::unique_ptr<TFrameSendFTP> m_frame;
    // Lives as long as the test object, so files written by one test are still there while later
    // tests run.
    QTemporaryDir m_local;
};

void TestFrameSendFTP::init()
{
    // A fresh frame for each test. It is shown and waited for because the checks read isVisible on
    // the stop button, which stays false for any child of a hidden window.
    m_frame = std::make_unique<TFrameSendFTP>();
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestFrameSendFTP::cleanup()
{
    m_frame.reset();
}

void TestFrameSendFTP::useServer(const TFtpSettings& settings)
{
    // Fills the frame's own fields, so the transfer reads its connection settings the same way it
    // would read what a user typed.
    child<QLineEdit>("eHost")->setText(settings.host);
    child<QLineEdit>("ePort")->setText(settings.port);
    child<QLineEdit>("eUser")->setText(settings.user);
    child<QLineEdit>("ePass")->setText(settings.password);
    child<QLineEdit>("eDir")->setText(settings.dir);
    m_frame->SetConnectTimeout(5);
}

QStringList TestFrameSendFTP::statusesOf(const std::function<void()>& run)
{
    QStringList seen;
    auto* status = child<QLabel>("lStatus");
    // A zero-interval timer fires only when the event loop runs. Texts are caught only because
    // Send, Get and Del process events while they block; a transfer that did not would record just
    // the final text.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (seen.isEmpty() || seen.last() != status->text())
            seen << status->text();
    });
    watch.start();
    run();
    watch.stop();
    // Reads once more after run returns, because the last status may be set after the last timer
    // tick.
    if (seen.isEmpty() || seen.last() != status->text())
        seen << status->text();
    // The growing byte counts are one step.
    seen.replaceInStrings(QRegularExpression(u"^(Wysyłam|Pobieram) dane .*"_s), u"\\1 dane"_s);
    // After the rewrite, several progress texts with different byte counts become identical, and
    // removeDuplicates keeps just the first of them in its place.
    seen.removeDuplicates();
    return seen;
}

void TestFrameSendFTP::statusesFollowTheSteps_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("send") << u"send"_s
                          << QStringList {u"Łączenie"_s, u"Zmiana katalogu"_s, u"Wysyłanie pliku"_s, u"Wysyłam dane"_s,
                                 u"Wysyłanie zakończone"_s};
    QTest::newRow("get") << u"get"_s
                         << QStringList {u"Łączenie"_s, u"Zmiana katalogu"_s, u"Pobieranie pliku"_s, u"Pobieram dane"_s,
                                u"Pobieranie zakończone"_s};
    QTest::newRow("delete") << u"delete"_s
                            << QStringList {
                                   u"Łączenie"_s, u"Zmiana katalogu"_s, u"Usuwanie pliku"_s, u"Operacja zakończona"_s};
}

// The status line goes through the steps in their order, the change into the
// folder included.
void TestFrameSendFTP::statusesFollowTheSteps()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, statuses);
    TestFtpServer server;
    QVERIFY(server.isRunning());
    // The remote file is written before every row: get and delete need it to exist, and send
    // overwrites it.
    QFile remote(server.folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(QByteArray(300000, 'k'));
    remote.close();
    useServer(server.settings());
    const QStringList seen = statusesOf([&] {
        if (operation == u"send"_s) {
            QBuffer content;
            content.setData(QByteArray(300000, 'n'));
            content.open(QIODevice::ReadOnly);
            QVERIFY(m_frame->Send(u"backup.dat"_s, content));
        } else if (operation == u"get"_s) {
            QVERIFY(m_frame->Get(u"backup.dat"_s, m_local.filePath(u"kopia.dat"_s)));
        } else {
            QVERIFY(m_frame->Del(u"backup.dat"_s));
        }
    });
    // Drops whatever the label showed before the connect step. If that step never appears, indexOf
    // gives -1, mid keeps the whole list and the comparison fails.
    QCOMPARE(seen.mid(seen.indexOf(u"Łączenie"_s)), statuses);
}

// A server that stops sending in the middle: the download ends with the
// timeout error and the panel is ready for the next transfer.
void TestFrameSendFTP::stallEndsWithATimeout()
{
    const auto server = TestFtpServer::Stalling();
    QVERIFY(server->isRunning());
    QFile remote(server->folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(QByteArray(1024 * 1024, 'k'));
    remote.close();
    useServer(server->settings());
    // The first limit is set to 2 so that it, and not the stop button, ends the 1 MiB download the
    // server never finishes; the stop test below raises both limits to 600.
    m_frame->SetTimeLimits(2, 600);
    QString error;
    try {
        m_frame->Get(u"backup.dat"_s, m_local.filePath(u"zawieszona.dat"_s));
    } catch (const TError& e) {
        error = e.message();
    }
    QCOMPARE(error, u"Błąd: przekroczony czas oczekiwania"_s);
    // After the timeout the stop button is hidden again and no partial local file is left behind.
    QVERIFY(!child<QPushButton>("bStop")->isVisible());
    QVERIFY(!QFile::exists(m_local.filePath(u"zawieszona.dat"_s)));
}

// With no limit in sight, the stop button still ends a stalled download.
void TestFrameSendFTP::stopEndsAStalledDownload()
{
    const auto server = TestFtpServer::Stalling();
    QFile remote(server->folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(QByteArray(1024 * 1024, 'k'));
    remote.close();
    useServer(server->settings());
    m_frame->SetTimeLimits(600, 600);
    auto* stop = child<QPushButton>("bStop");
    QTimer clerk;
    clerk.setInterval(20);
    // Polls every 20 ms and clicks stop only once data is arriving and the button is shown. It
    // stops itself first so the click happens exactly once.
    connect(&clerk, &QTimer::timeout, this, [&] {
        if (child<QLabel>("lStatus")->text().startsWith(u"Pobieram dane"_s) && stop->isVisible()) {
            clerk.stop();
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    clerk.start();
    // A user stop makes Get return false rather than throw, and AbortedFlag records that the stop
    // caused it.
    QVERIFY(!m_frame->Get(u"backup.dat"_s, m_local.filePath(u"kopia.dat"_s)));
    QCOMPARE(child<QLabel>("lStatus")->text(), u"Pobieranie przerwane"_s);
    QVERIFY(m_frame->AbortedFlag());
}

// The panel's events go on during a transfer: a second one asked for then is
// refused and the first one ends as it would have.
void TestFrameSendFTP::aSecondTransferWaitsForTheFirst()
{
    TestFtpServer server(256 * 1024);
    QFile remote(server.folder() + u"/backup.dat"_s);
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(QByteArray(1024 * 1024, 'k'));
    remote.close();
    useServer(server.settings());
    QString second;
    // A zero-delay single shot runs only once the first Get lets events through, so the second Get
    // is tried while the first transfer is still going.
    QTimer::singleShot(0, this, [&] {
        try {
            m_frame->Get(u"backup.dat"_s, m_local.filePath(u"druga.dat"_s));
            second = u"ran"_s;
        } catch (const TError& e) {
            second = e.message();
        }
    });
    QVERIFY(m_frame->Get(u"backup.dat"_s, m_local.filePath(u"pierwsza.dat"_s)));
    QCOMPARE(second, u"Poprzednie przesyłanie pliku jeszcze trwa."_s);
    // The refusal leaves the first download whole: all 1 MiB arrives, and no second file is
    // created.
    QCOMPARE(QFileInfo(m_local.filePath(u"pierwsza.dat"_s)).size(), 1024 * 1024);
    QVERIFY(!QFile::exists(m_local.filePath(u"druga.dat"_s)));
    QCOMPARE(child<QLabel>("lStatus")->text(), u"Pobieranie zakończone"_s);
}

QTEST_MAIN(TestFrameSendFTP)
#include "TestFrameSendFTP.moc"
