#pragma once

#include <QString>

#include <functional>

class TBackupOutput;
class TMyConnection;

/// Progress of a backup or restore in percent (0..100). Windows let the user
/// interface process pending events from it.
using TBackupProgressFN = std::function<void(int percent)>;

/// Our own streamed dump of the connection's current database: every table
/// (dropped and created again, then its rows in multi-row inserts inside a
/// table lock) and every view; stored routines and triggers are left out, so a
/// restore leaves them as they are. The text is the connection's cp1250 with
/// "\r\n" after every line. Rows are read page by page along the primary key,
/// never a whole table at once.
///
/// The session settings the dump needs are put back afterwards. Throws
/// TDbError for a database error and TError for a write error; the output is
/// then incomplete (the caller removes the file).
class TBackupDump
{
public:
    explicit TBackupDump(TMyConnection& connection);

    /// Rows per page read from a table and bytes per insert statement.
    void SetPageRows(int rows) { m_pageRows = rows; }
    void SetStatementBytes(int bytes) { m_statementBytes = bytes; }

    /// Writes the whole script and finishes the output.
    void Write(TBackupOutput& out, const TBackupProgressFN& progress = {});

private:
    TMyConnection& m_connection;
    int m_pageRows = 20000;
    int m_statementBytes = 1024 * 1024;
};
