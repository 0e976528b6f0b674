#include "database/TDatabaseSetup.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TSqlScriptRunner.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString quotedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]+$"));
    if (!plain.match(name).hasMatch())
        throw TError(QStringLiteral("Nieprawidłowa nazwa bazy danych: %1").arg(name));
    return u'`' + name + u'`';
}

bool hasTable(TMyConnection& connection, const QString& schema, const QString& table)
{
    const TExecResult r = connection.execute(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = :s AND TABLE_NAME = :t"),
        {{QStringLiteral("s"), schema}, {QStringLiteral("t"), table}});
    return r.first().value(0, 0).toLongLong() > 0;
}

bool hasSchema(TMyConnection& connection, const QString& schema)
{
    const TExecResult r
        = connection.execute(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :s"),
            {{QStringLiteral("s"), schema}});
    return r.first().value(0, 0).toLongLong() > 0;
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
    if (hasTable(connection, QStringLiteral("mysql"), QStringLiteral("proc")))
        return false;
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
    return true;
}

bool TDatabaseSetup::ensureDatabase(TMyConnection& connection, const QString& name, const TLogFN& log)
{
    const bool existed = hasSchema(connection, name);
    if (existed && hasTable(connection, name, QStringLiteral("Work"))) {
        connection.selectDatabase(name);
        return false;
    }
    if (log)
        log(QStringLiteral("Tworzenie bazy danych %1").arg(name));
    if (!existed)
        connection.execute(
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET cp1250 COLLATE cp1250_polish_ci").arg(quotedName(name)));
    connection.selectDatabase(name);
    try {
        runSchema(connection);
    } catch (...) {
        if (!existed) {
            try {
                connection.execute(QStringLiteral("DROP DATABASE %1").arg(quotedName(name)));
            } catch (const TError&) {
                // The set-up error below is the one that matters.
            }
        }
        throw;
    }
    return true;
}

void TDatabaseSetup::runSchema(TMyConnection& connection)
{
    TSqlScriptRunner(connection).run(schemaScript());
}
