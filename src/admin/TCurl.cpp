/*
 * Runs one prepared libcurl easy transfer at a time on a multi handle that lives as long as the
 * object, handling the program's pending events between waits of at most 20 ms. The constructor
 * initialises libcurl for the whole process once, then creates the multi handle. Perform adds the
 * easy handle, drives it until nothing is running, reads the finished result from the multi's
 * messages and removes the handle again, so the same easy handle can be performed again. ErrorText
 * turns a CURLcode into the Polish text the error dialogs show.
 */
#include "admin/TCurl.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

/// How long one wait for the network lasts before pending events are handled.
constexpr int kEventIntervalMs = 20;

} // namespace

TCurl::TCurl()
{
    // A function-local static, so curl_global_init runs only on the first construction. If it
    // failed, this and every later object keeps a null m_multi.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (initialised)
        m_multi = curl_multi_init();
}

TCurl::~TCurl()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

CURLcode TCurl::Perform(CURL* easy)
{
    // With no multi handle, CURLE_FAILED_INIT comes back, which ErrorText shows as "nie można
    // przygotować połączenia".
    if (!m_multi)
        return CURLE_FAILED_INIT;
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    bool finished = false;
    // running starts at 1 so the body runs at least once. curl_multi_perform then sets it to the
    // number of transfers still active, which is only this one, because each Perform removes its
    // handle before returning.
    for (int running = 1; running > 0;) {
        // A failure of the multi interface itself is reported as CURLE_OUT_OF_MEMORY. finished is
        // set so the message loop below cannot replace that result. The poll runs only while the
        // transfer is still going.
        if (curl_multi_perform(m_multi, &running) != CURLM_OK
            || (running > 0 && curl_multi_poll(m_multi, nullptr, 0, kEventIntervalMs, nullptr) != CURLM_OK)) {
            result = CURLE_OUT_OF_MEMORY;
            finished = true;
            break;
        }
        // Events are handled here, inside Perform. A stop button's handler therefore runs while
        // the transfer is on the stack.
        if (running > 0)
            QCoreApplication::processEvents();
    }
    int left = 0;
    // Drains every queued message. Only the first CURLMSG_DONE for this easy handle gives the
    // result, and only if the loop above did not fail.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy && !finished) {
            result = message->data.result;
            finished = true;
        }
    }
    curl_multi_remove_handle(m_multi, easy);
    // No DONE message for this handle means no result is known, which is reported as
    // CURLE_FAILED_INIT.
    return finished ? result : CURLE_FAILED_INIT;
}

QString TCurl::ErrorText(CURLcode code)
{
    // CURLE_OK gives an empty string. Codes are grouped by what the user sees. An unlisted code n
    // gives "błąd połączenia (kod n)".
    switch (code) {
    case CURLE_OK:
        return {};
    case CURLE_UNSUPPORTED_PROTOCOL:
        return u"nieobsługiwany rodzaj adresu"_s;
    case CURLE_URL_MALFORMAT:
        return u"nieprawidłowy adres serwera"_s;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return u"nieznany serwer"_s;
    case CURLE_COULDNT_CONNECT:
        return u"serwer nie odpowiada"_s;
    case CURLE_LOGIN_DENIED:
        return u"serwer odrzucił użytkownika lub hasło"_s;
    case CURLE_OPERATION_TIMEDOUT:
        return u"przekroczony czas oczekiwania"_s;
    case CURLE_REMOTE_ACCESS_DENIED:
        return u"serwer odmówił dostępu"_s;
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
        return u"nie można otworzyć połączenia do przesyłania danych"_s;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_BAD_CONTENT_ENCODING:
        return u"niezrozumiała odpowiedź serwera"_s;
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
        return u"serwer odrzucił polecenie"_s;
    case CURLE_PARTIAL_FILE:
        return u"przesłano tylko część pliku"_s;
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return u"na serwerze nie ma takiego pliku"_s;
    case CURLE_HTTP_RETURNED_ERROR:
        return u"serwer zgłosił błąd"_s;
    case CURLE_WRITE_ERROR:
        return u"nie można zapisać odbieranych danych"_s;
    case CURLE_UPLOAD_FAILED:
        return u"serwer nie przyjął pliku"_s;
    case CURLE_READ_ERROR:
        return u"nie można odczytać wysyłanych danych"_s;
    case CURLE_OUT_OF_MEMORY:
        return u"brak pamięci"_s;
    case CURLE_ABORTED_BY_CALLBACK:
        return u"przesyłanie przerwane"_s;
    case CURLE_TOO_MANY_REDIRECTS:
        return u"zbyt wiele przekierowań"_s;
    case CURLE_GOT_NOTHING:
        return u"serwer nie przysłał odpowiedzi"_s;
    case CURLE_SEND_ERROR:
        return u"błąd wysyłania danych do serwera"_s;
    case CURLE_RECV_ERROR:
        return u"błąd odbierania danych z serwera"_s;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        return u"nie można nawiązać połączenia szyfrowanego"_s;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return u"nie można potwierdzić tożsamości serwera"_s;
    case CURLE_REMOTE_DISK_FULL:
        return u"brak miejsca na serwerze"_s;
    case CURLE_REMOTE_FILE_EXISTS:
        return u"plik już istnieje na serwerze"_s;
    case CURLE_FAILED_INIT:
        return u"nie można przygotować połączenia"_s;
    default:
        return u"błąd połączenia (kod %1)"_s.arg(int(code));
    }
}
