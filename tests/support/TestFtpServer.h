#pragma once

#include "admin/TFtpTransfer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

/// A real FTP server (python3-pyftpdlib) on 127.0.0.1 with one user whose
/// home is a temporary folder; stopped when the object goes.
class TestFtpServer
{
public:
    /// bytesPerSecond > 0 slows the data connections down (for stopping midway).
    explicit TestFtpServer(int bytesPerSecond = 0);
    /// A server whose data connections move their first 64 KiB and then stall,
    /// open and silent.
    static std::unique_ptr<TestFtpServer> Stalling();
    ~TestFtpServer();

    bool isRunning() const { return m_port > 0; }
    /// Settings that reach the server, with the folder "kopie" (created).
    TFtpSettings settings() const;
    /// The server's folder of `settings()` on disk.
    QString folder() const;

private:
    explicit TestFtpServer(const QString& mode);

    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};
