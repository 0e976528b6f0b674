/*
 * Links backup files on disk to the dump and restore code. Backup writes through a QSaveFile, so a
 * failure cancels the temporary file and leaves any existing file at path untouched; a failure
 * that looks like a full disk gets its own message. Verify and Restore open the file with
 * OpenForReading and hand it to TBackupRestore. Restore does this under a TFunctionLock held for
 * the whole restore.
 */
#include "admin/TBackupFiles.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupDump.h"
#include "common/Errors.h"
#include "database/TFunctionLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace TBackupFiles {

namespace {

void OpenForReading(QFile& file)
{
    // The checks stop at the first failure, and ReadError picks the text; a zero-size file gets
    // the empty-file message, since no device error is set.
    if (!file.exists() || QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly) || file.size() == 0)
        throw TError(u"Wystąpił błąd podczas odczytu pliku."_s, TBackupInput::ReadError(file));
}

// Whether a write into `path`'s folder failed for want of room. Looked at
// while the unfinished file still takes its room: the system's own text for
// "no space" (the one the device reports), or next to no space left.
bool IsDiskFull(const QString& path, const QString& deviceError)
{
    // The device reports a full disk with the system's text for ENOSPC.
    if (deviceError == qt_error_string(ENOSPC))
        return true;
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    // Also treated as full under 4 MiB free, measured while the temporary file still holds its
    // space.
    return storage.isValid() && storage.bytesAvailable() < 4 * 1024 * 1024;
}

TError DiskFull(const QString& path)
{
    return TError(
        u"Brak miejsca na dysku, na którym miał się znaleźć plik kopii %1."_s.arg(QDir::toNativeSeparators(path)),
        u"Kopia nie została zapisana; wcześniejszy plik o tej nazwie pozostał bez zmian. Proszę zwolnić miejsce na "
        u"dysku albo wybrać inny folder."_s);
}

} // namespace

bool IsEncryptedName(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"sqe"_s, Qt::CaseInsensitive) == 0;
}

qint64 Backup(TMyConnection& connection, const QString& path, const TBackupKey& key, const TBackupProgressFN& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(u"Nie można utworzyć pliku kopii %1."_s.arg(path), file.errorString());
    TBackupOutput out(file, key.password, key.encrypted);
    // The temporary file goes with QSaveFile on every failure; `path` is
    // replaced only by a complete copy.
    try {
        TBackupDump(connection).Write(out, progress);
    } catch (...) {
        // Must come before cancelWriting, which removes the temporary file and would free the
        // space this check looks at.
        const bool full = IsDiskFull(path, file.errorString());
        file.cancelWriting();
        if (full)
            throw DiskFull(path);
        // Any other failure is rethrown unchanged.
        throw;
    }
    // The commit can still fail while flushing or replacing the file; a full disk here gets the
    // same message as above.
    if (!file.commit()) {
        if (IsDiskFull(path, file.errorString()))
            throw DiskFull(path);
        throw TError(u"Nie można zapisać pliku kopii %1."_s.arg(path), file.errorString());
    }
    // The count from TBackupOutput, which equals the file's size including cipher padding.
    return out.Written();
}

TBackupContents Verify(const QString& path, const TBackupKey& key, const TBackupProgressFN& progress)
{
    QFile file(path);
    OpenForReading(file);
    return TBackupRestore::Check(file, key, progress);
}

TBackupContents Restore(
    TMyConnection& connection, const QString& path, const TBackupKey& key, const TBackupProgressFN& progress)
{
    QFile file(path);
    OpenForReading(file);
    const TFunctionLock lock(connection, u"odtwarzanie bazy z kopii"_s);
    return TBackupRestore(connection).Restore(file, key, progress);
}

QString Summary(const TBackupContents& contents)
{
    int tables = 0;
    int views = 0;
    // Views and tables are counted apart; the row count is taken from contents as given.
    for (const auto& table : contents.tables)
        ++(table.isView ? views : tables);
    return u"Tabele: %1, widoki: %2, wiersze: %3."_s.arg(tables).arg(views).arg(contents.rows);
}

} // namespace TBackupFiles
