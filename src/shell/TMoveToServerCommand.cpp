/*
 * Implements the move-to-server command. Run reads the server settings and the password, and
 * refuses to go on when the settings already point at a server or when the program is running on
 * the data folder. It then opens the local database, completes anything TBackupRestore left
 * interrupted, and copies the data with TServerMove. Only after the data module is closed and the
 * embedded server stopped does it switch the settings file to the server and set the old data
 * folder aside. RunMoveToServerCommand claims only command lines whose first argument is the
 * command's name.
 */
#include "shell/TMoveToServerCommand.h"

#include "admin/TBackupRestore.h"
#include "admin/TServerMove.h"
#include "common/Errors.h"
#include "common/PolishTexts.h"
#include "common/TCommandChannel.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TLongStatements.h"
#include "shell/TCommandLine.h"
#include "shell/TWorkFolder.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;
using TCommandLine::Err;

namespace {

const char* PasswordVariable = "BRENVIK_SERVER_PASSWORD";

// Prints the usage and the password rule, and returns 2, the exit code for bad usage.
int Usage()
{
    Err(u"Użycie: brenviks move-to-server --host SERWER [--port PORT] [--base BAZA] --user KONTO "
        u"[--data FOLDER]"_s);
    Err(u"Hasło konta serwera pochodzi ze zmiennej %1 albo jest pytane w terminalu."_s.arg(
        QString::fromLatin1(PasswordVariable)));
    return 2;
}

/// The value after `option` (taken out of args), or `fallback`.
QString Take(QStringList& args, const QString& option, const QString& fallback = {})
{
    // Only the first occurrence is taken. A repeated option stays in args, so Run's emptiness
    // check then rejects the command line.
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return fallback;
    // An option given as the last argument has no value, and that throws instead of silently using
    // the fallback.
    if (at + 1 >= args.size())
        throw TError(u"Po opcji %1 proszę podać wartość."_s.arg(option));
    const QString value = args.at(at + 1);
    // Removing both the option and its value lets Run spot leftovers: anything still in args
    // afterwards is unknown.
    args.remove(at, 2);
    return value;
}

int Run(QStringList args)
{
    args.removeFirst(); // the command's name
    const QString workDir = TWorkFolder::Take(args);
    TConnectionSettings server;
    server.kind = TConnectionSettings::Kind::Server;
    server.host = Take(args, u"--host"_s);
    // A port that is not a number gives 0 from toUInt, and the check below turns that into the
    // usage text. An empty host or user does the same.
    server.port = Take(args, u"--port"_s, u"3306"_s).toUInt();
    server.database = Take(args, u"--base"_s, u"BrenvikS"_s);
    server.user = Take(args, u"--user"_s);
    if (!args.isEmpty() || server.host.isEmpty() || server.user.isEmpty() || server.port == 0)
        return Usage();
    // The variable wins even when it is set to empty text. The terminal is asked only when the
    // variable is unset, and a prompt that yields nothing ends the command with code 1.
    if (qEnvironmentVariableIsSet(PasswordVariable)) {
        server.password = qEnvironmentVariable(PasswordVariable);
    } else if (const auto asked = TCommandLine::AskPassword(u"Hasło konta %1 na serwerze: "_s.arg(server.user))) {
        server.password = *asked;
    } else {
        Err(u"Proszę podać hasło konta serwera w zmiennej %1."_s.arg(QString::fromLatin1(PasswordVariable)));
        return 1;
    }

    const QString dataDir = QDir(workDir).absoluteFilePath(u"data"_s);
    const QString iniFile = TIniFile::ProgramIniFileName(QCoreApplication::applicationFilePath());
    if (TDM::UsesServer(TIniFile(iniFile))) {
        Err(u"Program pracuje już na serwerze bazy danych (plik %1, sekcja [connect])."_s.arg(
            QDir::toNativeSeparators(iniFile)));
        return 1;
    }
    if (IsProgramRunning(dataDir)) {
        Err(u"Program Brenvik S jest uruchomiony na tym folderze danych. Proszę go zamknąć przed przeniesieniem "
            u"danych."_s);
        return 1;
    }
    // This is checked before the local database is opened, so nothing is copied when the settings
    // file cannot be switched.
    TServerMove::RequireSettingsCanSwitch(iniFile);

    {
        // The braces end the data module's life before TEmbeddedServer::stop below. The local
        // database is therefore closed before the embedded server stops and before the settings
        // change.
        TDM dm(TDM::TOptions {QCoreApplication::applicationFilePath(), workDir, {}, false});
        if (dm.ErrorConnection) {
            Err(dm.ConnectionError);
            if (!dm.ConnectionErrorFooter.isEmpty())
                Err(dm.ConnectionErrorFooter);
            return 1;
        }
        // Interrupted work is completed before the copy. A non-empty return is reported to the
        // user but does not stop the move.
        const QString finished = TBackupRestore::FinishInterrupted(dm.mc);
        if (!finished.isEmpty())
            Err(finished);
        const TLongStatements longStatements;
        TServerMove(dm.mc, server, Err).Run(workDir);
    }
    TEmbeddedServer::stop();

    // This line is reached only when the move returned without throwing, so a failed copy leaves
    // the settings pointing at the local database.
    TServerMove::SwitchToServer(iniFile, server, dataDir);
    Err(u"Przeniesiono dane na serwer %1, do bazy „%2”. Program łączy się odtąd z serwerem (plik %3)."_s.arg(
        server.host, server.database, QDir::toNativeSeparators(iniFile)));
    // The local data stay as they were, under a name that says why.
    const QString aside = TServerMove::SetAsideMovedData(dataDir, iniFile);
    // An empty path means the folder was not renamed, and the data remain under their old name.
    if (!aside.isEmpty())
        Err(u"Dotychczasowe dane lokalne odłożono bez zmian do folderu %1."_s.arg(QDir::toNativeSeparators(aside)));
    else
        Err(u"Dotychczasowe dane lokalne zostały w folderze %1."_s.arg(QDir::toNativeSeparators(dataDir)));
    return 0;
}

} // namespace

std::optional<int> RunMoveToServerCommand(int argc, char* argv[])
{
    // Any other command line returns nullopt, so the caller treats it as not this command.
    if (argc < 2 || qstrcmp(argv[1], "move-to-server") != 0)
        return std::nullopt;
    return TCommandLine::RunCommand(argc, argv, Run);
}
