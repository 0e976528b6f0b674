#pragma once

#include "database/TResultSet.h"

#include <QString>

class TMyConnection;
struct TUserData;

/// Runs the statements and scripts typed into the query window, on a
/// borrowed connection. Whatever the database accepts is executed for an
/// administrator; anyone else may run only statements that change nothing
/// (SELECT, SHOW, DESCRIBE, EXPLAIN), checked before anything is sent and
/// run inside a read-only transaction, so a function that writes fails too.
class TQueryRunner
{
public:
    /// The rows of a query fetched at most. A query of a whole big table
    /// would otherwise cost the window half a gigabyte; the server stops
    /// after these (one more tells that there were more).
    static constexpr qsizetype kMaxRows = 10000;

    TQueryRunner(TMyConnection& connection, const TUserData& user);

    /// Whether the text is run as a query whose rows are shown: its first six
    /// characters, upper-cased, are "SELECT".
    static bool IsQuery(const QString& statement);
    /// Whether the statement only reads: as the server reads it, it begins
    /// (after comments, blanks and brackets) with SELECT, SHOW, DESCRIBE, DESC,
    /// EXPLAIN or WITH, writes no file (INTO OUTFILE, INTO DUMPFILE) and locks
    /// no rows (FOR UPDATE). Executable comments ("/*!", "/*M!") are refused.
    static bool IsReadOnly(const QString& statement);

    /// Throws TError when the operator may not run the statement.
    void Check(const QString& statement) const;

    /// Runs the trimmed statement. For a query its first kMaxRows rows come
    /// back (Truncated tells whether it had more); otherwise an empty result.
    /// The session's row limit is back at its default afterwards, also after
    /// an error. Database errors throw TDbError with the server's text.
    TResultSet Run(const QString& statement);
    /// Whether the last query run had more rows than it returned.
    bool Truncated() const { return m_truncated; }

    /// Runs a whole script (statements separated as the command-line client
    /// separates them, "DELIMITER" lines included). Every statement is checked
    /// before the first one runs; a failing one stops the script, the ones
    /// before it stay done. Returns how many ran.
    int RunScript(const QString& script);

private:
    bool unrestricted() const;
    TResultSet limited(const QString& query);
    template<typename F> auto readOnly(F&& run);

    TMyConnection& m_connection;
    const TUserData& m_user;
    bool m_truncated = false;
};
