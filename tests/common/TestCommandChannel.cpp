/*
 * Tests the local command channel. A TCommandServer listening for a data folder runs registered
 * handlers. RunInRunningProgram, the client side, sends a command with arguments, receives output
 * lines through a callback and returns the handler's code, or nothing when no program listens. The
 * server is served by this thread's event loop, so every client runs on a worker thread while the
 * main thread processes events, either in RunClient or through TClient. TExclusiveOperation marks
 * the program busy, which makes clients wait up to their limit. TMPDIR is first pointed at a
 * private temporary folder, so socket folders, including deliberately broken ones, stay inside it.
 */
#include "common/TCommandChannel.h"
#include "common/TExclusiveOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// code stays empty when no running program answered; lines collects each output line in the order
// it arrived.
struct TClientResult
{
    std::optional<int> code;
    QStringList lines;
};

// The client blocks, as the command-line process does; the test's own event
// loop serves the server meanwhile.
TClientResult RunClient(const QString& dataDir, const QString& command, const QStringList& args)
{
    TClientResult result;
    // The lambda writes result on the worker thread. Reading it after wait returns comes after
    // those writes, so no lock is needed here, unlike in TClient.
    QThread* thread = QThread::create([&] {
        result.code = RunInRunningProgram(dataDir, command, args, [&](const QString& line) { result.lines << line; });
    });
    thread->start();
    // Checks every 10 ms and serves the server's events in between. The extra processEvents
    // afterwards handles events the server still has pending once the client is gone.
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete thread;
    return result;
}

// A client on a thread of its own, watched while this thread serves (or is busy).
class TClient
{
public:
    // Starts at once. The lambda captures this, so the object must stay where it is until the
    // destructor has joined the thread.
    TClient(const QString& dataDir, const QString& command, int timeoutSeconds)
    {
        m_thread.reset(QThread::create([this, dataDir, command, timeoutSeconds] {
            const auto code = RunInRunningProgram(
                dataDir, command, {},
                [this](const QString& line) {
                    // Lines and code are read by the main thread while the client may still be
                    // running, hence the mutex around every access.
                    const QMutexLocker lock(&m_mutex);
                    m_lines << line;
                },
                timeoutSeconds);
            const QMutexLocker lock(&m_mutex);
            m_code = code;
        }));
        m_thread->start();
    }
    // Joins on destruction, so the thread never writes into a destroyed TClient. It does not serve
    // events while it waits.
    ~TClient() { m_thread->wait(); }

    // Lets a test poll without blocking, as the busy and silent tests do.
    bool finished() const { return m_thread->isFinished(); }
    /// Serves events until the client has ended.
    void waitServing()
    {
        while (!m_thread->wait(10))
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    std::optional<int> code() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_code;
    }

private:
    std::unique_ptr<QThread> m_thread;
    mutable QMutex m_mutex;
    QStringList m_lines;
    std::optional<int> m_code;
};

// Must name the same folder the server uses for its sockets, because plantedSocketFolderIsNamed
// plants things there and compares the messages with it. The uid keeps users' folders apart.
QString SocketFolder()
{
    return QDir::tempPath() + u"/brenviks-"_s + QString::number(::getuid());
}

} // namespace

class TestCommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noProgramGivesNothing();
    void commandRunsInTheProgram();
    void unknownCommandAndFailureExitNonZero();
    void nameFollowsTheCanonicalFolder();
    void socketFolderIsPrivate();
    void secondProgramLeavesTheFirstListening();
    void busyProgramRunsTheCommandWhenItIsFree();
    void programBusyToTheLimitRefusesTheCommand();
    void commandNeverRunsInsideAnother();
    void silentProgramEndsTheCommandAtTheLimit();
    void plantedSocketFolderIsNamed_data();
    void plantedSocketFolderIsNamed();

private:
    // The sockets' folder lies below it: planted folders harm no other test.
    QTemporaryDir tmp;
    // The data folder handed to every server and client; its path decides the socket name.
    QTemporaryDir dir;
};

void TestCommandChannel::initTestCase()
{
    QVERIFY(tmp.isValid());
    // TMPDIR is set before any server exists, so every socket folder falls under tmp. The
    // comparison confirms that Qt's temp path now points there, in canonical form.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QCOMPARE(QDir::tempPath(), QDir(tmp.path()).canonicalPath());
}

void TestCommandChannel::noProgramGivesNothing()
{
    // The data folder does not exist and nothing listens, so the client reports no code at all
    // rather than a failure code.
    const TClientResult result = RunClient(dir.filePath(u"nobody"_s), u"backup"_s, {});
    QVERIFY(!result.code.has_value());
    QVERIFY(result.lines.isEmpty());
}

void TestCommandChannel::commandRunsInTheProgram()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    QCOMPARE(TCommandServer::Current(), &server);
    QStringList received;
    // The handler gets the client's arguments and an out callback that sends one line back; its
    // return value becomes the client's exit code.
    server.Register(u"backup"_s, [&](const QStringList& args, const std::function<void(const QString&)>& out) {
        received = args;
        out(u"Postęp 50%"_s);
        out(u"wiersz\nz nową linią"_s);
        return 7;
    });
    // Arguments with a space and non-ASCII letters must arrive unchanged, and a line holding a
    // newline must arrive as one line, not two.
    const TClientResult result = RunClient(dir.path(), u"backup"_s, {u"/tmp/kopia zapasowa.sql"_s, u"ąę"_s});
    QCOMPARE(result.code, std::optional<int>(7));
    QCOMPARE(result.lines, QStringList({u"Postęp 50%"_s, u"wiersz\nz nową linią"_s}));
    QCOMPARE(received, QStringList({u"/tmp/kopia zapasowa.sql"_s, u"ąę"_s}));
}

void TestCommandChannel::unknownCommandAndFailureExitNonZero()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    server.Register(u"fail"_s, [](const QStringList&, const std::function<void(const QString&)>&) -> int {
        throw std::runtime_error("Brak miejsca na dysku.");
    });
    // An unknown command gives 2 and a first line naming it; a handler that throws gives 1, with
    // the exception's text as the only line.
    TClientResult result = RunClient(dir.path(), u"nieznane"_s, {});
    QCOMPARE(result.code, std::optional<int>(2));
    QVERIFY(result.lines.value(0).contains(u"nieznane"_s));

    result = RunClient(dir.path(), u"fail"_s, {});
    QCOMPARE(result.code, std::optional<int>(1));
    QCOMPARE(result.lines, QStringList({u"Brak miejsca na dysku."_s}));
}

void TestCommandChannel::nameFollowsTheCanonicalFolder()
{
    QDir(dir.path()).mkpath(u"a/data"_s);
    QVERIFY(QFile::link(dir.filePath(u"a"_s), dir.filePath(u"link"_s)));
    // link/data and a/../a/data both resolve to a/data, so they share one name. b/data does not
    // exist, yet it still gets its own non-empty name.
    const QString viaLink = TCommandServer::ServerName(dir.filePath(u"link/data"_s));
    QCOMPARE(viaLink, TCommandServer::ServerName(dir.filePath(u"a/../a/data"_s)));
    QVERIFY(viaLink != TCommandServer::ServerName(dir.filePath(u"b/data"_s)));
    QVERIFY(!viaLink.isEmpty());
}

void TestCommandChannel::socketFolderIsPrivate()
{
    const QString name = TCommandServer::ServerName(dir.path());
    struct stat st
    {
    };
    // Uses lstat rather than stat, since stat would let a symlink to a folder pass S_ISDIR. The
    // folder must be a real directory with mode 0700, owned by the current user.
    QCOMPARE(::lstat(QFile::encodeName(QFileInfo(name).path()).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(st.st_uid, ::getuid());
}

void TestCommandChannel::secondProgramLeavesTheFirstListening()
{
    TCommandServer first(dir.path());
    QVERIFY(first.Listen());
    first.Register(u"ping"_s, [](const QStringList&, const std::function<void(const QString&)>&) { return 0; });
    TCommandServer second(dir.path());
    // The second Listen on the same data folder fails and leaves the first server answering, as
    // ping returning 0 shows.
    QVERIFY(!second.Listen());
    QCOMPARE(RunClient(dir.path(), u"ping"_s, {}).code, std::optional<int>(0));
}

void TestCommandChannel::busyProgramRunsTheCommandWhenItIsFree()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    int ran = 0;
    server.Register(u"backup"_s, [&](const QStringList&, const std::function<void(const QString&)>& out) {
        ++ran;
        out(u"Kopia: 100%"_s);
        return 0;
    });
    // Held in an optional so the busy state can end midway through the test.
    std::optional<TExclusiveOperation> restore;
    restore.emplace(u"odtwarzanie bazy z kopii"_s);
    TClient client(dir.path(), u"backup"_s, 60);
    const QString waiting
        = u"Program Brenvik S wykonuje teraz inną operację (odtwarzanie bazy z kopii); polecenie czeka na jej "
          u"zakończenie."_s;
    // Serves events until the client reports that it is waiting, or until it ends early, which the
    // checks below would then catch.
    while (!client.lines().contains(waiting) && !client.finished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Nothing runs while the program is busy. Once the operation is reset, the queued command runs
    // exactly once, and the client sees the waiting line followed by the handler's output.
    QCOMPARE(ran, 0);
    restore.reset();
    client.waitServing();
    QCOMPARE(client.code(), std::optional<int>(0));
    QCOMPARE(ran, 1);
    QCOMPARE(client.lines(), QStringList({waiting, u"Kopia: 100%"_s}));
}

void TestCommandChannel::programBusyToTheLimitRefusesTheCommand()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    int ran = 0;
    server.Register(u"backup"_s, [&](const QStringList&, const std::function<void(const QString&)>&) {
        ++ran;
        return 0;
    });
    const TExclusiveOperation restore(u"odtwarzanie bazy z kopii"_s);
    // A 2 s limit, with the operation held for the whole test: the client gives up with 1, the
    // handler never runs, and the last line states the limit in seconds.
    TClient client(dir.path(), u"backup"_s, 2);
    client.waitServing();
    QCOMPARE(client.code(), std::optional<int>(1));
    QCOMPARE(ran, 0);
    QVERIFY2(client.lines().constLast()
            == u"Program Brenvik S przez 2 s wykonywał inną operację (odtwarzanie bazy z kopii) i nie przyjął "
               u"polecenia. Polecenia nie wykonano."_s,
        qPrintable(client.lines().join(u'\n')));
}

void TestCommandChannel::commandNeverRunsInsideAnother()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    int depth = 0;
    int deepest = 0;
    std::optional<int> innerCode;
    QStringList innerLines;
    // depth counts the handlers on the stack. Only the outer handler starts an inner client, whose
    // waitServing runs the event loop inside the handler, the one place a nested command could
    // start; deepest staying 1 proves none did.
    server.Register(u"backup"_s, [&](const QStringList&, const std::function<void(const QString&)>&) {
        deepest = std::max(deepest, ++depth);
        if (depth == 1) {
            // A second command arrives while this one lets events run, as a
            // backup's progress does.
            TClient inner(dir.path(), u"backup"_s, 2);
            inner.waitServing();
            innerCode = inner.code();
            innerLines = inner.lines();
        }
        --depth;
        return 0;
    });
    TClient outer(dir.path(), u"backup"_s, 60);
    outer.waitServing();
    QCOMPARE(outer.code(), std::optional<int>(0));
    QCOMPARE(deepest, 1);
    // The inner client is refused after its 2 s limit, with code 1 and a line naming the outer
    // command as the operation in progress.
    QCOMPARE(innerCode, std::optional<int>(1));
    QVERIFY2(innerLines.join(u'\n').contains(u"(polecenie „backup” z wiersza poleceń) i nie przyjął polecenia"_s),
        qPrintable(innerLines.join(u'\n')));
}

void TestCommandChannel::silentProgramEndsTheCommandAtTheLimit()
{
    TCommandServer server(dir.path());
    QVERIFY(server.Listen());
    TClient* running = nullptr;
    server.Register(u"backup"_s, [&](const QStringList&, const std::function<void(const QString&)>& out) {
        out(u"Kopia: 10%"_s);
        // A program that stops answering (a frozen window) until the client gave up.
        while (running && !running->finished())
            QThread::msleep(10);
        return 0;
    });
    // A 1 s limit. The handler blocks the main thread without serving events, so the client stops
    // waiting on its own and returns 1; the line sent before the block still arrives first.
    TClient client(dir.path(), u"backup"_s, 1);
    // Set after the client starts but before waitServing. The handler runs from the event loop,
    // which only turns inside waitServing, so it always sees the pointer set.
    running = &client;
    client.waitServing();
    QCOMPARE(client.code(), std::optional<int>(1));
    QCOMPARE(client.lines().value(0), u"Kopia: 10%"_s);
    QVERIFY2(client.lines().constLast().startsWith(
                 u"Działający program Brenvik S nie zakończył polecenia w ciągu 1 s; przestano czekać."_s),
        qPrintable(client.lines().join(u'\n')));
}

void TestCommandChannel::plantedSocketFolderIsNamed_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("said");
    // %1 is replaced by the socket folder and %2 by the socket's name, which only the last row
    // uses.
    QTest::newRow("file") << u"file"_s << u"%1 jest plikiem, a nie folderem"_s;
    QTest::newRow("link to a folder") << u"link"_s << u"%1 jest dowiązaniem, a nie folderem"_s;
    QTest::newRow("folder of another user") << u"foreign"_s << u"folder %1 należy do innego użytkownika (uid 65534)"_s;
    QTest::newRow("socket's place taken") << u"socket"_s << u"nie można utworzyć gniazda %2"_s;
}

void TestCommandChannel::plantedSocketFolderIsNamed()
{
    QFETCH(QString, planted);
    QFETCH(QString, said);
    const QString folder = SocketFolder();
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    // The folder is cleared before planting and again on exit, whichever check fails, so nothing
    // planted reaches the next row or test.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    });
    QTemporaryDir elsewhere;
    if (planted == u"file"_s) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (planted == u"link"_s) {
        QVERIFY(QFile::link(elsewhere.path(), folder));
    } else if (planted == u"foreign"_s) {
        if (::geteuid() != 0)
            QSKIP("Only root can plant a folder of another user.");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    } else {
        // Makes a non-empty folder at the socket's own path. The folder itself passes its checks,
        // but the socket cannot be created.
        const QString socket = TCommandServer::ServerName(dir.path());
        QVERIFY(QDir().mkpath(socket + u"/taken"_s));
    }
    const QString socketName = planted == u"socket"_s ? TCommandServer::ServerName(dir.path()) : QString();
    const QString expected = said.arg(folder, socketName);

    TCommandServer server(dir.path());
    QVERIFY(!server.Listen());
    // Listen fails with a problem text made of a fixed prefix followed by the expected reason.
    QVERIFY2(server.Problem().startsWith(u"Kanał poleceń programu jest wyłączony: "_s + expected),
        qPrintable(server.Problem()));
    // For a bad folder, the problem is also published through ChannelProblem and ends by asking
    // the user to remove the folder; the taken-socket row skips these checks.
    if (planted != u"socket"_s) {
        QCOMPARE(TCommandServer::ChannelProblem(), server.Problem());
        QVERIFY(server.Problem().endsWith(u"Proszę usunąć %1; program utworzy go ponownie."_s.arg(folder)));
        // The command line says it too, instead of going on as if no program ran.
        TClient client(dir.path(), u"backup"_s, 5);
        client.waitServing();
        // The client returns no code, as when no program runs, but its only line is the server's
        // problem text.
        QCOMPARE(client.code(), std::nullopt);
        QCOMPARE(client.lines(), QStringList {server.Problem()});
    }
}

QTEST_GUILESS_MAIN(TestCommandChannel)
#include "TestCommandChannel.moc"
