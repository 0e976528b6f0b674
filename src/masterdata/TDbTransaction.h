#pragma once

class TMyHelper;

/// One database transaction for the length of a scope: started by the
/// constructor, made lasting by Commit, rolled back by the destructor when the
/// scope is left without Commit (an exception on the way). A failing
/// START TRANSACTION throws TDbError; a failing rollback is swallowed, since it
/// runs while another error is already on its way.
class TDbTransaction
{
public:
    /// The helper is borrowed for the life of the object.
    explicit TDbTransaction(TMyHelper& my);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    /// Throws TDbError when the server refuses; the destructor then rolls back.
    void Commit();

private:
    TMyHelper& m_my;
    bool m_open = true;
};
