/*
 * Runs the test FTP server script with the system python3 on a temporary root that holds a kopie
 * folder. It passes the user, the password and an optional mode, and takes the listening port from
 * the script's first line of output. settings and folder point clients and tests at that same
 * kopie folder.
 */
#include "TestFtpServer.h"

#include <QDir>

using namespace Qt::StringLiterals;

TestFtpServer::TestFtpServer(int bytesPerSecond)
    : TestFtpServer(bytesPerSecond > 0 ? QString::number(bytesPerSecond) : QString())
{ }

std::unique_ptr<TestFtpServer> TestFtpServer::Stalling()
{
    return std::unique_ptr<TestFtpServer>(new TestFtpServer(u"stall"_s));
}

TestFtpServer::TestFtpServer(const QString& mode)
{
    QDir(m_root.path()).mkpath(u"kopie"_s);
    QStringList args {QStringLiteral(BRENVIK_SOURCE_DIR) + u"/tests/support/ftp_server.py"_s, m_root.path(),
        u"kopiarz"_s, u"Tajne hasło"_s};
    if (!mode.isEmpty())
        args << mode;
    // The system's interpreter: the package's module lives there.
    m_process.start(u"/usr/bin/python3"_s, args);
    if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(15000))
        m_port = m_process.readLine().trimmed().toInt();
}

TestFtpServer::~TestFtpServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

TFtpSettings TestFtpServer::settings() const
{
    TFtpSettings s;
    s.host = u"127.0.0.1"_s;
    s.port = QString::number(m_port);
    s.user = u"kopiarz"_s;
    s.password = u"Tajne hasło"_s;
    s.dir = u"kopie"_s;
    return s;
}

QString TestFtpServer::folder() const
{
    return m_root.filePath(u"kopie"_s);
}
