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

private:
    void refuseFilled(TMyConnection& server);

    TMyConnection& m_local;
    TConnectionSettings m_server;
    TLogFN m_log;
};
