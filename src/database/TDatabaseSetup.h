#pragma once

#include "common/TLogFN.h"

#include <QString>

class TMyConnection;

/// Makes a data folder or a server ready for the program: the server's own
/// system tables (a brand-new embedded data folder has none, and stored
/// routines need them) and the program's database with its tables and routines.
class TDatabaseSetup
{
public:
    static QString databaseName() { return QStringLiteral("BrenvikS"); }
    /// The installed server's bootstrap script for the system tables.
    static QString systemTablesScript();
    /// The program's own set-up script (tables, report tables, routines).
    static QString schemaScript();

    /// Creates the system tables when the "mysql" database lacks them.
    /// Returns true when it had to create them.
    static bool ensureSystemTables(TMyConnection& connection, const TLogFN& log = {});
    /// Creates the database and runs the set-up script in it when the database
    /// does not exist yet (or exists without tables); then selects it. A set-up
    /// that fails part-way drops the half-made database again, so the next start
    /// tries afresh. Returns true when it created the database.
    static bool ensureDatabase(TMyConnection& connection, const QString& name, const TLogFN& log = {});
    /// Runs the set-up script in the connection's current database.
    static void runSchema(TMyConnection& connection);
};
