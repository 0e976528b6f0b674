#include "shell/widgets/TStartUp.h"

#include "admin/TBackupRestore.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TCommandChannel.h"
#include "common/TIniFile.h"
#include "common/TQuitSignals.h"
#include "common/widgets/ShellDialogs.h"
#include "common/widgets/TFormProgress.h"
#include "common/widgets/TFormStatesINI.h"
#include "common/widgets/TShellFileDialogs.h"
#include "database/TDM.h"
#include "database/TOperatorLogin.h"
#include "database/TRights.h"
#include "database/TSession.h"
#include "shell/TBackupCommand.h"
#include "shell/TReportCommand.h"
#include "shell/widgets/TCoffeeStyle.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TSplash.h"
#include "shell/widgets/TSystemWindows.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QApplication>
#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;

TStartUp::TStartUp(TOptions options)
    : m_options(std::move(options))
{ }

int TStartUp::Run()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    Q_ASSERT(app && m_options.login);

    // 1. The splash first, so that every later step has somewhere to show.
    TCoffeeStyle::Apply(*app);
    auto splash = std::make_unique<TSplash>();
    splash->SetIniFileName(TIniFile::ProgramIniFileName(m_options.programFile));
    const TLogFN observer = m_options.observer;
    const TLogFN splashLog = splash->LogFN();
    const TLogFN log = [splashLog, observer](const QString& line) {
        splashLog(line);
        if (observer)
            observer(line);
    };
    splash->Title(u"Uruchamianie programu..."_s);
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // The dialogs may be needed from the next step on (connection errors, the
    // fresh-script notice), so the real ones go in before the database.
    std::unique_ptr<TShellDialogs> dialogs;
    std::unique_ptr<TShellFileDialogs> fileDialogs;
    std::unique_ptr<TFormProgress> ownProgress;
    QWidget* progress = nullptr;
    if (m_options.realDialogs) {
        dialogs = std::make_unique<TShellDialogs>();
        fileDialogs = std::make_unique<TShellFileDialogs>();
        progress = dialogs->formProgress();
    } else {
        ownProgress = std::make_unique<TFormProgress>();
        progress = ownProgress.get();
    }

    // 2.-3. The database.
    log(u"Łączenie z bazą danych."_s);
    QCoreApplication::setApplicationName(u"Brenvik S"_s);
    auto dm = std::make_unique<TDM>(TDM::TOptions {m_options.programFile, m_options.workDir, log});
    // A server that answers without the program's database: made here on the
    // user's word (No by default: it changes the server), else the run ends.
    bool declined = false;
    if (dm->MissingServerDatabase) {
        declined = !TaskAskYesNo(dm->ConnectionError,
            u"Czy utworzyć ją teraz? Program założy w niej swoje tabele, procedury i raporty, a potem poprosi o "
            u"konto pierwszego administratora. Potrzebne jest konto serwera z prawem zakładania bazy.\n\n"_s
                + dm->ConnectionErrorFooter,
            1);
        if (!declined) {
            try {
                dm->CreateServerDatabase(log);
            } catch (const TError& e) {
                dm->ConnectionError = e.message();
                dm->ConnectionErrorFooter = e.footer();
            }
        }
    }
    bool terminate = dm->Terminate;
    int exitCode = dm->ErrorConnection ? 1 : 0;
    if (dm->ErrorConnection && !dm->ConnectionError.isEmpty() && !declined)
        ShowError(dm->ConnectionError, dm->ConnectionErrorFooter);

    // The command channel: a backup started from the command line (the
    // system's scheduler, at night) while the program is open is made here,
    // by the process that holds the database.
    std::unique_ptr<TCommandServer> commands;
    if (!terminate) {
        const QString workDir = m_options.workDir.isEmpty() ? QDir::currentPath() : m_options.workDir;
        commands = std::make_unique<TCommandServer>(QDir(workDir).absoluteFilePath(u"data"_s));
        if (!commands->Listen() && !commands->Problem().isEmpty()) {
            log(commands->Problem());
            ShowWarning(commands->Problem(),
                u"Dopóki program jest otwarty, kopia uruchamiana z wiersza poleceń (np. nocna) nie zostanie "
                u"wykonana."_s);
        }
        RegisterBackupCommands(*commands, *dm);
        RegisterReportCommand(*commands, *dm);
    }

    // 4.-5. The fresh script, then the login.
    if (!terminate) {
        try {
            dm->PrepareIfEmbedded(m_options.arguments);
            terminate = dm->Terminate;
            if (!terminate) {
                // A restore the last run did not live to finish.
                const QString finished = TBackupRestore::FinishInterrupted(dm->mc);
                if (!finished.isEmpty())
                    log(finished);
            }
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
            terminate = true;
            exitCode = 1;
        }
    }
    qlonglong userId = 0;
    if (!terminate) {
        // The splash stays on top: it would cover the login window's middle.
        splash->hide();
        try {
            userId = m_options.login(*dm, nullptr);
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
            exitCode = 1;
        }
        // A stop signal ends the login's loop as a cancel would.
        terminate = userId == 0 || TQuitSignals::QuitRequested();
    }

    // 6. The short path: no windows, no window positions.
    if (terminate) {
        log(u"Zamykanie programu."_s);
        splash.reset();
        commands.reset();
        dm.reset();
        return exitCode;
    }

    TWindowRegistry windows;
    TFormMain* formMain = nullptr;
    std::unique_ptr<TSession> session;
    try {
        // 7. The operator of this run, seen by the other copies of the program.
        if (dm->LoggedUser.UserID != userId)
            dm->LoggedUser = TOperatorLogin(*dm).FillUserData(userId);
        try {
            session = std::make_unique<TSession>(dm->mc, dm->LoggedUser.Login);
        } catch (const TError& e) {
            // A read-only account writes no session: it runs no function that must run alone.
            log(e.message());
        }

        // 8. Every window, once, in its order.
        RegisterSystemWindows(windows, progress);
        TWindowContext context {*dm, windows};
        windows.CreateAll(context, log);
        formMain = windows.WindowAs<TFormMain>(u"FormMain"_s);
        Q_ASSERT(formMain);
        if (dialogs) {
            dialogs->setMainWindow(formMain);
            fileDialogs->setMainWindow(formMain);
        }
        formMain->UpdateMenuEntries();

        // 9.-11. Filter before the work table opens, rights, then the tables.
        dm->FilterWorkIfSet();
        TOperatorLogin::ExecuteRights(*dm);
        formMain->SetAdministrationEnabled(TRights::AdministrationEnabled(dm->LoggedUser));
        log(u"Podłączanie tabel do bazy."_s);
        dm->ReconnectTables(log);
        // 12. The update script of the stored routines carries the skip mark:
        // the routines come with the database's own set-up script.
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        log(u"Zamykanie programu."_s);
        splash.reset();
        windows.Clear();
        session.reset();
        commands.reset();
        dm.reset();
        return 1;
    }

    // 13.-14. The main loop between reading and writing the window positions.
    splash.reset();
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // Closing the main window ends the run even while other windows are open.
    const QMetaObject::Connection quitOnClose
        = QObject::connect(formMain, &TFormMain::Closed, app, &QCoreApplication::quit);
    {
        TFormStatesINI states;
        states.Read(dm->IniFileName);
        formMain->show();
        // A stop signal met while the windows were made leaves no loop to quit.
        if (!TQuitSignals::QuitRequested())
            exitCode = m_options.exec ? m_options.exec(windows) : QApplication::exec();
        try {
            states.Write(dm->IniFileName);
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
        }
    }
    QObject::disconnect(quitOnClose);
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    if (dialogs) {
        dialogs->setMainWindow(nullptr);
        fileDialogs->setMainWindow(nullptr);
    }
    windows.Clear();
    session.reset();
    commands.reset();
    dm.reset();
    return exitCode;
}
