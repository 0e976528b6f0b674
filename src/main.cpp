#include "common/TQuitSignals.h"
#include "database/TEmbeddedServer.h"
#include "shell/TBackupCommand.h"
#include "shell/TReportCommand.h"
#include "shell/widgets/LoginAtStartUp.h"
#include "shell/widgets/TStartUp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

/// The folder that holds the database folder "data": the working folder, unless
/// the program is installed where the user may not write (a system package);
/// then the user's own data folder.
QString workFolder()
{
    const QFileInfo programFolder(QCoreApplication::applicationDirPath());
    if (programFolder.isWritable())
        return QDir::currentPath();
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (own.isEmpty() || !QDir().mkpath(own))
        return QDir::currentPath();
    return own;
}

} // namespace

int main(int argc, char* argv[])
{
    // Commands that run without a window (and without a display) come first.
    if (const auto code = RunBackupCommand(argc, argv))
        return *code;
    // Commands that run without the main window, before any window system starts.
    if (argc > 1 && qstrcmp(argv[1], "report") == 0)
        return RunReportCommand(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvik S"));
    QApplication::setApplicationVersion(QStringLiteral(BRENVIK_VERSION));
    // Log-out, shut-down and Ctrl+C end the run like "Wyjdź": the server below shuts down cleanly.
    const TQuitSignals quitSignals;

    int code = 0;
    {
        TStartUp startUp({QCoreApplication::applicationFilePath(), workFolder(), QCoreApplication::arguments().mid(1),
            &LoginAtStartUp, {}, true, {}});
        code = startUp.Run();
    }
    TEmbeddedServer::stop();
    return code;
}
