#pragma once

#include "common/MessageDialogs.h"
#include "common/Progress.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TFormProgress;

/// Puts the real windows behind the message-dialog and progress calls for the
/// running application: message windows are made per call, owned by the main
/// window; the progress window is made here and lives as long as this object.
/// Construct it after the QApplication; destroying it puts the handlers that
/// were installed before back.
class TShellDialogs final : public TMessageDialogHandler
{
public:
    explicit TShellDialogs(QWidget* mainWindow = nullptr);
    ~TShellDialogs() override;
    TShellDialogs(const TShellDialogs&) = delete;
    TShellDialogs& operator=(const TShellDialogs&) = delete;

    /// The window that owns the message windows and over which task dialogs open.
    void setMainWindow(QWidget* mainWindow);
    TFormProgress* formProgress() const { return m_progress.get(); }

    TModalResult Execute(const TDialogRequest& request) override;

private:
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<TFormProgress> m_progress;
    TMessageDialogHandler* m_previousDialogs = nullptr;
    TProgressHandler* m_previousProgress = nullptr;
};
