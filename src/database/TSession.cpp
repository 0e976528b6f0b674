/*
 * Keeps one row in the Session table for the running program. The constructor inserts it, a timer
 * refreshes Heartbeat every 15 seconds, and the destructor deletes it. Sessions form a stack
 * through current and m_previous, so Current gives the newest one still alive. Alive lists the
 * rows that AliveCondition accepts, flagging the one that is this program's current session.
 */
#include "database/TSession.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TResultSet.h"
#include "database/TSqlParams.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

// Newest live session; each one remembers the one before it in m_previous.
TSession* current = nullptr;
// Zero or less means DefaultTimeoutSeconds applies.
int timeoutSeconds = 0;
constexpr int DefaultTimeoutSeconds = 60;
constexpr int BeatSeconds = 15;

} // namespace

TSession::TSession(TMyConnection& connection, const QString& login, const QString& host)
    : m_connection(connection)
    , m_login(login.left(32))
    , m_host((host.isEmpty() ? QSysInfo::machineHostName() : host).left(64))
{
    // Inserted before the timer starts, so m_id is set before the first beat.
    write();
    m_timer.setInterval(BeatSeconds * 1000);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
    m_timer.start();
    m_previous = current;
    current = this;
}

TSession::~TSession()
{
    m_timer.stop();
    // Only the newest session restores its predecessor; if one is destroyed out of order, current
    // is left unchanged.
    if (current == this)
        current = m_previous;
    try {
        if (m_connection.isOpen())
            m_connection.execute(u"DELETE FROM Session WHERE ID = :id"_s, TSqlParams {{u"id"_s, m_id}});
    } catch (...) {
        // A destructor must not throw: the row times out.
    }
}

void TSession::write()
{
    TSqlParams params {{u"l"_s, m_login}, {u"h"_s, m_host}};
    QString columns = u"Login, Host, Node, ConnectionId, Started, Heartbeat"_s;
    QString values = u":l, :h, @@hostname, CONNECTION_ID(), NOW(), NOW()"_s;
    // A nonzero m_id means the row vanished and is being written again under the same ID.
    if (m_id != 0) {
        params.bind(u"id"_s, m_id);
        columns.prepend(u"ID, "_s);
        values.prepend(u":id, "_s);
    }
    const TExecResult r = m_connection.execute(u"INSERT INTO Session (%1) VALUES (%2)"_s.arg(columns, values), params);
    // The ID is taken only from the first insert.
    if (m_id == 0)
        m_id = qlonglong(r.insertId);
}

void TSession::Beat()
{
    try {
        const TExecResult r = m_connection.execute(
            u"UPDATE Session SET Heartbeat = NOW(), Node = @@hostname, ConnectionId = CONNECTION_ID() WHERE ID = :id"_s,
            TSqlParams {{u"id"_s, m_id}});
        // The server may report zero changed rows when the values did not change, for example two
        // beats within the same second, so the count confirms the row is really gone before write
        // re-inserts it.
        if (r.affectedRows == 0
            && m_connection.execute(u"SELECT COUNT(*) FROM Session WHERE ID = :id"_s, TSqlParams {{u"id"_s, m_id}})
                    .first()
                    .value(0, 0)
                    .toInt()
                == 0)
            write();
    } catch (const TError&) {
        // The connection may be away for a moment; the next beat tries again.
    }
}

TSession* TSession::Current()
{
    return current;
}

QString TSession::AliveCondition()
{
    // A program busy with a long step may miss its beats: while its
    // connection is on the server (as the same account sees it) it lives.
    return u"(s.Heartbeat >= NOW() - INTERVAL %1 SECOND OR (s.Node = @@hostname AND s.ConnectionId IN "
           u"(SELECT ID FROM information_schema.PROCESSLIST)))"_s.arg(TimeoutSeconds());
}

QList<TSession::TInfo> TSession::Alive(TMyConnection& connection)
{
    const TExecResult r = connection.execute(
        u"SELECT s.ID, s.Login, s.Host, s.Started FROM Session s WHERE %1 ORDER BY s.Started, s.ID"_s.arg(
            AliveCondition()));
    QList<TInfo> sessions;
    for (const QList<QVariant>& row : r.first().rows) {
        const qlonglong id = row.value(0).toLongLong();
        // The last field marks the row that belongs to this program's current session.
        sessions.append({id, row.value(1).toString(), row.value(2).toString(), row.value(3).toDateTime(),
            current && current->id() == id});
    }
    return sessions;
}

int TSession::TimeoutSeconds()
{
    return timeoutSeconds > 0 ? timeoutSeconds : DefaultTimeoutSeconds;
}

void TSession::SetTimeoutSeconds(int seconds)
{
    timeoutSeconds = seconds;
}
