#pragma once

#include "database/TMyConnection.h"
#include "database/TMyHelper.h"

#include <QString>

#include <memory>

/// A fresh database made by the program's own set-up script, for one test class.
///
/// Which server it lives on comes from the environment: BRENVIK_TEST_BACKEND=server
/// uses the MariaDB server named by BRENVIK_TEST_SERVER=host:port:user:password
/// (and fails without it); anything else uses the embedded server, started once
/// per test process in a temporary folder. The database is dropped when the
/// object goes.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static bool isServerBackend();
    /// Settings for a new connection to the test server (no database selected).
    static TConnectionSettings connectionSettings();
    /// Starts the library for this process (embedded server or client only).
    static void startServer();
    /// The working folder of the embedded server; empty for the server backend.
    static QString embeddedWorkDir();

    const QString& name() const { return m_name; }
    TMyConnection& connection() { return *m_connection; }
    TMyHelper& my() { return *m_my; }
    /// A second connection to the same database.
    std::unique_ptr<TMyConnection> connect() const;

    /// Empties the six tables of the program so the next test starts clean.
    void emptyTables();

private:
    QString m_name;
    std::unique_ptr<TMyConnection> m_connection;
    std::unique_ptr<TMyHelper> m_my;
};
