/*
 * Parses the windowless backup and restore command line and builds the key for encrypted files. It
 * then verifies a file, hands a backup to a program already running on the data folder, or opens
 * the database itself to back up or restore. RunBackupCommand claims the command line only when
 * argv[1] is "backup" or "restore", and runs Run inside TCommandLine::RunCommand, which turns
 * exceptions into messages and exit code 1. RegisterBackupCommands is the receiving side: the
 * running program's "backup" handler gets the path and an optional password as its arguments.
 */
#include "shell/TBackupCommand.h"

#include "admin/TBackupFiles.h"
#include "admin/TBackupRestore.h"
#include "common/Errors.h"
#include "common/PolishTexts.h"
#include "common/TCommandChannel.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TLongStatements.h"
#include "shell/TCommandLine.h"
#include "shell/TWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

using TCommandLine::AskPassword;
using TCommandLine::Err;
using TCommandLine::Progress;

namespace {

const char* PasswordVariable = "BRENVIK_BACKUP_PASSWORD";

// The key for FILE: ".sqe" needs a password, which must not be empty.
TBackupKey KeyFor(const QString& path)
{
    TBackupKey key;
    key.encrypted = TBackupFiles::IsEncryptedName(path);
    if (!key.encrypted)
        return key;
    if (qEnvironmentVariableIsSet(PasswordVariable)) {
        key.password = qEnvironmentVariable(PasswordVariable);
    } else if (const auto asked = AskPassword(u"Hasło kopii: "_s)) {
        key.password = *asked;
    } else {
        throw TError(u"Plik .sqe wymaga hasła: proszę je podać w zmiennej środowiska %1."_s.arg(
            QString::fromLatin1(PasswordVariable)));
    }
    if (key.password.isEmpty())
        throw TError(u"Proszę wpisać hasło."_s);
    return key;
}

int Usage()
{
    Err(u"Użycie: brenviks backup [--data FOLDER] PLIK | brenviks backup --verify PLIK | "
        u"brenviks restore [--data FOLDER] PLIK"_s);
    Err(u"FOLDER to folder danych programu (…/data); domyślnie ten, którego używa program uruchomiony przez "
        u"tego użytkownika."_s);
    Err(u"Plik .sqe jest szyfrowany hasłem ze zmiennej %1 (albo podanym w terminalu)."_s.arg(
        QString::fromLatin1(PasswordVariable)));
    // Exit code 2 marks a wrong command line, apart from the 1 of a failed run.
    return 2;
}

int Run(QStringList args)
{
    const QString workDir = TWorkFolder::Take(args);
    const QString command = args.value(0);
    const bool verify = args.value(1) == u"--verify"_s;
    // "backup --verify f.sqe" gives command "backup", verify on and rest ["f.sqe"]; "restore
    // f.sql" gives rest ["f.sql"].
    const QStringList rest = args.mid(verify ? 2 : 1);
    // Refuses anything but exactly one file argument, a file that starts with "--", or --verify
    // with restore.
    if (rest.size() != 1 || rest.first().startsWith(u"--"_s) || (verify && command != u"backup"_s))
        return Usage();
    // An absolute path names the same file for a running program with a different working folder.
    const QString path = QFileInfo(rest.first()).absoluteFilePath();
    const TBackupKey key = KeyFor(path);

    if (verify) {
        const TBackupContents contents = TBackupFiles::Verify(path, key, Progress(u"Sprawdzanie"_s, Err));
        Err(u"Kopia jest poprawna. "_s + TBackupFiles::Summary(contents));
        return 0;
    }

    const QString dataDir = QDir(workDir).absoluteFilePath(u"data"_s);
    if (command == u"backup"_s) {
        // The password travels over the user's private socket, not the command line.
        const QStringList remoteArgs = key.encrypted ? QStringList {path, key.password} : QStringList {path};
        // A code means the running program made the backup; nullopt falls through to a local
        // backup.
        if (const auto code = RunInRunningProgram(dataDir, u"backup"_s, remoteArgs, Err))
            return *code;
    } else if (const QString problem = TCommandServer::ChannelProblem(); !problem.isEmpty()) {
        // A program that runs after all is then reported by the data folder's lock.
        Err(problem);
    } else if (IsProgramRunning(dataDir)) {
        Err(u"Program Brenvik S jest uruchomiony na tym folderze danych. Proszę go zamknąć przed odtworzeniem "
            "kopii."_s);
        return 1;
    }

    // The code stays 1 when the connection fails.
    int code = 1;
    {
        // The block scopes dm, so the database is closed before the code is returned.
        TDM dm(TDM::TOptions {QCoreApplication::applicationFilePath(), workDir, {}, false});
        if (dm.ErrorConnection) {
            Err(dm.ConnectionError);
            if (!dm.ConnectionErrorFooter.isEmpty())
                Err(dm.ConnectionErrorFooter);
        } else {
            // A restore the last run did not live to finish comes first.
            const QString finished = TBackupRestore::FinishInterrupted(dm.mc);
            if (!finished.isEmpty())
                Err(finished);
            // Kept alive for the whole backup or restore.
            const TLongStatements longStatements;
            if (command == u"backup"_s) {
                const qint64 size = TBackupFiles::Backup(dm.mc, path, key, Progress(u"Kopia"_s, Err));
                Err(u"Wykonano kopię bazy: %1 (%2 B)."_s.arg(path).arg(size));
            } else {
                const TBackupContents contents
                    = TBackupFiles::Restore(dm.mc, path, key, Progress(u"Odtwarzanie"_s, Err));
                Err(u"Odtworzono bazę z pliku %1. "_s.arg(path) + TBackupFiles::Summary(contents));
            }
            code = 0;
        }
    }
    return code;
}

} // namespace

std::optional<int> RunBackupCommand(int argc, char* argv[])
{
    // nullopt lets the caller go on with its usual start-up.
    if (argc < 2 || (qstrcmp(argv[1], "backup") != 0 && qstrcmp(argv[1], "restore") != 0))
        return std::nullopt;
    return TCommandLine::RunCommand(argc, argv, Run);
}

void RegisterBackupCommands(TCommandServer& server, TDM& dm)
{
    server.Register(u"backup"_s, [&dm](const QStringList& args, const std::function<void(const QString&)>& out) {
        // With no path the handler answers 2, as the usage error does locally.
        if (args.isEmpty())
            return 2;
        const QString path = args.at(0);
        // The password is the optional second argument; when it is missing it reads as empty.
        TBackupKey key {TBackupFiles::IsEncryptedName(path), args.value(1)};
        if (key.encrypted && key.password.isEmpty())
            throw TError(u"Proszę wpisać hasło."_s);
        const auto progress = Progress(u"Kopia"_s, out);
        const TLongStatements longStatements;
        const qint64 size = TBackupFiles::Backup(dm.mc, path, key, [&](int percent) {
            progress(percent);
            // The program's windows stay painted meanwhile.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        out(u"Wykonano kopię bazy (w uruchomionym programie): %1 (%2 B)."_s.arg(path).arg(size));
        return 0;
    });
}
