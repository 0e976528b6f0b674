/*
 * Fetches one HTTP or HTTPS address through its own TCurl and streams the body to the caller's
 * sink. The sink is given an optional size cap, and begin and progress callbacks are told as data
 * arrives. Redirects are followed by hand: each hop is checked by RedirectAllowed and counted, and
 * all hops share one deadline. A TTransfer on Get's stack is shared with the header and body
 * callbacks, which record the status line, the bytes received and why the body was cut off. Get
 * turns these into a TResult in a fixed order: HTTP error, too big, refused, then network failure.
 */
#include "admin/THttpGet.h"

#include "admin/TCurl.h"

#include <QDeadlineTimer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The fifth redirect response in a row ends the request, so at most four are followed.
constexpr int kMaxRedirects = 5;

struct TTransfer
{
    const THttpGet::TSink* sink = nullptr;
    const THttpGet::TBegin* begin = nullptr;
    const THttpGet::TProgress* progress = nullptr;
    qint64 maxSize = -1;
    qint64 received = 0;
    qint64 announced = -1;
    bool begun = false;
    bool tooBig = false;
    bool refused = false;
    QByteArray statusLine;
    long status = 0;
    CURL* curl = nullptr;

    // Calls begin at most once, with the Content-Length when libcurl knows it and -1 otherwise.
    void startOnce()
    {
        if (begun)
            return;
        begun = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            announced = length;
        if (*begin)
            (*begin)(announced);
    }
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const QByteArray line(data, qsizetype(size * count));
    // Keeps the latest status line. Get clears it before each hop.
    if (line.startsWith("HTTP/"))
        t->statusLine = line.trimmed();
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const qsizetype n = qsizetype(size * count);
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
    // The body of a redirect or an error is consumed without reaching the sink, so libcurl carries
    // on normally.
    if (t->status >= 300)
        return n; // an error page or a redirect's page is not the body asked for
    t->startOnce();
    // The cap is checked before the sink sees the chunk. With maxSize 1000, received 900 and a
    // 200-byte chunk, nothing of it is passed on. Returning 0 stops libcurl with a write error.
    if (t->maxSize >= 0 && t->received + n > t->maxSize) {
        t->tooBig = true;
        return 0;
    }
    if (!(*t->sink)(data, n)) {
        t->refused = true;
        return 0;
    }
    t->received += n;
    if (*t->progress)
        (*t->progress)(t->received, t->announced);
    return size_t(n);
}

} // namespace

bool THttpGet::RedirectAllowed(const QString& from, const QString& to)
{
    // Only HTTPS is allowed, on the same host compared without case and with no user info in the
    // target. The port is not compared.
    const QUrl source(from);
    const QUrl target(to);
    return target.isValid() && target.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 && !target.host().isEmpty()
        && target.host().compare(source.host(), Qt::CaseInsensitive) == 0 && target.userInfo().isEmpty();
}

THttpGet::TResult THttpGet::Get(const QString& address, const TSink& sink, qint64 maxSize, const TBegin& begin,
    const TProgress& progress, const TLimits& limits)
{
    TCurl multi;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {TFailure::Network, u"Nie można uruchomić klienta HTTP."_s};

    TTransfer t;
    t.sink = &sink;
    t.begin = &begin;
    t.progress = &progress;
    t.maxSize = maxSize;
    t.curl = curl.get();
    CURL* c = curl.get();
    // Limits every hop, redirect targets included, to HTTP and HTTPS.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, only where RedirectAllowed says.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    // A server that stops sending, or trickles, ends the request instead of
    // holding the program.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, long(limits.lowSpeedBytes));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedSeconds));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    const QDeadlineTimer deadline(std::chrono::seconds(limits.totalSeconds));
    QString current = address;
    CURLcode code = CURLE_OK;
    for (int hop = 0;; ++hop) {
        const QByteArray url = current.toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        const qint64 left = deadline.remainingTime();
        // libcurl reads 0 as "no limit", so a running deadline gives at least 1 ms. An expired one
        // (left 0) skips the request with a timeout.
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(left < 0 ? 0 : qMax<qint64>(left, 1)));
        t.status = 0;
        t.statusLine.clear();
        code = left == 0 ? CURLE_OPERATION_TIMEDOUT : multi.Perform(c);
        // Read again after Perform, because onBody does not run for a response without a body.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
        // Only a successful 3xx response continues the loop.
        if (code != CURLE_OK || t.status < 300 || t.status >= 400)
            break;
        char* location = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
        const QString target = location ? QString::fromUtf8(location) : QString();
        if (target.isEmpty() || !RedirectAllowed(current, target))
            return {TFailure::Http,
                u"Serwer skierował pobieranie pod inny adres (%1); ze względów bezpieczeństwa pobieranie "
                u"zostało przerwane."_s.arg(target.isEmpty() ? QString::number(t.status) : target)};
        if (hop + 1 >= kMaxRedirects)
            return {TFailure::Http, u"Błąd: "_s + TCurl::ErrorText(CURLE_TOO_MANY_REDIRECTS)};
        current = target;
    }

    // The HTTP error comes first. tooBig and refused come before code because both end libcurl
    // with a write error, which would otherwise read as a network failure. The third field marks a
    // timeout.
    if (t.status >= 400) {
        const QString line = QString::fromLatin1(t.statusLine);
        return {TFailure::Http, line.isEmpty() ? u"HTTP %1"_s.arg(t.status) : line};
    }
    if (t.tooBig)
        return {TFailure::TooBig, u"Odpowiedź serwera jest większa niż oczekiwano."_s};
    if (t.refused)
        return {TFailure::Write, u"Nie można zapisać pobieranych danych."_s};
    if (code != CURLE_OK)
        return {TFailure::Network, u"Błąd: "_s + TCurl::ErrorText(code), code == CURLE_OPERATION_TIMEDOUT};
    t.startOnce(); // an empty body still begins and ends
    return {};
}

THttpGet::TResult THttpGet::GetBytes(const QString& address, QByteArray& body, qint64 maxSize, const TLimits& limits)
{
    // body is cleared first. On failure it may still hold the part that had arrived.
    body.clear();
    return Get(
        address,
        [&body](const char* data, qsizetype size) {
            body.append(data, size);
            return true;
        },
        maxSize, {}, {}, limits);
}
