#pragma once

#include "admin/TBackupRestore.h"

#include <QString>

class TMyConnection;

/// Backup files on disk, shared by the backup window and the command line.
namespace TBackupFiles {

/// ".sqe" files are encrypted, everything else is a plain script.
bool IsEncryptedName(const QString& path);

/// Writes a backup of the connection's database to `path` through a temporary
/// file that replaces `path` only when the backup is complete: a failure (a
/// full disk, a database error) leaves an existing file as it was. Returns the
/// file's size in bytes. Throws TError.
qint64 Backup(
    TMyConnection& connection, const QString& path, const TBackupKey& key, const TBackupProgressFN& progress = {});

/// Reads a backup back and checks that it would restore, without the database.
TBackupContents Verify(const QString& path, const TBackupKey& key, const TBackupProgressFN& progress = {});

/// Restores a backup file (TBackupRestore). A missing or empty file throws
/// "Wystąpił błąd podczas odczytu pliku." and changes nothing.
TBackupContents Restore(
    TMyConnection& connection, const QString& path, const TBackupKey& key, const TBackupProgressFN& progress = {});

/// A line for a log or the terminal: tables, rows and size of a checked backup.
QString Summary(const TBackupContents& contents);

} // namespace TBackupFiles
