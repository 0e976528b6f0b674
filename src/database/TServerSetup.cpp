/*
 * Prepares a MariaDB server for the program's database. It checks the server settings in
 * requireSettings and then hands creation to TDatabaseSetup::ensureDatabase. Database errors that
 * mean a missing right become a TError naming the account as the server matched it, with
 * LeastGrant's statement as the remedy. Every other error passes through unchanged.
 */
#include "database/TServerSetup.h"

#include "common/Errors.h"
#include "database/TDatabaseSetup.h"
#include "database/TDbError.h"
#include "database/TDbErrorCodes.h"
#include "database/TMyConnection.h"
#include "database/TResultSet.h"

namespace {

// Returns the first column of the first row as text, or an empty string when there is no result
// set or no row.
QString value(TMyConnection& connection, const QString& statement)
{
    const TExecResult result = connection.execute(statement);
    return !result.hasResultSet() || result.first().isEmpty() ? QString() : result.first().value(0, 0).toString();
}

} // namespace

QString TServerSetup::LeastGrant(const QString& database, const QString& user, const QString& host)
{
    // The arguments go in verbatim inside the backticks and quotes: ("shop", "app", "%") gives
    // "... ON `shop`.* TO 'app'@'%';".
    return QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, CREATE TEMPORARY TABLES, "
                          "LOCK TABLES, EXECUTE, CREATE ROUTINE, ALTER ROUTINE, TRIGGER ON `%1`.* TO '%2'@'%3';")
        .arg(database, user, host);
}

void TServerSetup::requireSettings(TMyConnection& connection)
{
    // Compared as text, so any value other than "1", including an empty one when no row came back,
    // throws and shows that value.
    const QString lowerCase = value(connection, QStringLiteral("SELECT @@lower_case_table_names"));
    if (lowerCase != QStringLiteral("1"))
        throw TError(QStringLiteral("Serwer bazy danych ma ustawienie lower_case_table_names = %1, a program "
                                    "potrzebuje 1 (nazwy tabel pisane różnie wielkimi literami).")
                         .arg(lowerCase),
            QStringLiteral("Ustawienie wpisuje się w konfiguracji serwera, w sekcji [mysqld]: "
                           "lower_case_table_names = 1. MariaDB przyjmuje je tylko przy zakładaniu nowego "
                           "serwera (przed utworzeniem jego baz)."));
    // A single row: column 0 is the binary-log flag, 1 is the trust flag for function creators, 2
    // is the account used in the message.
    const TExecResult binlog
        = connection.execute(QStringLiteral("SELECT @@log_bin, @@log_bin_trust_function_creators, CURRENT_USER()"));
    const TResultSet& row = binlog.first();
    const bool logBin = row.value(0, 0).toInt() == 1;
    const bool trusted = row.value(0, 1).toInt() == 1;
    // Function creation needs no further right when binary logging is off or creators are trusted.
    if (!logBin || trusted)
        return;
    // With binary logging only an account with SUPER may create functions.
    QString grants;
    const TExecResult shown = connection.execute(QStringLiteral("SHOW GRANTS"));
    // Joins the first column of every row of every result into one text, which is then searched
    // for plain substrings.
    for (const TResultSet& r : shown.results)
        for (qsizetype i = 0; i < r.rowCount(); ++i)
            grants += r.value(i, 0).toString() + u'\n';
    if (grants.contains(QStringLiteral("ALL PRIVILEGES ON *.*")) || grants.contains(QStringLiteral("SUPER")))
        return;
    throw TError(QStringLiteral("Serwer bazy danych zapisuje dziennik binarny (log_bin), a konto %1 nie może na nim "
                                "tworzyć funkcji programu.")
                     .arg(row.value(0, 2).toString()),
        QStringLiteral("Proszę ustawić w konfiguracji serwera, w sekcji [mysqld]: "
                       "log_bin_trust_function_creators = 1 i uruchomić serwer ponownie."));
}

void TServerSetup::CreateDatabase(TMyConnection& connection, const QString& database, const TLogFN& log)
{
    // Runs first so that nothing is created on a server whose settings would make set-up fail
    // partway.
    requireSettings(connection);
    try {
        TDatabaseSetup::ensureDatabase(connection, database, log);
    } catch (const TDbError& e) {
        using namespace TDbErrorCode;
        const unsigned int code = e.code();
        // Only these five codes become the rights message; any other database error is rethrown as
        // it was.
        if (code != DbAccessDenied && code != TableAccessDenied && code != SpecificAccessDenied
            && code != NoSuperWithBinlog && code != RoutineAccessDenied)
            throw;
        // The account as the server knows it: the user and the host it was matched from.
        const QString account = value(connection, QStringLiteral("SELECT CURRENT_USER()"));
        const qsizetype at = account.lastIndexOf(u'@');
        const QString user = at < 0 ? connection.settings().user : account.left(at);
        const QString host = at < 0 ? QStringLiteral("%") : account.mid(at + 1);
        throw TError(QStringLiteral("Konto „%1” nie ma na serwerze uprawnień potrzebnych do utworzenia bazy danych "
                                    "„%2”: %3")
                         .arg(user, database, e.message()),
            QStringLiteral("Administrator serwera nadaje je poleceniem (wystarczą te):\n%1")
                .arg(LeastGrant(database, user, host)));
    }
}
