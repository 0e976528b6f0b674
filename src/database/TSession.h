#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>

class TMyConnection;

/// One running program on the database, as every other copy sees it: a row
/// of Session written when the operator has logged in, its heartbeat renewed
/// while the program runs and the row deleted at the end. A copy that is
/// killed leaves its row, which counts as gone once the heartbeat is older
/// than TimeoutSeconds and its connection is no longer on the server.
class TSession
{
public:
    struct TInfo
    {
        qlonglong id = 0;
        QString login;
        QString host;
        QDateTime started;
        bool mine = false;
    };

    /// Writes the row and starts the heartbeat; TDbError when the row cannot
    /// be written. The newest session of the process is Current().
    TSession(TMyConnection& connection, const QString& login, const QString& host = {});
    /// Deletes the row; a lost connection leaves it to time out.
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    qlonglong id() const { return m_id; }
    /// Renews the heartbeat; writes the row again when it went (a restore of
    /// a copy replaces the table). Errors are left to the next beat.
    void Beat();

    /// The process's session; nullptr before the login and after the end.
    static TSession* Current();
    /// The sessions alive on the connection's database, oldest first.
    static QList<TInfo> Alive(TMyConnection& connection);
    /// SQL that is true for a row of Session `s` whose program still runs.
    static QString AliveCondition();
    static int TimeoutSeconds();
    /// Tests shorten the wait for a killed program; 0 puts the default back.
    static void SetTimeoutSeconds(int seconds);

private:
    void write();

    TMyConnection& m_connection;
    QString m_login;
    QString m_host;
    qlonglong m_id = 0;
    QTimer m_timer;
    TSession* m_previous = nullptr;
};
