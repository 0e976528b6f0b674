#pragma once

#include <QString>
#include <QStringList>

/// What the program keeps in the embedded server's data folder besides the
/// server's own files, and the checks made there before the server starts
/// (the server library can start only once per process, so a folder it cannot
/// open must be recognised beforehand).
class TDataFolder
{
public:
    explicit TDataFolder(QString dataDir);

    const QString& path() const { return m_dataDir; }

    /// The folder holds no server files yet.
    bool isNew() const;
    /// The folder was being created when the program ended: the mark of a
    /// finished creation is missing and either the program's database is not
    /// there yet or the system tablespace was never written. Nothing typed by
    /// a user can be in it. (Folders made before the mark existed have both.)
    bool isHalfMade() const;
    /// Moves every file of a half-made folder (the lock file aside) into a new
    /// folder beside it and returns that folder's path. Throws TError.
    QString SetAside();

    /// Written once the new folder has been flushed to disk for the first time.
    bool IsCreated() const;
    void MarkCreated();
    /// Written once the server's system tables are complete.
    bool HasSystemTables() const;
    void MarkSystemTables();

    /// The embedded server's recovery of a table created since the last
    /// checkpoint looks for its file under the data folder's path doubled
    /// ("<data>/<data>/db/t.ibd"). Links inside the folder make that path lead
    /// back to the folder. Returns the top folder names the links occupy, so
    /// the server can be told that they are no databases. Throws nothing: a
    /// folder where no link can be made starts as before.
    QStringList MakeRecoveryLinks();
    /// Removes those links after a clean shutdown (nothing then needs them).
    void RemoveRecoveryLinks();

    /// The program's lock file of the folder ("brenviks.lock").
    QString lockPath() const;
    /// Removes a lock file that names no copy of the program (left empty or
    /// garbled by a power cut) and that no live process holds; returns true
    /// when it did. A lock that names a process is left alone: QLockFile takes
    /// it over when that process is gone.
    static bool RemoveLockOfNoCopy(const QString& lockFile);

    /// Throws a TError naming the folder when its disk has less room than a
    /// start needs (a new folder needs room for its logs and tablespaces).
    void RequireFreeSpace(bool forNewFolder) const;
    /// Throws a TError naming the first file of the folder that this user
    /// cannot read and write (files left by another user, say), so that is
    /// not reported as damaged files.
    void RequireAccessibleFiles() const;
    /// Free bytes on the folder's disk; -1 when unknown.
    qint64 FreeBytes() const;
    /// The message for a full disk, with the folder's path.
    static QString DiskFullMessage(const QString& path);

private:
    QString markPath(const QString& name) const;
    void writeMark(const QString& name);
    QStringList doubledPaths() const;

    QString m_dataDir;
    QStringList m_links;
};
