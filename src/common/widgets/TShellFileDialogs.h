#pragma once

#include "common/FileDialogs.h"

#include <QPointer>
#include <QWidget>

/// Puts Qt's file dialog behind ExecuteFileDialog for the running application.
/// Construct it after the QApplication; it installs itself and destroying it
/// puts the handler installed before back. The dialogs are modal to the main
/// window and open in the request's folder, else the folder chosen last, else
/// the user's documents. Qt's own overwrite question stays off: ExecuteFileDialog
/// asks, in Polish, about the file really written (with the extension the
/// caller adds), whichever handler shows the dialog.
class TShellFileDialogs final : public TFileDialogHandler
{
public:
    explicit TShellFileDialogs(QWidget* mainWindow = nullptr);
    ~TShellFileDialogs() override;
    TShellFileDialogs(const TShellFileDialogs&) = delete;
    TShellFileDialogs& operator=(const TShellFileDialogs&) = delete;

    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    QString lastFolder() const { return m_lastFolder; }

    TFileDialogAnswer Execute(const TFileDialogRequest& request) override;

private:
    QPointer<QWidget> m_mainWindow;
    QString m_lastFolder;
    TFileDialogHandler* m_previous = nullptr;
};
