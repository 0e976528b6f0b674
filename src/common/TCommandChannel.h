#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QLocalServer;
class QLocalSocket;

/// Lets a command started from the command line (for example a nightly backup)
/// run inside the program that already has the data folder open: the embedded
/// database can be open in one process only.
///
/// The channel is a local socket whose name is derived from the canonical path
/// of the data folder. On Unix the socket lies in a folder that only the user
/// can enter (created with mode 0700 and checked to be the user's own), the
/// socket itself is restricted to the user, and on Linux the server checks the
/// peer's user id as well; a client of another user is refused.
///
/// Protocol: the client sends one line, a JSON array [command, args...]; the
/// server answers with lines that are JSON objects, {"out": text} for every
/// line of output and {"exit": code} last, or only {"busy": what} when the
/// program is in the middle of another operation (TExclusiveOperation): a
/// command never runs inside another one. The command holds that guard while
/// it runs.
class TCommandServer : public QObject
{
    Q_OBJECT
public:
    /// Receives the arguments after the command and a sink for lines of output
    /// (shown by the client on standard error); returns the exit code.
    using THandler = std::function<int(const QStringList& args, const std::function<void(const QString&)>& out)>;

    explicit TCommandServer(const QString& dataDir, QObject* parent = nullptr);
    ~TCommandServer() override;

    /// Starts listening. Returns false (and leaves the other program's socket
    /// alone) when another live program already listens on this data folder, or
    /// when the private socket folder cannot be made safe or the socket made;
    /// Problem() then says what is wrong and where.
    bool Listen();
    bool IsListening() const;
    /// Why the last Listen() could not listen (Polish); empty when it listens or
    /// another program listens on the folder.
    const QString& Problem() const { return m_problem; }

    /// A later registration of the same command replaces the earlier one.
    void Register(const QString& command, THandler handler);

    /// The socket's name (a full path on Unix) for a data folder; empty when
    /// the private socket folder is unusable (ChannelProblem() says why).
    static QString ServerName(const QString& dataDir);
    /// What makes the private socket folder unusable (a file, a link or a
    /// folder of another user planted in its place), as a Polish sentence that
    /// names it; empty when the channel can work.
    static QString ChannelProblem();

    /// The server this process listens with (the running program starts it
    /// once the database is open), so that any window can register its
    /// commands; nullptr when none listens.
    static TCommandServer* Current();

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Execute(QLocalSocket* socket, const QStringList& request);

    QString m_name;
    QString m_problem;
    QLocalServer* m_server = nullptr;
    std::map<QString, THandler> m_handlers;
};

/// The environment variable that sets the command-line side's time limit in
/// seconds (for the system's scheduler); DefaultCommandTimeoutSeconds without it.
inline constexpr const char* CommandTimeoutVariable = "BRENVIK_COMMAND_TIMEOUT";
inline constexpr int DefaultCommandTimeoutSeconds = 3600;
/// The limit from CommandTimeoutVariable, or the default.
int CommandTimeoutSeconds();

/// Runs a command in the program running on dataDir, passing every line of its
/// output to `out`. Returns std::nullopt when no program runs on that folder
/// (when the socket folder is unusable, `out` is told why first); otherwise the
/// command's exit code: 1 with a message on `out` when the connection broke
/// before the command ended or the time limit passed, 2 for a command the
/// program does not know. While the program is busy with another operation the
/// command is offered again every half second within the limit.
/// timeoutSeconds <= 0: CommandTimeoutSeconds().
std::optional<int> RunInRunningProgram(const QString& dataDir, const QString& command, const QStringList& args,
    const std::function<void(const QString&)>& out, int timeoutSeconds = 0);

/// True when a program listens on dataDir's channel (nothing is run there).
bool IsProgramRunning(const QString& dataDir);
