/*
 * Flushes the embedded server's buffer pool to disk by dropping both dirty-page limits to zero,
 * then polls global status until no dirty pages remain and the checkpoint age has settled, or the
 * timeout passes. The two original limits are read first and written back on every exit, a thrown
 * error included, so the server's flushing settings end as they began.
 */
#include "database/TInnoDbCheckpoint.h"

#include "database/TMyConnection.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Reads one row of SHOW GLOBAL STATUS, whose second column holds the value; a name the server does
// not know gives no row and so 0.
qlonglong statusValue(TMyConnection& connection, const QString& name)
{
    const TExecResult r
        = connection.execute(QStringLiteral("SHOW GLOBAL STATUS LIKE :name"), {{QStringLiteral("name"), name}});
    if (r.first().isEmpty())
        return 0;
    return r.first().value(0, 1).toLongLong();
}

// A checkpoint with nothing after it leaves the checkpoint record itself.
constexpr qlonglong kSettledCheckpointAge = 512;

} // namespace

bool TInnoDbCheckpoint::Run(TMyConnection& connection, int timeoutMs)
{
    if (!connection.isEmbedded())
        return true;
    const TExecResult old = connection.execute(
        QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct, @@GLOBAL.innodb_max_dirty_pages_pct_lwm"));
    const QVariant pct = old.first().value(0, 0);
    const QVariant lwm = old.first().value(0, 1);
    // The page cleaner then writes every dirty page at once.
    connection.execute(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct_lwm = 0"));
    connection.execute(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
    const auto restore = [&] {
        connection.execute(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = :p"), {{QStringLiteral("p"), pct}});
        connection.execute(
            QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct_lwm = :l"), {{QStringLiteral("l"), lwm}});
    };
    bool done = false;
    try {
        QElapsedTimer clock;
        clock.start();
        // Both conditions must hold in the same round; a status query that throws lands in the
        // catch, which puts the limits back before rethrowing.
        while (!done && clock.elapsed() < timeoutMs) {
            done = statusValue(connection, QStringLiteral("Innodb_buffer_pool_pages_dirty")) == 0
                && statusValue(connection, QStringLiteral("Innodb_checkpoint_age")) <= kSettledCheckpointAge;
            if (!done)
                QThread::msleep(20);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return done;
}
