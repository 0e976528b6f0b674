#include "common/widgets/ShellDialogs.h"

#include "common/widgets/TFormMessageDialog.h"
#include "common/widgets/TFormProgress.h"

#include <QApplication>

TShellDialogs::TShellDialogs(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
    , m_progress(std::make_unique<TFormProgress>())
{
    m_previousDialogs = InstallMessageDialogHandler(this);
    m_previousProgress = InstallProgressHandler(m_progress.get());
}

TShellDialogs::~TShellDialogs()
{
    if (InstalledMessageDialogHandler() == this)
        InstallMessageDialogHandler(m_previousDialogs);
    if (InstalledProgressHandler() == m_progress.get())
        InstallProgressHandler(m_previousProgress);
}

void TShellDialogs::setMainWindow(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
}

TModalResult TShellDialogs::Execute(const TDialogRequest& request)
{
    // Over the window that asked (a dialog of the register, say), not far away
    // over the main window; the progress window comes and goes, so never over it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    if (!owner || !owner->isVisible() || owner == m_progress.get())
        owner = m_mainWindow;
    return ExecuteDialogWindow(request, owner);
}
