#include "common/widgets/ShellDialogs.h"

#include "common/widgets/TFormMessageDialog.h"
#include "common/widgets/TFormProgress.h"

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
    return ExecuteDialogWindow(request, m_mainWindow);
}
