/*
 * Takes one shared row of FunctionLock for this program's session and frees it in the destructor.
 * The constructor reads the row FOR UPDATE inside a transaction, so two copies trying at once wait
 * on each other; it takes nothing when its own session already holds the row, refuses when another
 * live session holds it, and overwrites a row left by a session that is gone.
 */
#include "database/TFunctionLock.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TResultSet.h"
#include "database/TSession.h"
#include "database/TSqlParams.h"
#include "database/TTransaction.h"

using namespace Qt::StringLiterals;

namespace {

const QString LockName = u"wyłączna"_s;

} // namespace

TFunctionLock::TFunctionLock(TMyConnection& connection, const QString& operation)
    : m_connection(connection)
{
    // A run with no current session gets one owned by this object, whose id then marks the holder.
    if (!TSession::Current())
        m_ownSession = std::make_unique<TSession>(connection, u"(wiersz poleceń)"_s);
    m_session = TSession::Current()->id();

    TTransaction transaction(m_connection);
    const TExecResult held = m_connection.execute(
        u"SELECT l.Session_ID, l.Operation, l.Since, s.Login, s.Host, %1 FROM FunctionLock l "
        u"LEFT JOIN Session s ON s.ID = l.Session_ID WHERE l.Name = :n FOR UPDATE"_s.arg(TSession::AliveCondition()),
        TSqlParams {{u"n"_s, LockName}});
    if (!held.first().isEmpty()) {
        const QList<QVariant>& row = held.first().rows.first();
        if (row.value(0).toLongLong() == m_session)
            return; // this program holds it already, for the operation that runs
        // Column 5 is the AliveCondition result; a holder whose session is gone falls through and
        // the REPLACE below takes its row over.
        if (row.value(5).toInt() != 0)
            throw TError(u"Operację wykonuje teraz operator %1 na komputerze %2."_s.arg(
                             row.value(3).toString(), row.value(4).toString()),
                u"%1, od %2. Proszę spróbować ponownie, gdy się zakończy."_s.arg(
                    row.value(1).toString(), row.value(2).toDateTime().toString(u"dd.MM.yyyy HH:mm"_s)));
    }
    // The operation text is cut to 128 characters before it is stored.
    m_connection.execute(u"REPLACE INTO FunctionLock (Name, Session_ID, Operation, Since) VALUES (:n, :s, :o, NOW())"_s,
        TSqlParams {{u"n"_s, LockName}, {u"s"_s, m_session}, {u"o"_s, operation.left(128)}});
    transaction.Commit();
    // Set only after the commit, so a throw before it, or the early return for a session that
    // already holds the lock, leaves the destructor deleting nothing.
    m_taken = true;
}

TFunctionLock::~TFunctionLock()
{
    if (!m_taken)
        return;
    try {
        // The session test keeps a row another session has since taken over from being removed.
        m_connection.execute(u"DELETE FROM FunctionLock WHERE Name = :n AND Session_ID = :s"_s,
            TSqlParams {{u"n"_s, LockName}, {u"s"_s, m_session}});
    } catch (...) {
        // A destructor must not throw: the lock goes with the session.
    }
}
