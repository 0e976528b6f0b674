#include "common/TCommandChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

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
    QThread* thread = QThread::create([&] {
        result.code = RunInRunningProgram(dataDir, command, args, [&](const QString& line) { result.lines << line; });
    });
    thread->start();
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete thread;
    return result;
}

} // namespace

class TestCommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void noProgramGivesNothing();
    void commandRunsInTheProgram();
    void unknownCommandAndFailureExitNonZero();
    void nameFollowsTheCanonicalFolder();
    void socketFolderIsPrivate();
    void secondProgramLeavesTheFirstListening();

private:
    QTemporaryDir dir;
};

void TestCommandChannel::noProgramGivesNothing()
{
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
    server.Register(u"backup"_s, [&](const QStringList& args, const std::function<void(const QString&)>& out) {
        received = args;
        out(u"Postęp 50%"_s);
        out(u"wiersz\nz nową linią"_s);
        return 7;
    });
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
    QVERIFY(!second.Listen());
    QCOMPARE(RunClient(dir.path(), u"ping"_s, {}).code, std::optional<int>(0));
}

QTEST_GUILESS_MAIN(TestCommandChannel)
#include "TestCommandChannel.moc"
