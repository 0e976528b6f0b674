/*
 * Carries a command from a command-line process into the program that has the data folder open,
 * over a local socket named from a hash of that folder's path. On the server side Listen claims
 * the name, taking over a stale socket but not a live one. OnNewConnection accepts same-user
 * peers, and OnReadyRead reads one JSON line per connection and defers it with a zero timer.
 * Execute then runs the registered handler under a TExclusiveOperation, streaming {"out"} lines
 * and ending with {"exit"}, or answers only {"busy"}. RunInRunningProgram is the client: it sends
 * the line, relays the output and reconnects every half second while the answer is busy, all
 * within one deadline.
 */
#include "common/TCommandChannel.h"

#include "common/Errors.h"
#include "common/TExclusiveOperation.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A request line longer than this is not ours.
constexpr qint64 MaxRequestBytes = 64 * 1024;

#ifdef Q_OS_UNIX
// Result of checking the socket folder; the path is filled even when the folder is refused, so the
// refusal can name it.
struct TSocketFolder
{
    QString path;
    /// Why the folder cannot hold the sockets (Polish); empty when it can.
    QString problem;
};

QString NativeName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The folder of the sockets: made by this user, 0700, not a link. Anything
// else (a folder planted by someone else in /tmp) is refused, and the refusal
// says what is wrong, so that nobody takes a switched-off channel for a
// program that is not running.
TSocketFolder PrivateSocketFolder()
{
    // One folder per user id under the temporary folder, so two users never share one; uid 1000
    // gives <temp>/brenviks-1000.
    const QString folder = QDir::tempPath() + u"/brenviks-"_s + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    const auto refuse = [&folder](const QString& what) { return TSocketFolder {folder, what}; };
    // An existing folder (EEXIST) is not accepted as it stands: the lstat checks below decide.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(
            u"nie można utworzyć folderu %1 (%2)"_s.arg(NativeName(folder), QString::fromLocal8Bit(::strerror(errno))));
    struct stat st
    {
    };
    // lstat rather than stat, so a symbolic link in the folder's place is seen as a link instead
    // of being followed.
    if (::lstat(path.constData(), &st) != 0)
        return refuse(
            u"nie można odczytać folderu %1 (%2)"_s.arg(NativeName(folder), QString::fromLocal8Bit(::strerror(errno))));
    if (S_ISLNK(st.st_mode))
        return refuse(u"%1 jest dowiązaniem, a nie folderem"_s.arg(NativeName(folder)));
    if (!S_ISDIR(st.st_mode))
        return refuse(u"%1 jest plikiem, a nie folderem"_s.arg(NativeName(folder)));
    if (st.st_uid != ::getuid())
        return refuse(u"folder %1 należy do innego użytkownika (uid %2), a nie do użytkownika programu (uid %3)"_s
                          .arg(NativeName(folder))
                          .arg(st.st_uid)
                          .arg(::getuid()));
    // Group and other bits are taken away: mode 0755 gives 0755 & 0077 = 055, so chmod sets 0700;
    // if that fails the old mode is shown as three octal digits.
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return refuse(u"nie można odebrać innym użytkownikom praw do folderu %1 (prawa %2)"_s.arg(NativeName(folder))
                          .arg(st.st_mode & 0777, 3, 8, QChar(u'0')));
    return {folder, {}};
}

QString ChannelOffText(const TSocketFolder& folder)
{
    return u"Kanał poleceń programu jest wyłączony: %1. Proszę usunąć %2; program utworzy go ponownie."_s.arg(
        folder.problem, NativeName(folder.path));
}

// A getsockopt failure counts as another user, so the peer is refused rather than served.
bool PeerIsSameUser(QLocalSocket* socket)
{
#ifdef SO_PEERCRED
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true; // the folder's mode already keeps other users out
#endif
}
#endif

// The canonical path makes two spellings of one folder give one socket; a folder that does not
// exist has none and falls back to the cleaned absolute path. The key is the first 24 hex digits
// of the SHA-256 of the UTF-8 path.
QString DataDirKey(const QString& dataDir)
{
    QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataDir).absolutePath());
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// Set by a successful Listen(); the destructor clears it only while it still points at that
// server.
TCommandServer* s_current = nullptr;

// One compact JSON object per line, ended by '\n', because the client reads with readLine.
void SendJson(QLocalSocket* socket, const QJsonObject& object)
{
    socket->write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    socket->flush();
}

} // namespace

TCommandServer::TCommandServer(const QString& dataDir, QObject* parent)
    : QObject(parent)
    , m_name(ServerName(dataDir))
{ }

TCommandServer::~TCommandServer()
{
    if (s_current == this)
        s_current = nullptr;
}

TCommandServer* TCommandServer::Current()
{
    return s_current;
}

QString TCommandServer::ServerName(const QString& dataDir)
{
#ifdef Q_OS_UNIX
    // Each call checks the folder again and may create it or tighten its mode, so the client
    // prepares the same folder as the server.
    const TSocketFolder folder = PrivateSocketFolder();
    if (!folder.problem.isEmpty())
        return {};
    return folder.path + u"/"_s + DataDirKey(dataDir);
#else
    return u"brenviks-"_s + DataDirKey(dataDir);
#endif
}

QString TCommandServer::ChannelProblem()
{
#ifdef Q_OS_UNIX
    const TSocketFolder folder = PrivateSocketFolder();
    return folder.problem.isEmpty() ? QString() : ChannelOffText(folder);
#else
    return {};
#endif
}

bool TCommandServer::Listen()
{
    if (m_server && m_server->isListening())
        return true;
    // Cleared first, so a false return for another live program leaves Problem() empty.
    m_problem.clear();
    if (m_name.isEmpty()) {
        m_problem = ChannelProblem();
        return false;
    }
    {
        // A socket file left by a program that ended without closing it is
        // taken over; a live program keeps its own.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        // A connection within 500 ms means a live program owns the name; its socket is left alone.
        if (probe.waitForConnected(500))
            return false;
    }
    // Only with nobody answering is a leftover socket removed, so that listen() can take the name.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TCommandServer::OnNewConnection);
    if (!m_server->listen(m_name)) {
        m_problem = u"Kanał poleceń programu jest wyłączony: nie można utworzyć gniazda %1 (%2). Proszę usunąć to, "
                    "co zajmuje jego miejsce."_s.arg(QDir::toNativeSeparators(m_name), m_server->errorString());
        // The failed server is dropped, so m_server stays null and a later Listen() starts afresh.
        delete m_server;
        m_server = nullptr;
        return false;
    }
    s_current = this;
    return true;
}

bool TCommandServer::IsListening() const
{
    return m_server && m_server->isListening();
}

void TCommandServer::Register(const QString& command, THandler handler)
{
    m_handlers[command] = std::move(handler);
}

void TCommandServer::OnNewConnection()
{
    // Several connections may be queued by one signal, so all of them are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifdef Q_OS_UNIX
        if (!PeerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
#endif
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes that came before readyRead was connected would not raise it again, so they are
        // handled now.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TCommandServer::OnReadyRead(QLocalSocket* socket)
{
    // Once its request line is taken, a socket ignores later data: one command per connection.
    if (socket->property("brenviksBusy").toBool())
        return;
    // Nothing is read until a whole line is there; more than MaxRequestBytes with no newline ends
    // the connection.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    socket->setProperty("brenviksBusy", true);
    // Bad JSON or a non-array gives an empty request, which Execute answers as unknown with exit
    // 2; a non-string element becomes an empty string.
    const QJsonDocument doc = QJsonDocument::fromJson(socket->readLine(MaxRequestBytes));
    QStringList request;
    for (const QJsonValue& value : doc.array())
        request << value.toString();
    // Run outside the socket's signal: a long command processes events itself.
    QPointer<QLocalSocket> guard(socket);
    // The QPointer turns null if the socket is deleted before the timer fires, and the request is
    // then dropped.
    QTimer::singleShot(0, this, [this, guard, request] {
        if (guard)
            Execute(guard, request);
    });
}

void TCommandServer::Execute(QLocalSocket* socket, const QStringList& request)
{
    QPointer<QLocalSocket> guard(socket);
    // Both writers check the socket still exists and is connected, so a client that hangs up
    // leaves the handler running with its output discarded.
    const auto out = [guard](const QString& line) {
        if (guard && guard->state() == QLocalSocket::ConnectedState)
            SendJson(guard, QJsonObject {{u"out"_s, line}});
    };
    const auto finish = [guard](const QJsonObject& last) {
        if (guard && guard->state() == QLocalSocket::ConnectedState) {
            SendJson(guard, last);
            guard->disconnectFromServer();
        }
    };
    // An empty request counts as an unknown command, shown below with an empty name.
    const auto handler = request.isEmpty() ? m_handlers.end() : m_handlers.find(request.first());
    if (handler == m_handlers.end()) {
        out(u"Działający program nie zna polecenia \"%1\"."_s.arg(request.value(0)));
        finish(QJsonObject {{u"exit"_s, 2}});
        return;
    }
    // This may run from the event processing of another operation (a restore's
    // progress): the command would then run in its middle. The client asks again.
    if (TExclusiveOperation::IsBusy()) {
        // Only the busy line is sent and the connection closed; the handler does not run.
        finish(QJsonObject {{u"busy"_s, TExclusiveOperation::Running()}});
        return;
    }
    int code = 1;
    try {
        const TExclusiveOperation operation(u"polecenie „%1” z wiersza poleceń"_s.arg(request.first()));
        // The guard lasts exactly for the handler call and is gone before the exit line is sent; a
        // throw leaves the code at 1.
        code = handler->second(request.mid(1), out);
    } catch (const TError& e) {
        out(e.message());
        if (!e.footer().isEmpty())
            out(e.footer());
    } catch (const std::exception& e) {
        out(QString::fromUtf8(e.what()));
    }
    finish(QJsonObject {{u"exit"_s, code}});
}

int CommandTimeoutSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(CommandTimeoutVariable, &ok);
    // Unset, non-numeric, zero or negative gives the default: "90" gives 90, "0" or "abc" gives
    // 3600.
    return ok && seconds > 0 ? seconds : DefaultCommandTimeoutSeconds;
}

std::optional<int> RunInRunningProgram(const QString& dataDir, const QString& command, const QStringList& args,
    const std::function<void(const QString&)>& out, int timeoutSeconds)
{
    const auto say = [&out](const QString& line) {
        if (out)
            out(line);
    };
    const QString name = TCommandServer::ServerName(dataDir);
    // An empty name means an unusable socket folder, not a missing program.
    if (name.isEmpty()) {
        // Said here, a program that is running after all is not taken for a missing one.
        say(TCommandServer::ChannelProblem());
        return std::nullopt;
    }
    if (timeoutSeconds <= 0)
        timeoutSeconds = CommandTimeoutSeconds();
    // One deadline covers the whole call, busy retries included.
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    QJsonArray request {command};
    for (const QString& arg : args)
        request.append(arg);
    // Command "a" with args "b" and "c" becomes the line ["a","b","c"] and '\n'.
    const QByteArray requestLine = QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';

    QString busyWith;
    // A failed first connect means no program (nullopt); a failed reconnect after a busy answer
    // means the program went away (1).
    bool answered = false;
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000)) {
            if (!answered)
                return std::nullopt;
            say(u"Połączenie z działającym programem zostało przerwane przed końcem polecenia."_s);
            return 1;
        }
        answered = true;
#ifdef Q_OS_UNIX
        // The password of a backup goes to the user's own program only.
        if (!PeerIsSameUser(&socket)) {
            say(u"Gniazdo %1 należy do programu innego użytkownika; polecenia nie wysłano."_s.arg(
                QDir::toNativeSeparators(name)));
            return 1;
        }
#endif
        socket.write(requestLine);
        socket.waitForBytesWritten(5000);

        // A long command may be silent for a while: wait as long as the program
        // keeps the connection open, up to the time limit.
        std::optional<int> exitCode;
        bool busy = false;
        while (!exitCode && !busy) {
            // Whole lines are read until one carries exit or busy; every other line is output for
            // say.
            while (socket.canReadLine()) {
                const QJsonObject message = QJsonDocument::fromJson(socket.readLine()).object();
                if (message.contains(u"exit"_s)) {
                    // An exit value that is not a number counts as 1.
                    exitCode = message.value(u"exit"_s).toInt(1);
                    break;
                }
                if (message.contains(u"busy"_s)) {
                    // The waiting notice is given once; later busy answers only update what runs,
                    // for the final message.
                    if (busyWith.isEmpty())
                        say(u"Program Brenvik S wykonuje teraz inną operację (%1); polecenie czeka na jej "
                            "zakończenie."_s.arg(message.value(u"busy"_s).toString()));
                    busyWith = message.value(u"busy"_s).toString();
                    busy = true;
                    break;
                }
                say(message.value(u"out"_s).toString());
            }
            if (exitCode || busy)
                break;
            // Closed with nothing left to read: the program ended the connection without an exit
            // line.
            if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
                say(u"Połączenie z działającym programem zostało przerwane przed końcem polecenia."_s);
                return 1;
            }
            if (deadline.hasExpired()) {
                say(u"Działający program Brenvik S nie zakończył polecenia w ciągu %1 s; przestano czekać. "
                    "Wynik polecenia jest nieznany (program może je jeszcze kończyć)."_s.arg(timeoutSeconds));
                return 1;
            }
            // Waits in slices of 1 ms to 1 s, so the deadline is checked at least every second;
            // 300 ms left gives a 300 ms wait.
            socket.waitForReadyRead(int(std::min<qint64>(1000, std::max<qint64>(1, deadline.remainingTime()))));
        }
        if (exitCode)
            return exitCode;
        // Busy: ask again a moment later, while there is time.
        if (deadline.remainingTime() < 1000) {
            say(u"Program Brenvik S przez %1 s wykonywał inną operację (%2) i nie przyjął polecenia. Polecenia nie "
                "wykonano."_s.arg(timeoutSeconds)
                    .arg(busyWith));
            return 1;
        }
        // After half a second the loop opens a fresh connection and sends the request again.
        QThread::msleep(500);
    }
}

// Connects and aborts only: the server sees a connection that never sends a line, so no command
// runs.
bool IsProgramRunning(const QString& dataDir)
{
    const QString name = TCommandServer::ServerName(dataDir);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool running = socket.waitForConnected(2000);
    socket.abort();
    return running;
}
