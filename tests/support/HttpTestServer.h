#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// A real web server on 127.0.0.1 serving a temporary folder (python3's
/// http.server), for one test. The same folder below "cut/" sends only half
/// of an installer (".deb", ".exe") and closes, as a broken download; below
/// "trickle/" it sends three bytes a second, as a server that stalls; and
/// redirect() gives an address that redirects elsewhere. Stopped when the object goes.
class HttpTestServer
{
public:
    /// Starts the server; throws TError when it does not come up.
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// "http://127.0.0.1:port/"
    QString address() const;
    QString folder() const { return m_dir.path(); }
    /// An address of this server that answers with a redirect to `target`.
    QString redirect(const QString& target) const;
    /// Writes a file below the folder (sub-folders made as needed).
    void put(const QString& relativePath, const QByteArray& content);
    void remove(const QString& relativePath);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
