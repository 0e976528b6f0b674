/*
 * Runs FTP operations through libcurl. Each public call builds its own TSession, which owns a
 * TCurl, one easy handle, a deadline for the whole operation, and the base URL and encoded folder.
 * Every operation connects and logs in with a request that carries no body, reports
 * ChangingFolder, changes into the folder the same way, and reports Transferring. It then does its
 * work on the same easy handle, so the logged-in connection is used again. The callbacks share a
 * TTransferState on the caller's stack that carries the device, the progress function and flags
 * telling why libcurl stopped. Uploads go to "name.part" and are renamed by commands sent after
 * the transfer. Downloads go into a QSaveFile that is committed only on success.
 */
#include "admin/TFtpTransfer.h"

#include "admin/TCurl.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These deleters free the easy handle and the command list on every exit, including the TError
// thrown by TSession::Fail.
struct TCurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using TEasy = std::unique_ptr<CURL, TCurlDeleter>;
using TList = std::unique_ptr<curl_slist, TListDeleter>;

// Reached by the callbacks through their user pointer. It lives on the stack of Upload or Download
// for the whole Perform. aborted means the progress function returned false. writeFailed means the
// local file took fewer bytes than it was given.
struct TTransferState
{
    QIODevice* device = nullptr;
    const TFtpTransfer::TProgressFN* progress = nullptr;
    bool upload = false;
    qint64 total = 0;
    bool aborted = false;
    bool writeFailed = false;
};

size_t ReadCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const qint64 n = state->device->read(buffer, qint64(size * count));
    // A read of 0 at the end of the device ends the upload. A read error (-1) aborts it.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t WriteCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const qint64 n = state->device->write(buffer, qint64(size * count));
    // Any short write makes the callback return 0, which libcurl treats as a write error.
    // writeFailed lets Download report the local file rather than the network.
    if (n != qint64(size * count)) {
        state->writeFailed = true;
        return 0;
    }
    return size * count;
}

int ProgressCallback(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto* state = static_cast<TTransferState*>(user);
    // With no progress function, or an empty one, the transfer always continues.
    if (!state->progress || !*state->progress)
        return 0;
    const qint64 done = state->upload ? ulNow : dlNow;
    // For an upload, libcurl's total can be 0. It then falls back to the byte count taken from the
    // device, for example 800 for a 1000-byte device read from position 200.
    const qint64 total = state->upload ? (ulTotal ? ulTotal : state->total) : dlTotal;
    if (!(*state->progress)(done, total)) {
        state->aborted = true;
        // A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. aborted lets the
        // caller return Aborted instead of throwing.
        return 1;
    }
    return 0;
}

// "Błąd: " and the kind of failure, as the error dialog shows it, with the
// server's last answer when it refused something.
QString Describe(CURLcode code, long serverAnswer)
{
    QString text = u"Błąd: "_s + TCurl::ErrorText(code);
    // Answers below 400 are not shown. A failure with answer 550 ends in " (odpowiedź serwera
    // 550)".
    if (serverAnswer >= 400)
        text += u" (odpowiedź serwera %1)"_s.arg(serverAnswer);
    return text;
}

} // namespace

int TFtpSettings::Port() const
{
    bool ok = false;
    // Surrounding blanks are ignored: " 2121 " gives 2121, "21a" throws, and "70000" throws for
    // its range. 0 is accepted.
    const qlonglong value = port.trimmed().toLongLong(&ok);
    if (!ok)
        throw TError(u"„%1” nie jest poprawną liczbą całkowitą."_s.arg(port));
    if (value < 0 || value > 65535)
        throw TError(u"Numer portu %1 jest spoza zakresu 0..65535."_s.arg(value));
    return int(value);
}

TFtpTransfer::TFtpTransfer(TFtpSettings settings)
    : m_settings(std::move(settings))
{ }

namespace {

class TSession
{
public:
    TSession(const TFtpSettings& settings, const TFtpTransfer::TLimits& limits)
        : m_curl(curl_easy_init())
        , m_deadline(std::chrono::seconds(limits.totalSeconds))
    {
        // Port() runs before the handle check and before any request, so a bad port is reported
        // first.
        const int port = settings.Port();
        if (!m_curl)
            throw TError(u"Nie można przygotować połączenia FTP."_s);
        // Leading slashes are stripped and one trailing slash is added: "/backup/daily" becomes
        // "backup/daily/". Encoding keeps "/", so "my dir/" becomes "my%20dir/".
        QString dir = settings.dir.trimmed();
        while (dir.startsWith(u'/'))
            dir.remove(0, 1);
        if (!dir.isEmpty() && !dir.endsWith(u'/'))
            dir += u'/';
        m_base = u"ftp://"_s + settings.host.trimmed() + u":"_s + QString::number(port) + u"/"_s;
        m_dir = QString::fromLatin1(QUrl::toPercentEncoding(dir, "/"));
        m_user = settings.user.toUtf8();
        m_password = settings.password.toUtf8();
        CURL* curl = m_curl.get();
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
        // IPv4 only. An empty proxy string turns off any proxy, including one from the
        // environment. "-" selects active mode on the default address. Transfers are binary.
        curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
        // In active mode, this is how long to wait for the server to open the data connection
        // back.
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(limits.connectSeconds) * 1000);
        // A server that stops answering or stops moving data ends the
        // transfer with a timeout instead of holding it for ever.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits.stallSeconds));
        // Under 1 byte per second for stallSeconds aborts with CURLE_OPERATION_TIMEDOUT, the
        // "przekroczony czas oczekiwania" of the class comment.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(limits.stallSeconds));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    }

    CURL* get() const { return m_curl.get(); }
    // The name is fully encoded, including any "/": "a b.sql" becomes "a%20b.sql". With no name
    // the URL ends in the folder's slash.
    QByteArray Url(const QString& name = {}) const
    {
        return (m_base + m_dir + QString::fromLatin1(QUrl::toPercentEncoding(name))).toUtf8();
    }

    // Connect and log in: the first part of every operation.
    void Connect()
    {
        curl_easy_setopt(m_curl.get(), CURLOPT_URL, (m_base.toUtf8()).constData());
        // NOBODY makes the request log in without transferring anything. It is cleared afterwards
        // so a later upload or download on this handle carries data again.
        curl_easy_setopt(m_curl.get(), CURLOPT_NOBODY, 1L);
        const CURLcode code = Perform();
        curl_easy_setopt(m_curl.get(), CURLOPT_NOBODY, 0L);
        if (code != CURLE_OK)
            throw TFtpConnectError(Describe(code, Answer()));
    }

    // Into the configured folder, on the connection Connect made.
    void ChangeFolder()
    {
        curl_easy_setopt(m_curl.get(), CURLOPT_URL, Url().constData());
        curl_easy_setopt(m_curl.get(), CURLOPT_NOBODY, 1L);
        const CURLcode code = Perform();
        curl_easy_setopt(m_curl.get(), CURLOPT_NOBODY, 0L);
        if (code != CURLE_OK)
            Fail(code);
    }

    /// One step of the operation, within what is left of its total time.
    CURLcode Perform()
    {
        // The time left for the whole operation. For example, after 10 s of a 4-hour limit, this
        // step gets 14390000 ms. 0 means it has expired, so nothing is sent.
        const qint64 left = m_deadline.remainingTime();
        if (left == 0)
            return CURLE_OPERATION_TIMEDOUT;
        curl_easy_setopt(m_curl.get(), CURLOPT_TIMEOUT_MS, long(left < 0 ? 0 : left));
        return m_multi.Perform(m_curl.get());
    }
    [[noreturn]] void Fail(CURLcode code) const { throw TError(Describe(code, Answer())); }

private:
    long Answer() const
    {
        long answer = 0;
        curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &answer);
        return answer;
    }

    // Members are destroyed in reverse order, so the easy handle is cleaned up before this multi
    // handle.
    TCurl m_multi;
    TEasy m_curl;
    QDeadlineTimer m_deadline;
    QString m_base;
    QString m_dir;
    QByteArray m_user;
    QByteArray m_password;
};

} // namespace

void TFtpTransfer::Check()
{
    TSession session(m_settings, m_limits);
    session.Connect();
}

TFtpTransfer::TResult TFtpTransfer::Upload(const QString& remoteName, QIODevice& source, const TProgressFN& progress)
{
    TSession session(m_settings, m_limits);
    session.Connect();
    stage(TStage::ChangingFolder);
    session.ChangeFolder();
    stage(TStage::Transferring);

    // "backup.sql" is sent as "backup.sql.part".
    const QString temporary = remoteName + u".part"_s;
    TTransferState state {&source, &progress, true, source.size() - source.pos(), false, false};
    CURL* curl = session.get();
    curl_easy_setopt(curl, CURLOPT_URL, session.Url(temporary).constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(state.total));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // Renamed in the server's folder only after the whole content arrived.
    const QByteArray from = "RNFR " + temporary.toUtf8();
    const QByteArray to = "RNTO " + remoteName.toUtf8();
    TList rename(curl_slist_append(nullptr, from.constData()));
    curl_slist_append(rename.get(), to.constData());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, rename.get());
    const CURLcode code = session.Perform();
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    if (code == CURLE_OK)
        return TResult::Done;

    // Leave no half file behind; the old target was never touched.
    TFtpTransfer cleanup(m_settings);
    cleanup.m_limits = m_limits;
    try {
        cleanup.Delete(temporary);
    } catch (const TError&) {
        // Nothing to remove, or the connection is gone.
    }
    // A stop from the progress function returns Aborted after the cleanup. Any other failure
    // throws with the upload session's last answer.
    if (state.aborted)
        return TResult::Aborted;
    session.Fail(code);
}

TFtpTransfer::TResult TFtpTransfer::Download(
    const QString& remoteName, const QString& localPath, const TProgressFN& progress)
{
    TSession session(m_settings, m_limits);
    session.Connect();
    stage(TStage::ChangingFolder);
    session.ChangeFolder();
    stage(TStage::Transferring);

    // QSaveFile writes beside the target. cancelWriting leaves an existing file at localPath as it
    // was, and commit replaces it only at the end.
    QSaveFile target(localPath);
    if (!target.open(QIODevice::WriteOnly))
        throw TError(u"Nie można utworzyć pliku %1."_s.arg(localPath), target.errorString());
    TTransferState state {&target, &progress, false, 0, false, false};
    CURL* curl = session.get();
    curl_easy_setopt(curl, CURLOPT_URL, session.Url(remoteName).constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    const CURLcode code = session.Perform();
    if (code != CURLE_OK) {
        target.cancelWriting();
        // A stop is checked first, then a local write failure, then the network error.
        if (state.aborted)
            return TResult::Aborted;
        if (state.writeFailed)
            throw TError(u"Nie można zapisać pliku %1."_s.arg(localPath), target.errorString());
        session.Fail(code);
    }
    if (!target.commit())
        throw TError(u"Nie można zapisać pliku %1."_s.arg(localPath), target.errorString());
    return TResult::Done;
}

void TFtpTransfer::Delete(const QString& remoteName)
{
    TSession session(m_settings, m_limits);
    session.Connect();
    stage(TStage::ChangingFolder);
    session.ChangeFolder();
    stage(TStage::Transferring);
    // The name is sent raw as UTF-8. POSTQUOTE issues it after the change into the folder. NOBODY
    // keeps the request itself from transferring anything.
    const QByteArray command = "DELE " + remoteName.toUtf8();
    TList quote(curl_slist_append(nullptr, command.constData()));
    CURL* curl = session.get();
    curl_easy_setopt(curl, CURLOPT_URL, session.Url().constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // After the change into the folder: commands before it (CURLOPT_QUOTE)
    // would delete a file of the same name in the login folder.
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, quote.get());
    const CURLcode code = session.Perform();
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    if (code != CURLE_OK)
        session.Fail(code);
}

void TFtpTransfer::stage(TStage reached) const
{
    if (m_stageHandler)
        m_stageHandler(reached);
}

// Walks the pattern from the right, putting digits from the right into the "#" places and copying
// the other characters. A place with no digit left adds nothing. So 1234567 gives "(1 234 567 b)",
// 0 and negatives give "(   b)", and 12345678901 gives "(12 345 678 901 b)".
QString TFtpTransfer::FormatCount(qint64 bytes)
{
    static const QString pattern = u"(### ### ### b)"_s;
    QString digits = QString::number(qMax<qint64>(bytes, 0));
    if (digits == u"0"_s)
        digits.clear();
    QString result;
    qsizetype next = digits.size() - 1;
    for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
        const QChar c = pattern.at(i);
        if (c != u'#') {
            result.prepend(c);
            continue;
        }
        if (next >= 0)
            result.prepend(digits.at(next--));
        // Digits that do not fit go in front, still in groups of three.
        for (int inGroup = 0; i == 1 && next >= 0; ++inGroup) {
            if (inGroup % 3 == 0)
                result.prepend(u' ');
            result.prepend(digits.at(next--));
        }
    }
    return result;
}
