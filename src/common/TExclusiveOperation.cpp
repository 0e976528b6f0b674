/*
 * Keeps one process-wide list of what runs, keyed by the address of the guard that entered it. An
 * operation refuses to enter while the list is non-empty, a step enters regardless, and each guard
 * removes its own entry when destroyed.
 */
#include "common/TExclusiveOperation.h"

#include "common/Errors.h"

#include <QList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What runs, outermost first; the key is the guard that marks it.
QList<std::pair<const void*, QString>> s_running;

void Enter(const void* owner, const QString& what)
{
    s_running.append({owner, what});
}

void Leave(const void* owner)
{
    // Found by address, not taken from the end, so guards may end in any order.
    const auto it
        = std::find_if(s_running.begin(), s_running.end(), [owner](const auto& entry) { return entry.first == owner; });
    if (it != s_running.end())
        s_running.erase(it);
}

} // namespace

TExclusiveOperation::TExclusiveOperation(const QString& what)
{
    if (IsBusy())
        throw TError(u"Program wykonuje teraz inną operację: %1."_s.arg(Running()),
            u"Proszę poczekać na jej zakończenie i spróbować ponownie."_s);
    Enter(this, what);
}

TExclusiveOperation::~TExclusiveOperation()
{
    Leave(this);
}

bool TExclusiveOperation::IsBusy()
{
    return !s_running.isEmpty();
}

QString TExclusiveOperation::Running()
{
    return s_running.isEmpty() ? QString() : s_running.constFirst().second;
}

TExclusiveOperation::TStep::TStep(const QString& what)
{
    // No busy check: a step may run inside an operation.
    Enter(this, what);
}

TExclusiveOperation::TStep::~TStep()
{
    Leave(this);
}
