#include "database/TEmbeddedServer.h"

#include "common/Errors.h"
#include "database/TDataFolder.h"
#include "database/TStderrFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <mysql.h>

#include <csignal>
#include <memory>
#include <optional>
#include <pthread.h>
#include <vector>

namespace {

struct TState
{
    bool started = false;
    bool local = false;
    QString dataDir;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<TDataFolder> folder;
    QString setAside;
};

TState& state()
{
    static TState s;
    return s;
}

void requireWritableFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw TError(QStringLiteral("Nie można utworzyć folderu danych: %1 jest plikiem, a nie folderem.")
                         .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Proszę usunąć lub przenieść ten plik."));
    if (!info.exists() && !QDir().mkpath(path))
        throw TError(QStringLiteral("Nie można utworzyć folderu danych %1.").arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Folder programu nie pozwala na zapis."));
    // The permission bits do not bind root, so try a real write.
    QFile probe(QDir(path).filePath(QStringLiteral(".brenviks-write-test")));
    if (!probe.open(QIODevice::WriteOnly))
        throw TError(QStringLiteral("Folder danych %1 nie pozwala na zapis.").arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Proszę sprawdzić uprawnienia do folderu."));
    probe.close();
    probe.remove();
}

} // namespace

QStringList TEmbeddedServer::serverArguments(const QString& workDir, const QStringList& extraArguments)
{
    const QDir dir(workDir);
    QStringList args {
        QStringLiteral("brenviks"),
        QStringLiteral("--basedir=") + dir.absolutePath(),
        QStringLiteral("--datadir=") + dir.absoluteFilePath(QStringLiteral("data")),
        // Statements name the same table in different letter case.
        QStringLiteral("--lower-case-table-names=1"),
        QStringLiteral("--character-set-server=cp1250"),
        QStringLiteral("--collation-server=cp1250_polish_ci"),
        QStringLiteral("--default-storage-engine=InnoDB"),
        QStringLiteral("--innodb-buffer-pool-size=128M"),
        QStringLiteral("--innodb-log-file-size=64M"),
        // One user at a time: a lost second of work after a power cut is cheaper
        // than a disk flush on every saved entry.
        QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
        QStringLiteral("--skip-name-resolve"),
        QStringLiteral("--log-warnings=1"),
    };
    args += extraArguments;
    return args;
}

void TEmbeddedServer::start(const QString& workDir, const QStringList& extraArguments)
{
    TState& s = state();
    if (s.started)
        throw TError(QStringLiteral("Serwer bazy danych został już uruchomiony."));
    const QString dataDir = QDir(workDir).absoluteFilePath(QStringLiteral("data"));
    requireWritableFolder(dataDir);

    auto lock = std::make_unique<QLockFile>(QDir(dataDir).filePath(QStringLiteral("brenviks.lock")));
    lock->setStaleLockTime(0); // a lock left by a crashed copy is recognised by its process id
    // A power cut may leave the file empty: it names no copy, and none holds it.
    if (!lock->tryLock(0)
        && !(lock->error() == QLockFile::LockFailedError && TDataFolder::RemoveLockOfNoCopy(lock->fileName())
            && lock->tryLock(0))) {
        if (lock->error() == QLockFile::LockFailedError)
            throw TError(QStringLiteral("Baza danych w folderze %1 jest używana przez inną kopię programu.")
                             .arg(QDir::toNativeSeparators(dataDir)),
                QStringLiteral("Proszę zamknąć drugą kopię programu i spróbować ponownie."));
        throw TError(QStringLiteral("Nie można zablokować folderu danych %1.").arg(QDir::toNativeSeparators(dataDir)),
            QStringLiteral("Proszę sprawdzić uprawnienia do folderu."));
    }

    auto folder = std::make_unique<TDataFolder>(dataDir);
    folder->RequireAccessibleFiles();
    QString setAside;
    if (folder->isHalfMade())
        setAside = folder->SetAside();
    const bool fresh = folder->isNew();
    folder->RequireFreeSpace(fresh);
    QStringList arguments = extraArguments;
    for (const QString& top : folder->MakeRecoveryLinks())
        arguments.append(QStringLiteral("--ignore-db-dirs=") + top);

    const QStringList args = serverArguments(workDir, arguments);
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& a : args)
        storage.push_back(QFile::encodeName(a));
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    static const char* groups[] = {"brenviks_embedded", nullptr};
    // The server's threads start with the stop signals blocked, so a stop
    // signal always reaches the program's own thread and never interrupts the
    // server in the middle of its work.
    sigset_t stopSignals;
    sigset_t previousMask;
    sigemptyset(&stopSignals);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopSignals, number);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask);
    int initResult = 0;
    {
        // Until the program gives a folder the server's system tables, the
        // server says they are missing; the rest of what it says goes through.
        std::optional<TStderrFilter> quiet;
        if (!folder->HasSystemTables())
            quiet.emplace(QStringList {
                QStringLiteral("mysql.plugin"), QStringLiteral("mysql.func"), QStringLiteral("mysql_upgrade")});
        initResult = mysql_library_init(static_cast<int>(storage.size()), argv.data(), const_cast<char**>(groups));
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (initResult != 0) {
        folder->RemoveRecoveryLinks();
        // The check above leaves a little room; the server may have used it up.
        folder->RequireFreeSpace(fresh);
        throw TError(
            QStringLiteral("Nie można uruchomić bazy danych w folderze %1.").arg(QDir::toNativeSeparators(dataDir)),
            QStringLiteral("Pliki bazy mogą być uszkodzone. Proszę odtworzyć bazę z kopii zapasowej."));
    }
    s.started = true;
    s.local = true;
    s.dataDir = dataDir;
    s.lock = std::move(lock);
    s.folder = std::move(folder);
    s.setAside = setAside;
}

void TEmbeddedServer::startClientOnly()
{
    TState& s = state();
    if (s.started)
        return;
    // A negative count keeps the library from starting a server of its own.
    if (mysql_library_init(-1, nullptr, nullptr) != 0)
        throw TError(QStringLiteral("Nie można zainicjować biblioteki bazy danych."));
    s.started = true;
}

bool TEmbeddedServer::isStarted()
{
    return state().started;
}

bool TEmbeddedServer::hasLocalServer()
{
    return state().local;
}

QString TEmbeddedServer::dataDir()
{
    return state().dataDir;
}

TDataFolder* TEmbeddedServer::dataFolder()
{
    return state().folder.get();
}

QString TEmbeddedServer::setAsidePath()
{
    return state().setAside;
}

void TEmbeddedServer::stop()
{
    TState& s = state();
    if (!s.started)
        return;
    mysql_library_end();
    // After a clean shutdown no recovery needs the links.
    if (s.folder)
        s.folder->RemoveRecoveryLinks();
    s.folder.reset();
    s.setAside.clear();
    s.started = false;
    s.local = false;
    s.dataDir.clear();
    s.lock.reset();
}
