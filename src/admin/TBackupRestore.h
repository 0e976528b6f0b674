#pragma once

#include "admin/TBackupDump.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class QIODevice;
class TBackupSql;
class TMyConnection;

/// What a backup holds, found by reading it through without touching the
/// database.
struct TBackupContents
{
    struct TTable
    {
        QByteArray name;
        bool isView = false;
        qulonglong rows = 0;
    };
    QList<TTable> tables;
    qulonglong statements = 0;
    qulonglong rows = 0;
};

/// How a backup file is to be read: plain, or encrypted with a password.
struct TBackupKey
{
    bool encrypted = false;
    QString password;
};

/// Restores a backup script: ours, or a plain script of the same shape (the
/// dump tool's output of the same tables).
///
/// The whole file is read and judged first (decryption and its padding, every
/// statement, a complete end); nothing runs when any of it fails. Then every
/// table and view the script creates is renamed aside in one atomic RENAME
/// TABLE, the script runs, and only when all of it succeeded are the old ones
/// dropped and their triggers put back on the new tables; then the set-up script
/// brings them up to this version. On any failure the new tables are dropped
/// and the old ones renamed back: the database is then exactly as it was.
/// Stored routines are never taken from the copy.
class TBackupRestore
{
public:
    explicit TBackupRestore(TMyConnection& connection);

    /// Reads the file through (from its current position) and judges it.
    /// Throws TError with a Polish message (or "Invalid data" for a wrong
    /// password or a damaged encrypted file) when it would not restore.
    static TBackupContents Check(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress = {});

    /// Checks, then restores. The file must be seekable. Throws TError or
    /// TDbError; the database is then unchanged.
    TBackupContents Restore(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress = {});

    /// The prefix of the tables kept aside during a restore.
    static QByteArray AsidePrefix() { return "__bak_"; }

    /// Ends a restore that a killed or crashed program left half done: before
    /// the whole script had arrived, the tables kept aside go back (the
    /// database is as it was before the restore); after it, the old tables
    /// go and the triggers are put on the new ones. Returns what was done, in
    /// Polish, or an empty text when no restore was interrupted.
    static QString FinishInterrupted(TMyConnection& connection);

private:
    /// The table that says the script of a restore arrived whole; it holds the
    /// triggers to put back. Its name cannot be one of the kept-aside tables.
    static QByteArray FinishedMark() { return "__restore_finished"; }
    static QByteArray FillingMark() { return "__restore_finishing"; }
    /// Drops the kept-aside tables and puts the mark's triggers on the new
    /// ones; the last step of a restore, after a kill too.
    static void CompleteFromMark(TBackupSql& sql, const QList<QByteArray>& aside, const QSet<QByteArray>& views);
    void Run(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress);
    /// The set-up script over the restored tables: a copy of an older version
    /// gets what is newer, and the sums kept from Work are counted afresh.
    static void BringUpToDate(TMyConnection& connection);

    TMyConnection& m_connection;
};
