#pragma once

#include <QString>

class TMyConnection;

/// Loads a fresh-data script ("prepare") so that a failure leaves no half of
/// it applied without saying so.
///
/// A script of data statements only (INSERT, UPDATE, DELETE, REPLACE, SELECT,
/// SET ...) runs in one transaction: a failing statement rolls everything back
/// and the database is as before. A script that also changes tables (CREATE,
/// DROP, ALTER ... end a transaction on their own) runs statement by statement
/// and stops at the first failure; the error then says exactly which
/// statements were applied.
class TFreshScript
{
public:
    explicit TFreshScript(TMyConnection& connection);

    /// Runs the file; throws TError as described above (the file itself is
    /// never touched here).
    void RunFile(const QString& fileName);
    /// Runs script text; `name` is used in the messages.
    void Run(const QString& script, const QString& name);

    /// True when the statement can be rolled back with the rest of a
    /// transaction (it neither commits on its own nor changes a table's form).
    static bool IsTransactional(const QString& statement);

private:
    TMyConnection& m_connection;
};
