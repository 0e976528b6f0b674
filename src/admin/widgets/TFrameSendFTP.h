#pragma once

#include "admin/TFtpTransfer.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TIniFile;

/// The FTP transfer panel: connection settings, a connection test, and the
/// status line and progress bar of a running transfer with its stop button.
/// Transfers run on the user-interface thread, which handles pending events
/// while it waits for the server, so the window stays painted and "stop"
/// works; a transfer runs only when no other one of the panel does. A server
/// that stalls ends the transfer with a timeout.
class TFrameSendFTP : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameSendFTP(QWidget* parent = nullptr);

    /// Uploads `content` as `remoteName` (under a temporary name, renamed when
    /// complete). False when connecting failed (the error dialog was shown);
    /// true otherwise, also when stopped. Errors after connecting are thrown.
    bool Send(const QString& remoteName, QIODevice& content);
    /// Downloads `remoteName` into `localPath` (replaced only when complete).
    /// False when connecting failed or the transfer was stopped.
    bool Get(const QString& remoteName, const QString& localPath);
    /// Deletes the remote file; false when connecting failed.
    bool Del(const QString& remoteName);

    void WriteToINI(TIniFile& ini) const;
    void ReadFromINI(const TIniFile& ini);

    /// Enables or disables the server, port, user and password fields.
    void SetAllowChangeSettings(bool allow);
    bool AllowChangeSettings() const { return m_allowChangeSettings; }

    /// The settings as typed (the port is checked when a transfer starts).
    TFtpSettings Settings() const;
    bool AbortedFlag() const { return m_aborted; }
    /// Seconds to wait for the server (tests shorten it).
    void SetConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    /// Seconds a stalled transfer waits and a transfer lasts at most (tests shorten them).
    void SetTimeLimits(int stallSeconds, int totalSeconds);

    /// The fixed starting key of the password scrambler in the INI file.
    static constexpr quint16 ScrambleKey = 23917;

private:
    enum class TOutcome
    {
        NotConnected, ///< the error dialog was shown
        Done,
        Aborted,
    };
    using TTransferFN = std::function<TFtpTransfer::TResult(TFtpTransfer&, const TFtpTransfer::TProgressFN&)>;
    /// One upload or download with its status texts, stop button and
    /// progress bar. Errors after connecting are thrown.
    TOutcome Run(bool upload, const TTransferFN& transfer);
    void SetStatus(const QString& text);
    TFtpTransfer Transfer();
    /// Marks a transfer as running; throws TError while another one runs.
    void Enter();
    /// The stop button's press comes in through the events processed here.
    bool OnProgress(bool upload, qint64 done, qint64 total);
    void CheckConnection();

    QLabel* lStatus = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* bStop = nullptr;
    QLineEdit* eHost = nullptr;
    QLineEdit* ePort = nullptr;
    QLineEdit* eUser = nullptr;
    QLineEdit* ePass = nullptr;
    QLineEdit* eDir = nullptr;
    QCheckBox* cbEncryptPassInINI = nullptr;
    QPushButton* bCheck = nullptr;
    bool m_aborted = false;
    bool m_started = false;
    bool m_allowChangeSettings = true;
    bool m_busy = false;
    int m_connectTimeout = 15;
    int m_stallSeconds = 0; ///< 0: the transfer's own limits
    int m_totalSeconds = 0;
};
