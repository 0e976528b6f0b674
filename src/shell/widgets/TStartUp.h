#pragma once

#include "common/TLogFN.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDM;
class TWindowRegistry;

/// One run of the program from the splash window to the last saved window
/// position: database, login, the windows in their fixed order, rights, the
/// shared tables, window states around the main loop. Every step is logged in
/// the splash window.
class TStartUp
{
public:
    /// Asks the operator to log in; returns the operator's ID, 0 when cancelled.
    using TLoginFN = std::function<qlonglong(TDM& dm, QWidget* parent)>;
    /// Runs the main loop until the main window closes; returns the exit code.
    using TExecFN = std::function<int(TWindowRegistry& windows)>;

    struct TOptions
    {
        QString programFile; ///< the INI file lies beside it
        QString workDir; ///< holds the folder "data"; the current folder when empty
        QStringList arguments; ///< the command line without the program
        TLoginFN login; ///< required
        TExecFN exec; ///< QApplication::exec when empty
        /// Installs the real dialog windows behind the message, progress and
        /// file dialog calls (off in tests, which install scripted answers).
        bool realDialogs = true;
        /// Receives every splash line as well (tests follow the steps with it).
        TLogFN observer;
    };

    explicit TStartUp(TOptions options);

    /// Runs the whole sequence; returns the program's exit code (1 when the
    /// database could not be opened or start-up failed, otherwise the main
    /// loop's). Needs a QApplication.
    int Run();

private:
    TOptions m_options;
};
