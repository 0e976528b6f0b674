#pragma once

#include "admin/THttpGet.h"

#include <QString>

#include <functional>

enum class TUpdateResult
{
    urUndefined, ///< the version could not be read
    urWasCurrent, ///< the installed version is the newest
    urWasOld, ///< a newer version exists
};

enum class TActionAfter
{
    aaNone,
    aaCloseAndRun,
    aaOpenFolder,
};

/// Asks the update folder of the maker's web server for the newest version,
/// downloads its installer and starts it. One checker serves one click: made,
/// used once, dropped; every request opens its own HTTP connection (libcurl)
/// and runs synchronously, the program's events handled meanwhile, within a
/// time limit.
///
/// The update folder holds "current.txt" (the newest version), the installer,
/// the installer's SHA-256 digest in "<installer>.sha256" (64 hex digits, as
/// sha256sum writes them) and "changelog.txt" (cp1250). A downloaded installer
/// is started only when its digest matches the published one.
class TUpdateChecker
{
public:
    using TFeedbackProc = std::function<void(const QString& text)>;
    using TFeedbackCont = std::function<void(qint64 i, qint64 cnt)>;
    /// Asks the desktop to open a file or folder; true when it did.
    using TOpenFN = std::function<bool(const QString& target)>;

    TUpdateChecker();

    qint64 Max = 0; ///< size announced at the start of a download
    QString VerFile = QStringLiteral("current.txt");
    QString Changelog = QStringLiteral("changelog.txt");
    TUpdateResult GlobalResult = TUpdateResult::urUndefined;
    QString LocalFolder; ///< where the installer is saved; ends with a separator
    QString RemoteVersion; ///< the trimmed text of "current.txt"
    QString RemoteFolder; ///< the update folder's address, ending with "/"
    QString FileName = QStringLiteral("Setup.exe");
    QString StrDownload = QStringLiteral("Pobieranie aktualizacji programu");
    TFeedbackProc FeedbackProc;
    TFeedbackCont FeedbackCont;
    TActionAfter ActionAfter = TActionAfter::aaNone;
    bool SilentMode = false; ///< no error dialogs for failed requests
    bool ShowChangelog = false;

    /// Opening files and folders and ending the program; tests replace them.
    TOpenFN OpenTarget;
    std::function<void()> Terminate;
    /// Shows the change list (the window lives with the windows); no call without it.
    std::function<void(const QString& text)> ShowChangesWindow;

    /// Reads the newest version into RemoteVersion and compares the local one with it.
    TUpdateResult Check(const QString& localVersion);
    /// Check, and for urWasOld download the installer and do ActionAfter. A
    /// failed download or an installer whose digest does not match throws TError
    /// and starts nothing (the folder is opened to show the refused file). So
    /// does an installer the desktop cannot start: the program then goes on.
    TUpdateResult Run(const QString& localVersion);
    /// The interactive update with its questions; returns true.
    bool Auto(const QString& localVersion);

    /// Time limits of the requests for short texts and of the installer's
    /// download (tests shorten them).
    void SetTimeLimits(const THttpGet::TLimits& texts, const THttpGet::TLimits& installer)
    {
        m_textLimits = texts;
        m_installerLimits = installer;
    }

    /// Where Run saves the installer.
    QString LocalFile() const { return LocalFolder + FileName; }
    /// Line breaks of any convention made "\r\n".
    static QString NormaliseLineBreaks(const QString& text);

    /// Longest text FetchText accepts; a bigger answer counts as a failure.
    static constexpr qint64 kMaxTextSize = 1 << 20;

private:
    QString FetchText(const QString& address, bool singleByte);
    bool UrlExists(const QString& address);
    bool Download(const QString& address, const QString& localFile);
    void VerifyDigest(const QString& address, const QString& localFile);
    void StartInstaller();
    void OpenLocalFolder();
    void ShowChanges();

    THttpGet::TLimits m_textLimits;
    /// An installer is big: a minute below a kilobyte a second is a stall.
    THttpGet::TLimits m_installerLimits {15, 60 * 60, 1024, 60};
};
