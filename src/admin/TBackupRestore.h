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
/// statement, a complete end, the names: the program's tables and those the
/// database has besides, never the restore's own bookkeeping); nothing runs
/// when any of it fails. Then every table and view the script creates is
/// renamed aside in one atomic RENAME TABLE, the script runs, and only when
/// all of it succeeded are the old ones dropped and their triggers put back on
/// the new tables; then the set-up script brings them up to this version. On any failure the new tables are dropped
/// and the old ones renamed back: the database is then exactly as it was.
/// Stored routines are never taken from the copy. Whatever the script set in
/// the session (settings, the dump tool's variables) is put back afterwards.
class TBackupRestore
{
public:
    explicit TBackupRestore(TMyConnection& connection);

    /// Reads the file through (from its current position) and judges it.
    /// Throws TError with a Polish message when it would not restore.
    static TBackupContents Check(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress = {});

    /// Checks, then restores. The file must be seekable. Throws TError or
    /// TDbError; the database is then unchanged.
    TBackupContents Restore(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress = {});

    /// The prefix of the tables kept aside during a restore.
    static QByteArray AsidePrefix() { return "__bak_"; }

    /// Ends a restore that a killed or crashed program left half done: before
    /// the whole script had arrived, the tables kept aside go back (the
    /// database is as it was before the restore); after it, the old tables
    /// go and the set-up script puts the program's triggers on the new ones
    /// (nothing kept in the database is run). Returns what was done, in
    /// Polish, or an empty text when no restore was interrupted.
    static QString FinishInterrupted(TMyConnection& connection);

private:
    /// The table that says the script of a restore arrived whole; only its
    /// presence counts. Its name cannot be one of the kept-aside tables.
    static QByteArray FinishedMark() { return "__restore_finished"; }
    /// What an older version filled before renaming it to the mark.
    static QByteArray FillingMark() { return "__restore_finishing"; }
    struct TTrigger
    {
        QByteArray name, sqlMode, statement;
    };
    /// Drops the kept-aside tables and puts the given triggers (read from the
    /// database before the restore) on the new ones; then drops the mark. The
    /// last step of a restore, after a kill too (then with no triggers).
    static void Complete(TBackupSql& sql, const QList<QByteArray>& aside, const QSet<QByteArray>& views,
        const QList<TTrigger>& triggers);
    /// Runs the script, which may name only `wanted`; collects the user
    /// variables it sets.
    void Run(QIODevice& file, const TBackupKey& key, const TBackupProgressFN& progress, const QSet<QByteArray>& wanted,
        QSet<QByteArray>& variables);
    /// The set-up script over the restored tables: a copy of an older version
    /// gets what is newer, and the sums kept from Work are counted afresh.
    static void BringUpToDate(TMyConnection& connection);

    TMyConnection& m_connection;
};
