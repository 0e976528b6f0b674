/*
 * Checks and marks kept in the embedded server's data folder, used before the server starts and
 * after it stops. Each mark is a file whose mere existence is the state; its content is only the
 * UTC time of writing. isNew, isHalfMade and SetAside together recognise a folder whose creation
 * was cut short and move it out of the way. MakeRecoveryLinks fills m_links with the links it made
 * or found, and RemoveRecoveryLinks later deletes exactly those. The lock, free-space and
 * permission checks throw TError or return false rather than let the server fail on the folder.
 */
#include "database/TDataFolder.h"

#include "common/Errors.h"
#include "database/TDatabaseSetup.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// All three names sit in the data folder itself; SetAside moves the two marks along with the
// server files but leaves the lock file in place.
const QString kLockFile = QStringLiteral("brenviks.lock");
const QString kCreatedMark = QStringLiteral("brenviks-created.mark");
const QString kSystemTablesMark = QStringLiteral("brenviks-system-tables.mark");

// Room for the redo log (64 MB), the system and temporary tablespaces and the
// first tables; an existing folder needs its temporary tablespace again.
constexpr qint64 kNewFolderBytes = 128ll << 20;
constexpr qint64 kStartBytes = 32ll << 20;
// isHalfMade reads this many bytes from the start of ibdata1 and tests them for zeros.
constexpr qint64 kPageSize = 16384;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// True when the top folder is a database of the server (it holds table files).
bool looksLikeDatabase(const QString& folder)
{
    const QDir dir(folder);
    return !dir.entryList({QStringLiteral("*.frm"), QStringLiteral("db.opt")}, QDir::Files).isEmpty();
}

} // namespace

QString TDataFolder::lockPath() const
{
    return QDir(m_dataDir).filePath(kLockFile);
}

// A lock whose info QLockFile can read names a copy and is never removed here; only an unreadable
// one is a candidate.
bool TDataFolder::RemoveLockOfNoCopy(const QString& lockFile)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (QLockFile(lockFile).getLockInfo(&pid, &host, &application))
        return false;
#ifdef Q_OS_UNIX
    // A live copy holds the file locked from the moment it creates it, before
    // it writes its process id; a file nobody holds is nobody's.
    const QByteArray path = QFile::encodeName(lockFile);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Value-initialised, so l_start and l_len are 0, which for fcntl covers the whole file.
        struct flock region
        {
        };
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        // Both the flock and the fcntl lock must be free at once, so a holder of either kind keeps
        // the file.
        removed = ::fcntl(fd, F_SETLK, &region) == 0 && ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
#else
    // Here the file is removed without testing whether any process holds it.
    return QFile::remove(lockFile);
#endif
}

TDataFolder::TDataFolder(QString dataDir)
    : m_dataDir(std::move(dataDir))
{ }

QString TDataFolder::markPath(const QString& name) const
{
    return QDir(m_dataDir).filePath(name);
}

void TDataFolder::writeMark(const QString& name)
{
    QFile file(markPath(name));
    // Any failure to open, write or flush throws, so the caller never marks a stage that is not on
    // disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n') < 0 || !file.flush())
        throw TError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(native(file.fileName()), file.errorString()));
    file.close();
}

bool TDataFolder::isNew() const
{
    const QDir dir(m_dataDir);
    // One of the two files present is enough to make the folder not new.
    return !dir.exists(QStringLiteral("ibdata1")) && !dir.exists(QStringLiteral("ib_logfile0"));
}

bool TDataFolder::isHalfMade() const
{
    // A new folder or one carrying the creation mark is never half-made, whatever else is in it.
    if (isNew() || IsCreated())
        return false;
    // Without the program's database no one can have typed anything here.
    const QDir dir(m_dataDir);
    if (!dir.exists(TDatabaseSetup::databaseName().toLower()))
        return true;
    QFile ibdata(dir.filePath(QStringLiteral("ibdata1")));
    if (!ibdata.open(QIODevice::ReadOnly))
        return true; // a log without its system tablespace: the creation stopped early
    const QByteArray first = ibdata.read(kPageSize);
    // A short or empty read also passes: zero bytes read count zero nul bytes, which equals the
    // size, so an empty ibdata1 counts as never written.
    return first.count('\0') == first.size();
}

QString TDataFolder::SetAside()
{
    const QDir dir(m_dataDir);
    // The sibling folder is named "<folder>-niedokonczone-<yyyyMMdd-HHmmss>" in local time, so a
    // second set-aside made within the same second uses the same folder.
    const QString aside = QDir::cleanPath(dir.absoluteFilePath(
        QStringLiteral("../%1-niedokonczone-%2")
            .arg(dir.dirName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))));
    if (!QDir().mkpath(aside))
        throw TError(QStringLiteral("Nie można utworzyć folderu %1.").arg(native(aside)));
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == kLockFile)
            continue;
        // The first failed rename throws; entries already moved stay in the aside folder.
        if (!QDir().rename(entry.absoluteFilePath(), QDir(aside).filePath(entry.fileName())))
            throw TError(
                QStringLiteral("Nie można przenieść %1 do %2.").arg(native(entry.absoluteFilePath()), native(aside)),
                QStringLiteral("Proszę sprawdzić uprawnienia do folderu danych."));
    }
    return aside;
}

bool TDataFolder::IsCreated() const
{
    return QFile::exists(markPath(kCreatedMark));
}

void TDataFolder::MarkCreated()
{
    writeMark(kCreatedMark);
}

bool TDataFolder::HasSystemTables() const
{
    return QFile::exists(markPath(kSystemTablesMark));
}

void TDataFolder::MarkSystemTables()
{
    writeMark(kSystemTablesMark);
}

QStringList TDataFolder::doubledPaths() const
{
    // At most two paths: the cleaned absolute one, then the canonical one when symlinks make it
    // differ and it resolves at all.
    QStringList paths {QDir::cleanPath(QFileInfo(m_dataDir).absoluteFilePath())};
    const QString canonical = QFileInfo(m_dataDir).canonicalFilePath();
    if (!canonical.isEmpty() && !paths.contains(canonical))
        paths.append(canonical);
    return paths;
}

QStringList TDataFolder::MakeRecoveryLinks()
{
    QStringList tops;
    const QString target = QFileInfo(m_dataDir).canonicalFilePath();
    if (target.isEmpty())
        return tops;
    for (const QString& path : doubledPaths()) {
        // The root path "/" leaves nothing and is skipped, since a link cannot replace the folder
        // itself.
        const QString relative = path.mid(1); // "/x/data" inside the folder is "x/data"
        if (relative.isEmpty())
            continue;
        const QString top = relative.section(u'/', 0, 0);
        const QString topPath = QDir(m_dataDir).filePath(top);
        // Tested before the link is made, so the link's own folder does not make the top look like
        // a database.
        const bool topIsDatabase = looksLikeDatabase(topPath);
        const QString link = QDir(m_dataDir).filePath(relative);
        const QFileInfo existing(link);
        // A link already pointing at the folder is reused; any other file, folder or link at that
        // path is left alone and yields no top.
        if (existing.isSymLink() && existing.symLinkTarget() == target) {
            m_links.append(link);
        } else if (!existing.exists() && !existing.isSymLink() && QDir().mkpath(QFileInfo(link).absolutePath())
            && QFile::link(target, link)) {
            m_links.append(link);
        } else {
            continue;
        }
        // A top that already holds table files is a real database and is not reported; each top is
        // listed once.
        if (!topIsDatabase && !tops.contains(top))
            tops.append(top);
    }
    return tops;
}

void TDataFolder::RemoveRecoveryLinks()
{
    const QString root = QDir::cleanPath(QFileInfo(m_dataDir).absoluteFilePath());
    for (const QString& link : std::as_const(m_links)) {
        if (!QFileInfo(link).isSymLink() || !QFile::remove(link))
            continue;
        // Drop the folders that only held the link, up to the data folder.
        QDir parent = QFileInfo(link).absoluteDir();
        // Climbs until the data folder or the first folder that still holds something, and stops
        // at the first failed rmdir.
        while (QDir::cleanPath(parent.absolutePath()) != root && parent.isEmpty()) {
            const QString name = parent.dirName();
            if (!parent.cdUp() || !parent.rmdir(name))
                break;
        }
    }
    // Cleared even when some links could not be removed, so those are not retried.
    m_links.clear();
}

void TDataFolder::RequireAccessibleFiles() const
{
    QDirIterator it(
        m_dataDir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.nextFileInfo());
        // Symlinks, such as the recovery links, are not checked, nor are their targets.
        if (info.isSymLink())
            continue;
        // A folder also needs execute permission to be entered.
        if (info.isReadable() && info.isWritable() && (!info.isDir() || info.isExecutable()))
            continue;
        throw TError(QStringLiteral("Program nie ma dostępu do pliku bazy danych %1 (właściciel: %2, uprawnienia "
                                    "nie pozwalają na odczyt i zapis).")
                         .arg(native(info.absoluteFilePath()), info.owner()),
            QStringLiteral("Pliki bazy należą do innego użytkownika albo mają zmienione uprawnienia; nie są "
                           "uszkodzone. Proszę uruchomić program jako ich właściciel albo przywrócić uprawnienia."));
    }
}

qint64 TDataFolder::FreeBytes() const
{
    const QStorageInfo storage(m_dataDir);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

QString TDataFolder::DiskFullMessage(const QString& path)
{
    return QStringLiteral("Brak miejsca na dysku, na którym leży folder danych %1.").arg(native(path));
}

void TDataFolder::RequireFreeSpace(bool forNewFolder) const
{
    const qint64 needed = forNewFolder ? kNewFolderBytes : kStartBytes;
    const qint64 free = FreeBytes();
    // Unknown free space (-1) does not stop the start.
    if (free < 0 || free >= needed)
        return;
    const QString footer = forNewFolder
        ? QStringLiteral("Wolne: %1 MB, nowa baza potrzebuje co najmniej %2 MB. Proszę zwolnić miejsce na dysku "
                         "i uruchomić program ponownie.")
        : QStringLiteral("Wolne: %1 MB, uruchomienie bazy potrzebuje co najmniej %2 MB. Proszę zwolnić miejsce na "
                         "dysku i uruchomić program ponownie; dane zapisane w bazie są nienaruszone.");
    // Megabytes by shifting 20 bits, truncated: 100.9 MB free against 128 MB reads "Wolne: 100 MB
    // … 128 MB".
    throw TError(DiskFullMessage(m_dataDir), footer.arg(free >> 20).arg(needed >> 20));
}
