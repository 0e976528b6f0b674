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
    /// The Param row written last by the set-up: a database without it (or
    /// with a lower version) was cut short and is finished at the next start.
    static QString completionSymbol() { return QStringLiteral("SchemaVer"); }
    /// Raised whenever the script changes, so existing databases get it at the next start.
    static int schemaVersion() { return 5; }

    /// A database's name in backticks; TError for a name that is not plain
    /// letters, digits, "_" and "$" (such a name came from outside).
    static QString QuotedName(const QString& name);
    /// Whether the server has a database of that name.
    static bool HasSchema(TMyConnection& connection, const QString& name);

    /// Creates the system tables unless they are known to be complete (on the
    /// program's own data folder: a mark written after them and a flush to
    /// disk; on a server: mysql.proc). Returns true when it ran the script.
    static bool ensureSystemTables(TMyConnection& connection, const TLogFN& log = {});
    /// Creates the database and runs the set-up script in it unless its Param
    /// holds the completion mark (written last); then selects it. A database
    /// cut short is finished by running the script again. A set-up that fails
    /// part-way drops a database it created, so the next start tries afresh.
    /// Returns true when it ran the script.
    static bool ensureDatabase(TMyConnection& connection, const QString& name, const TLogFN& log = {});
    /// Runs the set-up script in the connection's current database.
    static void runSchema(TMyConnection& connection);
    /// Takes the completion mark away, so that the next start runs the set-up
    /// script again: before a step that would leave what the script makes
    /// (the day sums of Work) wrong if it were cut short.
    static void markUnfinished(TMyConnection& connection);
    /// Writes the completion mark of the current version.
    static void markComplete(TMyConnection& connection);
    /// After tables were made again by a script (a restore, fresh data): the
    /// set-up script gives them back their triggers, what a newer version adds
    /// and the day sums counted afresh. The completion mark is raised only over
    /// a copy that had one: one without it is finished again at the next start,
    /// as a database cut short is.
    static void refreshRestored(TMyConnection& connection);
};
