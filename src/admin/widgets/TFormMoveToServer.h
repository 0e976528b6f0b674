#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TDM;
class TFrameSmartLog;
struct TConnectionSettings;

/// "Przenieś dane na serwer": the embedded database copied to an empty
/// database on a MariaDB server, compared table by table, the settings then
/// switched to the server and the run ended; the local data folder is set
/// aside when the embedded server has stopped. For administrators, with the
/// other windows closed, so that nothing typed after the copy stays behind.
class TFormMoveToServer : public QDialog
{
    Q_OBJECT

public:
    /// dm is not owned and outlives the window.
    explicit TFormMoveToServer(TDM& dm, QWidget* parent = nullptr);

    /// Shows the window modally; returns 1.
    int Run();

    /// Ends the program's run once the data are on the server (the main
    /// window closes without its question).
    std::function<void()> EndRun;

    void reject() override;

private:
    void bMoveClick();
    /// The server's settings as typed; TError with what is missing.
    TConnectionSettings TypedSettings() const;
    /// Captions of the program's other windows still open.
    QStringList OtherOpenWindows() const;

    TDM& DM;
    QLineEdit* eHost = nullptr;
    QLineEdit* ePort = nullptr;
    QLineEdit* eBase = nullptr;
    QLineEdit* eUser = nullptr;
    QLineEdit* ePass = nullptr;
    TFrameSmartLog* Log = nullptr;
    QPushButton* bMove = nullptr;
    QPushButton* bClose = nullptr;
    bool m_busy = false;
};
