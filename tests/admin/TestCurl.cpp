/*
 * Checks that TCurl::ErrorText gives Polish texts for libcurl result codes. A table pins the exact
 * text of chosen codes, and a sweep over every failure code requires a non-empty text that differs
 * from libcurl's own English curl_easy_strerror.
 */
#include "admin/TCurl.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The failures of network transfers as the user reads them.
class TestCurl : public QObject
{
    Q_OBJECT

private slots:
    void failuresAreToldInPolish_data();
    void failuresAreToldInPolish();
    void noFailureIsToldInEnglish();
};

void TestCurl::failuresAreToldInPolish_data()
{
    // Codes travel as int and are cast back to CURLcode in the test.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("receiving") << int(CURLE_RECV_ERROR) << u"błąd odbierania danych z serwera"_s;
    QTest::newRow("partial file") << int(CURLE_PARTIAL_FILE) << u"przesłano tylko część pliku"_s;
    QTest::newRow("sending") << int(CURLE_SEND_ERROR) << u"błąd wysyłania danych do serwera"_s;
    QTest::newRow("timeout") << int(CURLE_OPERATION_TIMEDOUT) << u"przekroczony czas oczekiwania"_s;
    QTest::newRow("folder") << int(CURLE_REMOTE_ACCESS_DENIED) << u"serwer odmówił dostępu"_s;
    QTest::newRow("missing file") << int(CURLE_REMOTE_FILE_NOT_FOUND) << u"na serwerze nie ma takiego pliku"_s;
    QTest::newRow("refused upload") << int(CURLE_UPLOAD_FAILED) << u"serwer nie przyjął pliku"_s;
    QTest::newRow("nothing answered") << int(CURLE_GOT_NOTHING) << u"serwer nie przysłał odpowiedzi"_s;
}

void TestCurl::failuresAreToldInPolish()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(TCurl::ErrorText(CURLcode(code)), text);
}

void TestCurl::noFailureIsToldInEnglish()
{
    // Starts at 1 because 0 is CURLE_OK. CURL_LAST ends libcurl's code list, so every failure code
    // the linked libcurl defines is swept.
    for (int code = 1; code < int(CURL_LAST); ++code) {
        const QString text = TCurl::ErrorText(CURLcode(code));
        QVERIFY2(!text.isEmpty(), qPrintable(QString::number(code)));
        // A text equal to libcurl's own would mean the code fell through to the English message.
        QVERIFY2(text != QString::fromUtf8(curl_easy_strerror(CURLcode(code))), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestCurl)
#include "TestCurl.moc"
