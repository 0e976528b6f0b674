#pragma once

#include "common/TLogFN.h"
#include "database/TMyConnection.h"

#include <QList>
#include <QString>

/// Moves the data of the embedded database to a MariaDB server in one step:
/// through the program's own backup and restore, then every table's row count
/// and checksum compared on both sides. The server's database is made when
/// missing (TServerSetup); one that already holds data is refused, nothing is
/// merged. A move that fails leaves the local data as it was and drops a
/// server database it made. Switching the settings to the server is the
/// caller's step, after Run.
class TServerMove
{
public:
    /// One table's row count and checksum, as both sides must agree on them.
    struct TTableSum
    {
        QString table;
        qlonglong rows = 0;
        qlonglong checksum = 0;
        friend bool operator==(const TTableSum&, const TTableSum&) = default;
    };

    /// `local`: the open embedded connection; `server`: the server, its
    /// account and (in `database`) the name of the program's database there.
    TServerMove(TMyConnection& local, const TConnectionSettings& server, TLogFN log = {});

    /// Throws TError with the Polish reason; `scratchFolder` holds the
    /// intermediate backup file while the move runs.
    void Run(const QString& scratchFolder);

    /// The row counts and checksums of the connection's base tables, by name.
    static QList<TTableSum> TableSums(TMyConnection& connection);

    /// TError naming the file when the server's settings could not be written
    /// to the settings file, or its password not encrypted: checked before a
    /// move, not found out after it.
    static void RequireSettingsCanSwitch(const QString& iniFile);
    /// Points the settings file at the server (the password encrypted) and
    /// marks the local data folder as moved, to be set aside once no server
    /// runs on it (SetAsideMovedData).
    static void SwitchToServer(const QString& iniFile, const TConnectionSettings& server, const QString& dataDir);
    /// Renames a data folder marked as moved to "data-przed-przeniesieniem-…"
    /// beside it, untouched, when the settings point at a server and no
    /// program runs on the folder. Returns the new path; empty when nothing
    /// was set aside.
    static QString SetAsideMovedData(const QString& dataDir, const QString& iniFile);

private:
    void refuseFilled(TMyConnection& server);

    TMyConnection& m_local;
    TConnectionSettings m_server;
    TLogFN m_log;
};
