#include "common/TCommandChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#ifdef Q_OS_UNIX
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
// The folder of the sockets: made by this user, 0700, not a link. Anything
// else (a folder planted by someone else in /tmp) is refused.
QString PrivateSocketFolder()
{
    const QString folder = QDir::tempPath() + u"/brenviks-"_s + QString::number(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return {};
    return folder;
}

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

QString DataDirKey(const QString& dataDir)
{
    QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataDir).absolutePath());
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

TCommandServer* s_current = nullptr;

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
    const QString folder = PrivateSocketFolder();
    if (folder.isEmpty())
        return {};
    return folder + u"/"_s + DataDirKey(dataDir);
#else
    return u"brenviks-"_s + DataDirKey(dataDir);
#endif
}

bool TCommandServer::Listen()
{
    if (m_server && m_server->isListening())
        return true;
    if (m_name.isEmpty())
        return false;
    {
        // A socket file left by a program that ended without closing it is
        // taken over; a live program keeps its own.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TCommandServer::OnNewConnection);
    if (!m_server->listen(m_name)) {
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
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifdef Q_OS_UNIX
        if (!PeerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
#endif
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void TCommandServer::OnReadyRead(QLocalSocket* socket)
{
    if (socket->property("brenviksBusy").toBool())
        return;
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequestBytes)
            socket->abort();
        return;
    }
    socket->setProperty("brenviksBusy", true);
    const QJsonDocument doc = QJsonDocument::fromJson(socket->readLine(MaxRequestBytes));
    QStringList request;
    for (const QJsonValue& value : doc.array())
        request << value.toString();
    // Run outside the socket's signal: a long command processes events itself.
    QPointer<QLocalSocket> guard(socket);
    QTimer::singleShot(0, this, [this, guard, request] {
        if (guard)
            Execute(guard, request);
    });
}

void TCommandServer::Execute(QLocalSocket* socket, const QStringList& request)
{
    QPointer<QLocalSocket> guard(socket);
    const auto out = [guard](const QString& line) {
        if (guard && guard->state() == QLocalSocket::ConnectedState)
            SendJson(guard, QJsonObject {{u"out"_s, line}});
    };
    int code = 2;
    const auto handler = request.isEmpty() ? m_handlers.end() : m_handlers.find(request.first());
    if (handler == m_handlers.end()) {
        out(u"Działający program nie zna polecenia \"%1\"."_s.arg(request.value(0)));
    } else {
        try {
            code = handler->second(request.mid(1), out);
        } catch (const std::exception& e) {
            out(QString::fromUtf8(e.what()));
            code = 1;
        }
    }
    if (guard && guard->state() == QLocalSocket::ConnectedState) {
        SendJson(guard, QJsonObject {{u"exit"_s, code}});
        guard->disconnectFromServer();
    }
}

std::optional<int> RunInRunningProgram(const QString& dataDir, const QString& command, const QStringList& args,
    const std::function<void(const QString&)>& out)
{
    const QString name = TCommandServer::ServerName(dataDir);
    if (name.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(2000))
        return std::nullopt;

    QJsonArray request {command};
    for (const QString& arg : args)
        request.append(arg);
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(5000);

    // A long command may be silent for a while: wait as long as the program
    // keeps the connection open.
    for (;;) {
        while (socket.canReadLine()) {
            const QJsonObject message = QJsonDocument::fromJson(socket.readLine()).object();
            if (message.contains(u"exit"_s))
                return message.value(u"exit"_s).toInt(1);
            if (out)
                out(message.value(u"out"_s).toString());
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(1000);
    }
    if (out)
        out(u"Połączenie z działającym programem zostało przerwane przed końcem polecenia."_s);
    return 1;
}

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
