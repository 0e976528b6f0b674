#include "database/TDatabaseSetup.h"

#include "common/Errors.h"
#include "database/TDataFolder.h"
#include "database/TEmbeddedServer.h"
#include "database/TInnoDbCheckpoint.h"
#include "database/TMyConnection.h"
#include "database/TSqlScriptRunner.h"

#include <QFile>
#include <QRegularExpression>

namespace {

bool hasTable(TMyConnection& connection, const QString& schema, const QString& table)
{
    const TExecResult r = connection.execute(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = :s AND TABLE_NAME = :t"),
        {{QStringLiteral("s"), schema}, {QStringLiteral("t"), table}});
    return r.first().value(0, 0).toLongLong() > 0;
}

// The embedded server's own data folder, when the connection goes to it.
TDataFolder* localFolder(const TMyConnection& connection)
{
    return connection.isEmbedded() && TEmbeddedServer::hasLocalServer() ? TEmbeddedServer::dataFolder() : nullptr;
}

bool isComplete(TMyConnection& connection, const QString& name)
{
    if (!hasTable(connection, name, QStringLiteral("Param")))
        return false;
    const TExecResult r
        = connection.execute(QStringLiteral("SELECT Flo FROM %1.Param WHERE Symbol = :s").arg(u'`' + name + u'`'),
            {{QStringLiteral("s"), TDatabaseSetup::completionSymbol()}});
    return !r.first().isEmpty() && r.first().value(0, 0).toInt() >= TDatabaseSetup::schemaVersion();
}

} // namespace

QString TDatabaseSetup::systemTablesScript()
{
    return QStringLiteral("/usr/share/mysql/mysql_system_tables.sql");
}

QString TDatabaseSetup::schemaScript()
{
    QFile file(QStringLiteral(":/sql/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Brak skryptu tworzenia bazy danych w programie."));
    return QString::fromUtf8(file.readAll());
}

bool TDatabaseSetup::ensureSystemTables(TMyConnection& connection, const TLogFN& log)
{
    TDataFolder* folder = localFolder(connection);
    // On our own data folder a mark written last tells a complete set from one
    // cut short (the script creates mysql.proc early and goes on after it);
    // the script may run again over what is there.
    const bool complete
        = folder ? folder->HasSystemTables() : hasTable(connection, QStringLiteral("mysql"), QStringLiteral("proc"));
    if (complete) {
        if (folder && !folder->IsCreated() && TInnoDbCheckpoint::Run(connection))
            folder->MarkCreated();
        return false;
    }
    const QString script = systemTablesScript();
    if (!QFile::exists(script))
        throw TError(QStringLiteral("Brak skryptu tabel systemowych serwera bazy danych: %1").arg(script),
            QStringLiteral("Proszę zainstalować pakiet mariadb-server-core."));
    if (log)
        log(QStringLiteral("Tworzenie tabel systemowych serwera"));
    connection.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS mysql"));
    const QString previous = connection.settings().database;
    connection.selectDatabase(QStringLiteral("mysql"));
    TSqlScriptRunner(connection).runFile(script);
    if (!previous.isEmpty())
        connection.selectDatabase(previous);
    // Until this first flush the server could not recover the new folder; the
    // marks wait for it (without them the next start runs the script again).
    if (folder && TInnoDbCheckpoint::Run(connection)) {
        folder->MarkSystemTables();
        folder->MarkCreated();
    }
    return true;
}

QString TDatabaseSetup::QuotedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]+$"));
    if (!plain.match(name).hasMatch())
        throw TError(QStringLiteral("Nieprawidłowa nazwa bazy danych: %1").arg(name));
    return u'`' + name + u'`';
}

bool TDatabaseSetup::HasSchema(TMyConnection& connection, const QString& schema)
{
    const TExecResult r
        = connection.execute(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :s"),
            {{QStringLiteral("s"), schema}});
    return r.first().value(0, 0).toLongLong() > 0;
}

bool TDatabaseSetup::ensureDatabase(TMyConnection& connection, const QString& name, const TLogFN& log)
{
    const QString quoted = QuotedName(name);
    const bool existed = HasSchema(connection, name);
    if (existed && isComplete(connection, name)) {
        connection.selectDatabase(name);
        return false;
    }
    if (log)
        log(QStringLiteral("Tworzenie bazy danych %1").arg(name));
    if (!existed)
        connection.execute(
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET cp1250 COLLATE cp1250_polish_ci").arg(quoted));
    connection.selectDatabase(name);
    try {
        // Over a database cut short the script finishes what is missing:
        // tables only when missing, routines replaced.
        runSchema(connection);
        markComplete(connection);
    } catch (...) {
        if (!existed) {
            try {
                connection.execute(QStringLiteral("DROP DATABASE %1").arg(quoted));
            } catch (const TError&) {
                // The set-up error below is the one that matters.
            }
        }
        throw;
    }
    TInnoDbCheckpoint::Run(connection);
    return true;
}

void TDatabaseSetup::runSchema(TMyConnection& connection)
{
    TSqlScriptRunner(connection).run(schemaScript());
}

void TDatabaseSetup::markUnfinished(TMyConnection& connection)
{
    connection.execute(
        QStringLiteral("DELETE FROM Param WHERE Symbol = :s"), {{QStringLiteral("s"), completionSymbol()}});
}

void TDatabaseSetup::markComplete(TMyConnection& connection)
{
    connection.execute(QStringLiteral("REPLACE INTO Param (Symbol, Flo, Str) VALUES (:s, :v, NULL)"),
        {{QStringLiteral("s"), completionSymbol()}, {QStringLiteral("v"), schemaVersion()}});
}

void TDatabaseSetup::refreshRestored(TMyConnection& connection)
{
    bool marked = false;
    try {
        const TExecResult r = connection.execute(QStringLiteral("SELECT COUNT(*) FROM Param WHERE Symbol = :s"),
            {{QStringLiteral("s"), completionSymbol()}});
        marked = r.first().value(0, 0).toLongLong() > 0;
    } catch (const TError&) {
        // No Param among the tables: the script makes it.
    }
    // Tables made again by a script lost their triggers and may be of an older
    // form: the set-up script puts back both and counts the day sums afresh.
    runSchema(connection);
    if (marked)
        markComplete(connection);
}
