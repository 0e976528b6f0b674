/*
 * Checks a published version file against the running version and, when a newer one exists,
 * downloads the installer, checks its published SHA-256 digest and starts it, ending the program.
 * Check must set RemoteVersion before Run or Auto acts on it. Run then calls Download,
 * VerifyDigest and StartInstaller in that order, each throwing TError so later steps do not run.
 * Auto asks the user through the installed message dialog handler. Opening files and quitting go
 * through the replaceable OpenTarget and Terminate members.
 */
#include "admin/TUpdateChecker.h"

#include "admin/THttpGet.h"
#include "admin/TVersionText.h"
#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

/// The hourglass for the length of one request.
class TBusyCursor
{
public:
    TBusyCursor()
        : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        // Only a GUI application has a cursor to change; in a core application the object does
        // nothing, and the destructor restores only what was set.
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBusyCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool m_on;
};

const QString kNetworkProblem = u"Wystąpił problem z połączeniem z siecią."_s;

/// The choice of the update question. Only the explicit "Aktualizuj" answers
/// yes: Escape and the close box must never start a download.
int askUpdateChoice(const QString& message, const QString& footer)
{
    TDialogRequest request
        = MessageDialogRequest(DialogKind::Confirmation, message, footer, {u"Zmiany"_s, u"Aktualizuj"_s, u"Anuluj"_s});
    // Fewer than three buttons, or no handler below, gives 0: no choice is made and Auto does
    // nothing further.
    if (request.buttons.size() < 3)
        return 0;
    // Zmiany maps to Yes and 1, Aktualizuj to Retry and 2, Anuluj to No; any other result, Escape
    // and the close box included, falls to 3.
    request.buttons[0].result = TModalResult::Yes;
    request.buttons[1].result = TModalResult::Retry;
    request.buttons[2].result = TModalResult::No;
    TMessageDialogHandler* handler = InstalledMessageDialogHandler();
    if (!handler)
        return 0;
    switch (handler->Execute(request)) {
    case TModalResult::Yes:
        return 1;
    case TModalResult::Retry:
        return 2;
    default:
        return 3;
    }
}

} // namespace

// A shell open that returns 0 counts as a failure; both members can be replaced after
// construction.
TUpdateChecker::TUpdateChecker()
    : OpenTarget([](const QString& target) { return CommonUtils::OpenWithShell(target) != 0; })
    , Terminate([] { QCoreApplication::quit(); })
{
    LocalFolder = QDir::tempPath();
    if (!LocalFolder.endsWith(QLatin1Char('/')))
        LocalFolder += QLatin1Char('/');
}

QString TUpdateChecker::FetchText(const QString& address, bool singleByte)
{
    TBusyCursor busy;
    QByteArray body;
    const THttpGet::TResult r = THttpGet::GetBytes(address, body, kMaxTextSize, m_textLimits);
    if (!r.ok()) {
        if (!SilentMode) {
            if (r.failure == THttpGet::TFailure::Network)
                ShowDialogKind(kNetworkProblem, DialogKind::Error, r.message);
            else
                ShowDialogKind(r.message, DialogKind::Error);
        }
        return {};
    }
    // The changelog is read as a single-byte code page, the version file as UTF-8.
    return singleByte ? Cp1250::decode(body) : QString::fromUtf8(body);
}

bool TUpdateChecker::UrlExists(const QString& address)
{
    TBusyCursor busy;
    QByteArray body;
    // Any failure, including a body over kMaxTextSize, counts as the address not existing.
    return THttpGet::GetBytes(address, body, kMaxTextSize, m_textLimits).ok();
}

bool TUpdateChecker::Download(const QString& address, const QString& localFile)
{
    TBusyCursor busy;
    // The installer appears under its name only once it is whole: a cut or
    // refused download leaves nothing that could be started.
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(u"Nie można zapisać pliku aktualizacji."_s, QDir::toNativeSeparators(localFile));
    qint64 announced = -1;
    // A short write makes the sink return false, which THttpGet reports as a write failure; -1
    // sets no size limit, and an unknown announced size gives Max 0.
    const THttpGet::TResult r = THttpGet::Get(
        address, [&file](const char* data, qsizetype size) { return file.write(data, size) == size; }, -1,
        [this, &announced](qint64 size) {
            announced = size;
            Max = size < 0 ? 0 : size;
            if (FeedbackProc)
                FeedbackProc(StrDownload);
        },
        [this](qint64 received, qint64) {
            if (FeedbackCont)
                FeedbackCont(received, Max);
        },
        m_installerLimits);
    if (FeedbackProc)
        FeedbackProc(QString());
    if (!r.ok()) {
        file.cancelWriting();
        throw TError(u"Nie udało się pobrać aktualizacji programu."_s, r.message);
    }
    // A server that announced 1000 bytes and closed after 800 is caught here: the error reads 800
    // of 1000, and the unfinished file is discarded.
    if (announced >= 0 && file.size() != announced) {
        file.cancelWriting();
        throw TError(u"Pobieranie aktualizacji zostało przerwane."_s,
            u"Pobrano %1 z %2 bajtów."_s.arg(file.size()).arg(announced));
    }
    if (!file.commit())
        throw TError(u"Nie można zapisać pliku aktualizacji."_s, QDir::toNativeSeparators(localFile));
    return true;
}

void TUpdateChecker::VerifyDigest(const QString& address, const QString& localFile)
{
    QByteArray published;
    // A failed fetch is not thrown here. r.ok() is checked below, after hashing, so the error can
    // choose between the two reasons. The published text is cut at its first whitespace, so "<hex>
    // setup.exe" leaves the hex.
    const THttpGet::TResult r = THttpGet::GetBytes(address, published, 4096, m_textLimits);
    // "hex" or "hex  name", as sha256sum writes it.
    const QString expected = QString::fromLatin1(published).trimmed().section(QRegularExpression(u"\\s+"_s), 0, 0);
    QFile file(localFile);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const bool read = file.open(QIODevice::ReadOnly) && hash.addData(&file);
    const QString actual = QString::fromLatin1(hash.result().toHex());
    // A SHA-256 digest is 32 bytes, 64 hex characters; case is ignored because hex may be written
    // either way.
    if (r.ok() && read && expected.size() == 64 && expected.compare(actual, Qt::CaseInsensitive) == 0)
        return;
    // The folder is opened so the user can see the file that was not started.
    OpenLocalFolder();
    const QString why = !r.ok() ? u"Serwer nie udostępnia sumy kontrolnej SHA-256 pliku aktualizacji."_s
                                : u"Suma kontrolna SHA-256 pobranego pliku nie zgadza się z opublikowaną."_s;
    throw TError(u"Pobrana aktualizacja nie została uruchomiona: nie można potwierdzić, że pochodzi od producenta."_s,
        why + u"\r\n"_s + QDir::toNativeSeparators(localFile));
}

void TUpdateChecker::StartInstaller()
{
    // Ending the program when nothing was started would leave the user with
    // no program running and nothing installed.
    if (!OpenTarget(LocalFile())) {
        OpenLocalFolder();
        throw TError(u"Nie można uruchomić pobranego instalatora aktualizacji."_s,
            u"System nie potrafi otworzyć pliku %1. Otwarto folder, w którym go zapisano: proszę uruchomić "
            u"instalator samodzielnie."_s.arg(QDir::toNativeSeparators(LocalFile())));
    }
    Terminate();
}

void TUpdateChecker::OpenLocalFolder()
{
    OpenTarget(LocalFolder);
}

QString TUpdateChecker::NormaliseLineBreaks(const QString& text)
{
    QString t = text;
    // Three steps so that no break doubles: "a\r\nb\nc" becomes "a\rb\nc", then "a\rb\rc", then
    // "a\r\nb\r\nc". Replacing \n first would turn \r\n into \r\r\n.
    t.replace(u"\r\n"_s, u"\r"_s);
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    t.replace(QLatin1Char('\r'), u"\r\n"_s);
    return t;
}

void TUpdateChecker::ShowChanges()
{
    const QString text = FetchText(RemoteFolder + Changelog, true);
    // An empty text, whether from a failed fetch or an empty file, opens no window.
    if (text.isEmpty())
        return;
    if (ShowChangesWindow)
        ShowChangesWindow(NormaliseLineBreaks(text));
}

TUpdateResult TUpdateChecker::Check(const QString& localVersion)
{
    // A failed fetch returns empty, which fails the pattern below and gives urUndefined.
    RemoteVersion = FetchText(RemoteFolder + VerFile, false).trimmed();
    // A version is one short word of digits, letters, dots and dashes; anything
    // else (an error page of a proxy, say) is not the file we expect.
    static const QRegularExpression version(u"^[0-9A-Za-z][0-9A-Za-z._-]{0,31}$"_s);
    if (!version.match(RemoteVersion).hasMatch()) {
        RemoteVersion.clear();
        return TUpdateResult::urUndefined;
    }
    return IsNewerVersion(localVersion, RemoteVersion) ? TUpdateResult::urWasOld : TUpdateResult::urWasCurrent;
}

TUpdateResult TUpdateChecker::Run(const QString& localVersion)
{
    GlobalResult = Check(localVersion);
    if (GlobalResult == TUpdateResult::urWasOld) {
        // Download throws on any failure, so neither the digest check nor the installer start is
        // reached.
        Download(RemoteFolder + FileName, LocalFile());
        if (ActionAfter == TActionAfter::aaCloseAndRun) {
            // The digest lies beside the installer under the same name plus ".sha256"; only the
            // close-and-run path checks it before starting.
            VerifyDigest(RemoteFolder + FileName + u".sha256"_s, LocalFile());
            StartInstaller();
        } else if (ActionAfter == TActionAfter::aaOpenFolder) {
            OpenLocalFolder();
        }
    }
    return GlobalResult;
}

bool TUpdateChecker::Auto(const QString& localVersion)
{
    ActionAfter = TActionAfter::aaCloseAndRun;
    // Silent mode keeps FetchText from showing its own network dialog; the outcome is reported by
    // the messages below instead.
    SilentMode = true;
    switch (Check(localVersion)) {
    case TUpdateResult::urUndefined:
        ShowWarning(u"Wystąpił błąd podczas sprawdzania aktualizacji."_s);
        break;
    case TUpdateResult::urWasCurrent:
        ShowInfo(u"Na komputerze zainstalowana jest\r\n"_s + u"aktualna wersja programu (%1)."_s.arg(localVersion));
        break;
    case TUpdateResult::urWasOld: {
        const QString footer = u"Czy dokonać aktualizacji z %1 do %2 ?"_s.arg(localVersion, RemoteVersion);
        const QString message = u"Znaleziono nowszą wersję programu."_s;
        // The three-button question is offered only when a changelog exists. Choosing Zmiany shows
        // it and does not update; without a changelog, AskOkCancel asks instead.
        if (UrlExists(RemoteFolder + Changelog)) {
            const int choice = askUpdateChoice(message, footer);
            if (choice == 1)
                ShowChanges();
            else if (choice == 2)
                Run(localVersion);
        } else if (AskOkCancel(message, footer)) {
            Run(localVersion);
        }
        break;
    }
    }
    return true;
}
