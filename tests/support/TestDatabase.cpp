/*
 * Gives each test class its own database, on the embedded server or on an external server chosen
 * by environment variables. startServer starts the library once per process. On the embedded
 * server's first start it also creates the system tables through a bootstrap connection. Each
 * TestDatabase names its database from the process id and a process-wide counter, drops any
 * leftover of that name and creates it with the set-up script. It keeps a connection and a helper
 * on that database until its destructor drops the database.
 */
#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/TDatabaseSetup.h"
#include "database/TEmbeddedServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir* workDir()
{
    // Removed only once the embedded server has stopped, at the process's exit.
    static auto* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/brenviks-test-XXXXXX"));
    // An empty path would put the server's files into the current folder.
    if (!dir->isValid())
        throw TError(QStringLiteral("no temporary folder for the embedded server: ") + dir->errorString());
    return dir;
}

// Atomic, so simultaneous constructions still get distinct numbers; together with the process id
// this keeps names apart between test processes running at once.
std::atomic_int counter {0};

} // namespace

bool TestDatabase::isServerBackend()
{
    return qEnvironmentVariable("BRENVIK_TEST_BACKEND") == QStringLiteral("server");
}

TConnectionSettings TestDatabase::connectionSettings()
{
    TConnectionSettings settings;
    if (!isServerBackend())
        return settings;
    // The password may contain colons: fields after the third are joined back, so h:3306:u:a:b
    // gives the password a:b.
    const QStringList parts = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    if (parts.size() < 3)
        throw TError(QStringLiteral("BRENVIK_TEST_SERVER must be host:port:user[:password] for the server test run"));
    settings.kind = TConnectionSettings::Kind::Server;
    settings.host = parts.at(0);
    settings.port = parts.at(1).toUInt();
    settings.user = parts.at(2);
    settings.password = parts.size() > 3 ? parts.mid(3).join(u':') : QString();
    return settings;
}

QString TestDatabase::embeddedWorkDir()
{
    return isServerBackend() ? QString() : workDir()->path();
}

void TestDatabase::startServer()
{
    if (TEmbeddedServer::isStarted())
        return;
    if (isServerBackend()) {
        TEmbeddedServer::startClientOnly();
        return;
    }
    TEmbeddedServer::start(workDir()->path());
    // The server's threads must end before the libraries' static objects do, or
    // they use freed memory while the process exits.
    std::atexit([] {
        TEmbeddedServer::stop();
        workDir()->remove();
    });
    // Only the first embedded start gets past the isStarted check, so the system tables are
    // ensured once per process.
    TMyConnection bootstrap;
    bootstrap.open();
    TDatabaseSetup::ensureSystemTables(bootstrap);
}

TestDatabase::TestDatabase()
{
    startServer();
    m_name = QStringLiteral("brenviks_t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
    m_connection = std::make_unique<TMyConnection>(connectionSettings());
    m_connection->open();
    m_connection->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    TDatabaseSetup::ensureDatabase(*m_connection, m_name);
    m_my = std::make_unique<TMyHelper>(*m_connection);
}

TestDatabase::~TestDatabase()
{
    try {
        m_my.reset();
        if (m_connection && m_connection->isOpen())
            m_connection->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const TError& e) {
        // Reports instead of throwing, since an exception leaving a destructor would end the
        // process.
        std::fprintf(stderr, "could not drop test database: %s\n", e.what());
    }
}

std::unique_ptr<TMyConnection> TestDatabase::connect() const
{
    TConnectionSettings settings = connectionSettings();
    settings.database = m_name;
    auto connection = std::make_unique<TMyConnection>(settings);
    connection->open();
    return connection;
}

void TestDatabase::emptyTables()
{
    // Empties the tables one by one with TRUNCATE, which also resets their auto-increment
    // counters.
    for (const char* table : {"Work", "WorkDaySum", "Operation", "Product", "Worker", "Operator", "Param"})
        m_connection->execute(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(table)));
}
