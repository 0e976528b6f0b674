#pragma once

#include "common/TExclusiveOperation.h"

class TMyConnection;

/// One transaction on a connection for the lifetime of the object: begun by the
/// constructor, made lasting by Commit, rolled back by the destructor when
/// Commit was not reached (an exception on the way out included). Statements
/// that commit by themselves (DDL such as TRUNCATE) do not belong inside.
///
/// Transactions do not nest: a START TRANSACTION inside another one would
/// commit what the outer one began. So a transaction is refused while another
/// one is open on the connection, whoever began it; and while one is open the
/// program counts as busy (TExclusiveOperation), so no other operation starts
/// from the events a long transaction lets run.
class TTransaction
{
public:
    /// Throws TError when a transaction is already open on the connection
    /// (nothing is committed or rolled back then), TDbError when the
    /// transaction cannot begin.
    explicit TTransaction(TMyConnection& connection);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    /// Throws TDbError when the server refuses; the destructor then rolls back.
    void Commit();
    /// Undoes everything since the start now; a later Commit does nothing.
    void Rollback();

private:
    void close();

    TExclusiveOperation::TStep m_busy;
    TMyConnection& m_connection;
    bool m_open = false;
};
