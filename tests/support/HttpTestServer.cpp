/*
 * Runs a real HTTP server, a python3 script started on a temporary folder, for one test's
 * lifetime. The constructor starts the script and reads the port from the first line it prints,
 * throwing TError if any step fails. address and redirect build URLs on that port, while put and
 * remove change the files the server hands out. The destructor kills the process.
 */
#include "HttpTestServer.h"

#include "common/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

HttpTestServer::HttpTestServer()
{
    // An empty path would serve (and let tests empty) the current folder.
    if (!m_dir.isValid())
        throw TError(QStringLiteral("no temporary folder for the test web server: ") + m_dir.errorString());
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({QStringLiteral(BRENVIK_SOURCE_DIR "/tests/support/http_test_server.py"), m_dir.path()});
    m_process.start();
    if (!m_process.waitForStarted(10000))
        throw TError(QStringLiteral("python3 did not start: ") + m_process.errorString());
    // Each wait allows up to 15 s. The loop ends only when a whole line has arrived, since the
    // port must be the first line the script prints.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000))
            throw TError(QStringLiteral("the test web server did not report its port"));
    }
    // A line that is not a number converts to 0, which the next check rejects.
    m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
    if (m_port <= 0)
        throw TError(QStringLiteral("the test web server reported no port"));
}

HttpTestServer::~HttpTestServer()
{
    // The process is killed, not asked to stop. The temporary folder, the first member declared,
    // is destroyed after the process and removed with its contents.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString HttpTestServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString HttpTestServer::redirect(const QString& target) const
{
    return address() + QStringLiteral("redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(target));
}

void HttpTestServer::put(const QString& relativePath, const QByteArray& content)
{
    const QString path = QDir(m_dir.path()).filePath(relativePath);
    // Creates any missing parent folders, for example "cut/a" for "cut/a/setup.deb".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw TError(QStringLiteral("cannot write ") + path);
}

void HttpTestServer::remove(const QString& relativePath)
{
    // The result is ignored; removing a file that does not exist does nothing.
    QFile::remove(QDir(m_dir.path()).filePath(relativePath));
}
