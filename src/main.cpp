#include "admin/TServerMove.h"
#include "common/Errors.h"
#include "common/PolishTexts.h"
#include "common/TIniFile.h"
#include "common/TQuitSignals.h"
#include "database/TEmbeddedServer.h"
#include "shell/TBackupCommand.h"
#include "shell/TMoveToServerCommand.h"
#include "shell/TReportCommand.h"
#include "shell/TWorkFolder.h"
#include "shell/widgets/LoginAtStartUp.h"
#include "shell/widgets/TStartUp.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Commands that run without a window (and without a display) come first.
    if (const auto code = RunBackupCommand(argc, argv))
        return *code;
    if (const auto code = RunMoveToServerCommand(argc, argv))
        return *code;
    // Commands that run without the main window, before any window system starts.
    if (argc > 1 && qstrcmp(argv[1], "report") == 0)
        return RunReportCommand(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvik S"));
    QApplication::setApplicationVersion(QStringLiteral(BRENVIK_VERSION));
    InstallPolishTexts(app);
    // Log-out, shut-down and Ctrl+C end the run like "Wyjdź": the server below shuts down cleanly.
    const TQuitSignals quitSignals;

    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString workDir;
    try {
        workDir = TWorkFolder::Take(arguments);
    } catch (const TError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 2;
    }
    // Data moved to a server are set aside once no embedded server runs on
    // them: at the end of the run that moved them, or at the next start after a kill.
    const QString dataDir
        = QDir(workDir.isEmpty() ? QDir::currentPath() : workDir).absoluteFilePath(QStringLiteral("data"));
    const QString iniFile = TIniFile::ProgramIniFileName(QCoreApplication::applicationFilePath());
    TServerMove::SetAsideMovedData(dataDir, iniFile);
    int code = 0;
    {
        TStartUp startUp({QCoreApplication::applicationFilePath(), workDir, arguments, &LoginAtStartUp, {}, true, {}});
        code = startUp.Run();
    }
    TEmbeddedServer::stop();
    TServerMove::SetAsideMovedData(dataDir, iniFile);
    return code;
}
