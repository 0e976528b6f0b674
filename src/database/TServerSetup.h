#pragma once

#include "common/TLogFN.h"

#include <QString>

class TMyConnection;

/// Makes the program's database on a MariaDB server that answers but has none:
/// the same tables, routines, triggers and report procedures as a local start
/// makes. What the server needs first is checked and said in Polish when it
/// is missing, before anything is created.
class TServerSetup
{
public:
    /// The rights on the program's database that are enough for the program,
    /// set-up included; the GRANT statement a server administrator runs.
    static QString LeastGrant(const QString& database, const QString& user, const QString& host);

    /// On a connection to the server with no database selected: checks the
    /// server's settings (table names in lower case; stored functions allowed
    /// with binary logging) and creates `database`. TError with the Polish
    /// reason when a setting or a right is missing; a database cut short is
    /// dropped again, so the server is left as it was.
    static void CreateDatabase(TMyConnection& connection, const QString& database, const TLogFN& log = {});

private:
    static void requireSettings(TMyConnection& connection);
};
