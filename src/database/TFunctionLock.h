#pragma once

#include <QString>

#include <memory>

class TMyConnection;
class TSession;

/// The lock of the functions that must run alone (restore, mass deletion,
/// renumbering, sample data, a month's recalculation), held for the lifetime
/// of the object and seen by every copy of the program on the database: a
/// row of FunctionLock written in a transaction, so that it holds on a Galera
/// cluster as well. A holder whose program ended without freeing it (a kill)
/// loses it when its session is gone (TSession).
class TFunctionLock
{
public:
    /// Throws TError naming who runs which operation when another copy holds
    /// the lock. Within the process that holds it already, nothing more is taken.
    TFunctionLock(TMyConnection& connection, const QString& operation);
    ~TFunctionLock();
    TFunctionLock(const TFunctionLock&) = delete;
    TFunctionLock& operator=(const TFunctionLock&) = delete;

private:
    TMyConnection& m_connection;
    std::unique_ptr<TSession> m_ownSession; // for a run without a login (the command line)
    qlonglong m_session = 0;
    bool m_taken = false;
};
