#include "admin/THttpGet.h"

#include <curl/curl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
    // Redirects bring several status lines; the last one counts.
    if (line.startsWith("HTTP/"))
        t->statusLine = line.trimmed();
    return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const qsizetype n = qsizetype(size * count);
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
    if (t->status >= 400)
        return n; // an error page is not the body asked for
    t->startOnce();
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

THttpGet::TResult THttpGet::Get(
    const QString& address, const TSink& sink, qint64 maxSize, const TBegin& begin, const TProgress& progress)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return {TFailure::Network, u"Nie można uruchomić klienta HTTP."_s};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {TFailure::Network, u"Nie można uruchomić klienta HTTP."_s};

    TTransfer t;
    t.sink = &sink;
    t.begin = &begin;
    t.progress = &progress;
    t.maxSize = maxSize;
    t.curl = curl.get();
    const QByteArray url = address.toUtf8();
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    // A server that stops sending ends the request instead of the program.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);

    if (t.status >= 400) {
        const QString line = QString::fromLatin1(t.statusLine);
        return {TFailure::Http, line.isEmpty() ? u"HTTP %1"_s.arg(t.status) : line};
    }
    if (t.tooBig)
        return {TFailure::TooBig, u"Odpowiedź serwera jest większa niż oczekiwano."_s};
    if (t.refused)
        return {TFailure::Write, u"Nie można zapisać pobieranych danych."_s};
    if (code != CURLE_OK)
        return {TFailure::Network, QString::fromUtf8(curl_easy_strerror(code))};
    t.startOnce(); // an empty body still begins and ends
    return {};
}

THttpGet::TResult THttpGet::GetBytes(const QString& address, QByteArray& body, qint64 maxSize)
{
    body.clear();
    return Get(
        address,
        [&body](const char* data, qsizetype size) {
            body.append(data, size);
            return true;
        },
        maxSize);
}
