#pragma once

class TMyConnection;

/// One transaction on a connection for the lifetime of the object: begun by the
/// constructor, made lasting by Commit, rolled back by the destructor when
/// Commit was not reached (an exception on the way out included). Statements
/// that commit by themselves (DDL such as TRUNCATE) do not belong inside.
class TTransaction
{
public:
    /// Throws TDbError when the transaction cannot begin.
    explicit TTransaction(TMyConnection& connection);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    /// Throws TDbError when the server refuses; the destructor then rolls back.
    void Commit();
    /// Undoes everything since the start now; a later Commit does nothing.
    void Rollback();

private:
    TMyConnection& m_connection;
    bool m_open = true;
};
