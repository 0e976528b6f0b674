#include "admin/TBackupFiles.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupDump.h"
#include "common/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace TBackupFiles {

namespace {

void OpenForReading(QFile& file)
{
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() == 0)
        throw TError(u"Wystąpił błąd podczas odczytu pliku."_s,
            file.exists() ? file.errorString() : u"Plik %1 nie istnieje."_s.arg(file.fileName()));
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
    try {
        TBackupDump(connection).Write(out, progress);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw TError(u"Nie można zapisać pliku kopii %1."_s.arg(path), file.errorString());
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
    return TBackupRestore(connection).Restore(file, key, progress);
}

QString Summary(const TBackupContents& contents)
{
    int tables = 0;
    int views = 0;
    for (const auto& table : contents.tables)
        ++(table.isView ? views : tables);
    return u"Tabele: %1, widoki: %2, wiersze: %3."_s.arg(tables).arg(views).arg(contents.rows);
}

} // namespace TBackupFiles
