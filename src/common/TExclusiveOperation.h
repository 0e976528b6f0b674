#pragma once

#include <QString>

/// One operation at a time.
///
/// Everything runs on one thread, yet a long operation lets events run between
/// its steps (the progress window, the progress of a backup or a transfer): a
/// click, a key or a request of the command channel is then handled in the
/// middle of it. An operation started from there would run inside the first
/// one, on the same connection and inside its transaction (a second START
/// TRANSACTION commits what the first began), or copy a half-done database.
///
/// So an operation that a window or the command channel starts holds this guard
/// while it runs: a second one is refused meanwhile and the command channel
/// answers "busy". A step that must not be interrupted although it may be part
/// of an operation (a transaction) holds a TStep: it refuses nothing itself but
/// keeps the program busy as long as it lives.
class TExclusiveOperation
{
public:
    /// Starts `what`, a Polish phrase naming the operation ("odtwarzanie bazy
    /// z kopii"). Throws TError naming the running one when another runs.
    explicit TExclusiveOperation(const QString& what);
    ~TExclusiveOperation();
    TExclusiveOperation(const TExclusiveOperation&) = delete;
    TExclusiveOperation& operator=(const TExclusiveOperation&) = delete;

    /// True while an operation or a step runs.
    static bool IsBusy();
    /// What runs now (the outermost operation or step); empty when nothing runs.
    static QString Running();

    class TStep
    {
    public:
        explicit TStep(const QString& what);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;
    };
};
