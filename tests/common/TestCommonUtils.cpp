/*
 * Unit tests for the CommonUtils helpers, most of them data-driven: a _data slot lists rows, and
 * the slot of the same name checks one call per row. They cover Polish noun forms for a count,
 * time-of-day and duration conversions, decimal rounding, hex text, the scramble used for stored
 * passwords and list lookup. They also cover whole-file reads and writes, path and shell-folder
 * helpers, and opening targets through QDesktopServices. Expected failures are checked through
 * ErrorOf, which returns the thrown error's message, or an empty string when nothing was thrown.
 * The only state shared between tests is the URL handlers, which one test registers and removes.
 */
#include "ErrorOf.h"
#include "common/CommonUtils.h"
#include "common/Errors.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;
using namespace CommonUtils;

namespace {

// Receives what the desktop would have been asked to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL the desktop was asked to open, in call order.
    QList<QUrl> urls;

public slots:
    // Registered below as the handler slot for each scheme, so QDesktopServices calls it with the
    // URL instead of launching a program.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestCommonUtils : public QObject
{
    Q_OBJECT

private slots:
    void cLibraryWritesNumbersWithAPoint();
    void nounForCount_data();
    void nounForCount();

    void minutesToTime_data();
    void minutesToTime();
    void secondsToTime_data();
    void secondsToTime();
    void timeToMinutesAndSeconds_data();
    void timeToMinutesAndSeconds();
    void timeConversionsRejectOutOfDay_data();
    void timeConversionsRejectOutOfDay();

    void durationText_data();
    void durationText();
    void durationTextNullLeavesOutput();

    void roundDecimals_data();
    void roundDecimals();
    void roundDecimalsExactHalfGoesToEven();
    void roundDecimalsRejectsPlaces_data();
    void roundDecimalsRejectsPlaces();

    void hexText_data();
    void hexText();
    void hexRejectsNonHexPair();

    void scrambleKnownValues_data();
    void scrambleKnownValues();
    void scrambleRoundTrip();
    void scrambleKeepsLowBytesOnly();
    void scrambleRejectsLongText();

    void strInList_data();
    void strInList();

    void filesRoundTrip();
    void saveTruncatesExistingFile();
    void fileErrorsNameTheFile();
    void loadRejectsTwoGigabytes();

    void parentFolder_data();
    void parentFolder();
    void shellFolders();

    void shellUrlFor_data();
    void shellUrlFor();
    void openWithShellHandsTheUrlToTheDesktop();
    void openWithShellRefusesEmptyTarget();
};

// Run under a Polish locale too: the C library keeps the point whatever the user's locale.
void TestCommonUtils::cLibraryWritesNumbersWithAPoint()
{
    // The numeric category must still be "C" in this process; only then do snprintf and strtod
    // write and read 0.45 with a point.
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.2f", 0.45);
    QCOMPARE(QByteArray(text), QByteArray("0.45"));
    QCOMPARE(std::strtod("0.45", nullptr), 0.45);
}

void TestCommonUtils::nounForCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("caseLetter");
    QTest::addColumn<QString>("expected");

    // Each row is named by noun, case letter and count, so a failing row shows which of the three
    // broke.
    const auto row = [](int count, const QString& noun, const QString& letter, const QString& expected) {
        QTest::addRow("%s %s %d", qPrintable(noun), qPrintable(letter), count) << count << noun << letter << expected;
    };
    // The two nouns of the system's messages, including the digit reading.
    const QList<std::pair<int, QString>> rekord = {
        {0, u"rekordów"_s},
        {1, u"rekord"_s},
        {2, u"rekordy"_s},
        {4, u"rekordy"_s},
        {5, u"rekordów"_s},
        {11, u"rekordów"_s},
        {12, u"rekordów"_s},
        {13, u"rekordów"_s},
        {14, u"rekordów"_s},
        {21, u"rekordów"_s},
        {22, u"rekordy"_s},
        {101, u"rekordów"_s},
        {102, u"rekordy"_s},
        {112, u"rekordów"_s},
        {122, u"rekordy"_s},
        {1000, u"rekordów"_s},
        {1001, u"rekord"_s},
        {2000000001, u"rekord"_s},
        {1000000, u"rekordów"_s},
    };
    // These expectations treat 1001 and 2000000001 as singular while 21 and 101 take the genitive
    // plural, and 12 to 14 and 112 never take the form used for 2 to 4.
    for (const auto& [count, expected] : rekord)
        row(count, u"rekord"_s, u"M"_s, expected);
    // The same pattern for a second noun: 22 takes the 2 to 4 form, while 12 and 101 do not.
    const QList<std::pair<int, QString>> wpis = {
        {0, u"wpisów"_s},
        {1, u"wpis"_s},
        {2, u"wpisy"_s},
        {5, u"wpisów"_s},
        {12, u"wpisów"_s},
        {22, u"wpisy"_s},
        {101, u"wpisów"_s},
        {1001, u"wpis"_s},
    };
    for (const auto& [count, expected] : wpis)
        row(count, u"wpis"_s, u"M"_s, expected);
    // The text-length limit of the dataset's fields.
    const QList<std::pair<int, QString>> znak = {
        {0, u"znaków"_s},
        {1, u"znak"_s},
        {2, u"znaki"_s},
        {3, u"znaki"_s},
        {4, u"znaki"_s},
        {5, u"znaków"_s},
        {11, u"znaków"_s},
        {12, u"znaków"_s},
        {13, u"znaków"_s},
        {14, u"znaków"_s},
        {21, u"znaków"_s},
        {22, u"znaki"_s},
        {32, u"znaki"_s},
        {112, u"znaków"_s},
        {255, u"znaków"_s},
    };
    for (const auto& [count, expected] : znak)
        row(count, u"znak"_s, u"M"_s, expected);

    // Every rule with counts 1, 2 and 5.
    const QList<std::tuple<QString, QString, QString, QString, QString>> rules = {
        {u"plik"_s, u"M"_s, u"plik"_s, u"pliki"_s, u"plików"_s},
        {u"katalog"_s, u"M"_s, u"katalog"_s, u"katalogi"_s, u"katalogów"_s},
        {u"znak"_s, u"M"_s, u"znak"_s, u"znaki"_s, u"znaków"_s},
        {u"pracownik"_s, u"M"_s, u"pracownik"_s, u"pracowniki"_s, u"pracowników"_s},
        {u"dzień"_s, u"M"_s, u"dzień"_s, u"dni"_s, u"dni"_s},
        {u"dokument"_s, u"M"_s, u"dokument"_s, u"dokumenty"_s, u"dokumentów"_s},
        {u"marsz"_s, u"M"_s, u"marsz"_s, u"marsze"_s, u"marszy"_s},
        {u"notatka"_s, u"M"_s, u"notatka"_s, u"notatki"_s, u"notatek"_s},
        {u"notatka"_s, u"D"_s, u"notatkę"_s, u"notatki"_s, u"notatek"_s},
        {u"notatka"_s, u"B"_s, u"notatka"_s, u"notatka"_s, u"notatka"_s},
        {u"notatka"_s, u"m"_s, u"notatka"_s, u"notatka"_s, u"notatka"_s},
        {u"sesja"_s, u"M"_s, u"sesja"_s, u"sesje"_s, u"sesji"_s},
        {u"operacja"_s, u"M"_s, u"operacja"_s, u"operacje"_s, u"operacji"_s},
        {u"zdarzenie"_s, u"M"_s, u"zdarzenie"_s, u"zdarzenia"_s, u"zdarzeń"_s},
        {u"zadanie"_s, u"M"_s, u"zadanie"_s, u"zadania"_s, u"zadań"_s},
        {u"zmiana"_s, u"M"_s, u"zmiana"_s, u"zmiany"_s, u"zmian"_s},
        {u"ustawa"_s, u"M"_s, u"ustawa"_s, u"ustawy"_s, u"ustaw"_s},
        {u"kurs"_s, u"M"_s, u"kurs"_s, u"kursy"_s, u"kursów"_s},
        {u"termin"_s, u"M"_s, u"termin"_s, u"terminy"_s, u"terminów"_s},
        {u"wariant"_s, u"M"_s, u"wariant"_s, u"warianci"_s, u"wariantów"_s},
        {u"zdarzeniu"_s, u"M"_s, u"zdarzeniu"_s, u"zdarzeniach"_s, u"zdarzeniach"_s},
        {u"wartość"_s, u"M"_s, u"wartość"_s, u"wartości"_s, u"wartości"_s},
        {u"wartość"_s, u"B"_s, u"wartość"_s, u"wartości"_s, u"wartości"_s},
        {u"gość"_s, u"B"_s, u"gościa"_s, u"gości"_s, u"gości"_s},
        {u"gość"_s, u"M"_s, u"gość"_s, u"gości"_s, u"gości"_s},
        {u"pismo"_s, u"M"_s, u"pismo"_s, u"pismo"_s, u"pismo"_s},
        // Shorter than every suffix, and an empty noun.
        {u"s"_s, u"M"_s, u"s"_s, u"s"_s, u"s"_s},
        {QString(), u"M"_s, QString(), QString(), QString()},
    };
    for (const auto& [noun, letter, one, two, five] : rules) {
        row(1, noun, letter, one);
        row(2, noun, letter, two);
        row(5, noun, letter, five);
    }
    // Negative counts are read by their magnitude.
    row(-1, u"rekord"_s, u"M"_s, u"rekord"_s);
    row(-22, u"rekord"_s, u"M"_s, u"rekordy"_s);
    // INT_MIN has no positive int of the same size; the expected result is still the genitive
    // plural, as for any count ending in 8.
    row(std::numeric_limits<int>::min(), u"rekord"_s, u"M"_s, u"rekordów"_s);
}

void TestCommonUtils::nounForCount()
{
    QFETCH(int, count);
    QFETCH(QString, noun);
    QFETCH(QString, caseLetter);
    QFETCH(QString, expected);
    QCOMPARE(NounForCount(count, noun, caseLetter), expected);
}

void TestCommonUtils::minutesToTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("zero") << 0 << QTime(0, 0);
    // 450 minutes is 7×60+30, and 1439 is the last minute before 24×60.
    QTest::newRow("7:30") << 450 << QTime(7, 30);
    QTest::newRow("last minute of the day") << 1439 << QTime(23, 59);
}

void TestCommonUtils::minutesToTime()
{
    QFETCH(int, minutes);
    QFETCH(QTime, expected);
    QCOMPARE(MinutesToTime(minutes), expected);
}

void TestCommonUtils::secondsToTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("zero") << 0 << QTime(0, 0);
    // 27059 = 7×3600 + 30×60 + 59; 86399 is one second before 24×3600.
    QTest::newRow("7:30:59") << 27059 << QTime(7, 30, 59);
    QTest::newRow("last second of the day") << 86399 << QTime(23, 59, 59);
}

void TestCommonUtils::secondsToTime()
{
    QFETCH(int, seconds);
    QFETCH(QTime, expected);
    QCOMPARE(SecondsToTime(seconds), expected);
}

void TestCommonUtils::timeToMinutesAndSeconds_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::newRow("midnight") << QTime(0, 0) << 0 << 0;
    // Both conversions drop whatever lies below their unit: 7:30:59.999 gives 450 minutes and
    // 27059 seconds, never rounding up.
    QTest::newRow("seconds and milliseconds dropped") << QTime(7, 30, 59, 999) << 450 << 27059;
    QTest::newRow("end of day") << QTime(23, 59, 59) << 1439 << 86399;
    // A null QTime counts as midnight, 0 in both units.
    QTest::newRow("null time") << QTime() << 0 << 0;
}

void TestCommonUtils::timeToMinutesAndSeconds()
{
    QFETCH(QTime, time);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QCOMPARE(TimeToMinutes(time), minutes);
    QCOMPARE(TimeToSeconds(time), seconds);
}

void TestCommonUtils::timeConversionsRejectOutOfDay_data()
{
    QTest::addColumn<bool>("inMinutes");
    QTest::addColumn<int>("value");
    // One past each end of the day in each unit; -59 minutes stays out of range rather than
    // wrapping to the previous day.
    QTest::newRow("1440 min") << true << 1440;
    QTest::newRow("-1 min") << true << -1;
    QTest::newRow("-59 min") << true << -59;
    QTest::newRow("86400 s") << false << 86400;
    QTest::newRow("-1 s") << false << -1;
}

void TestCommonUtils::timeConversionsRejectOutOfDay()
{
    QFETCH(bool, inMinutes);
    QFETCH(int, value);
    const QString message = ErrorOf([&] { inMinutes ? MinutesToTime(value) : SecondsToTime(value); });
    QVERIFY2(!message.isEmpty(), "no error thrown");
    // The error text must quote the rejected number, e.g. "1440".
    QVERIFY(message.contains(QString::number(value)));
}

void TestCommonUtils::durationText_data()
{
    // Days arrive as a QVariant: doubles, ints, 64-bit ints and numeric text are all accepted.
    QTest::addColumn<QVariant>("days");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << QVariant(0.0) << u"00:00:00"_s;
    QTest::newRow("half a day") << QVariant(0.5) << u"12:00:00"_s;
    // Hours are days × 24 and never wrap at 24: 1.5 days gives 36 hours, and 5 days gives 120.
    QTest::newRow("day and a half") << QVariant(1.5) << u"36:00:00"_s;
    QTest::newRow("five days") << QVariant(5) << u"120:00:00"_s;
    // 3723.5 s divided by 86400 gives 01:02:03, with the half second dropped.
    QTest::newRow("1:02:03") << QVariant((3600.0 + 2 * 60 + 3.5) / 86400) << u"01:02:03"_s;
    // 2.5 s short of a minute: truncated, never rounded up.
    QTest::newRow("truncated") << QVariant(57.5 / 86400) << u"00:00:57"_s;
    QTest::newRow("integer days") << QVariant(qlonglong(2)) << u"48:00:00"_s;
    // 100000000 days is 2400000000 hours, above the largest 32-bit int (2147483647), so the hours
    // must be counted in a wider type.
    QTest::newRow("beyond 32-bit hours") << QVariant(100000000.0) << u"2400000000:00:00"_s;
    QTest::newRow("number as text") << QVariant(u"0.25"_s) << u"06:00:00"_s;
}

void TestCommonUtils::durationText()
{
    QFETCH(QVariant, days);
    QFETCH(QString, expected);
    // out starts non-empty, so the two-argument form is seen to replace its contents rather than
    // append to them.
    QString out = u"old"_s;
    DurationText(days, out);
    QCOMPARE(out, expected);
    QCOMPARE(DurationText(days), expected);
}

void TestCommonUtils::durationTextNullLeavesOutput()
{
    QString out;
    // A null QVariant, or a typed null double, leaves out untouched. NaN is not null and raises an
    // error instead.
    DurationText(QVariant(), out);
    QVERIFY(out.isEmpty());
    out = u"keep"_s;
    DurationText(QVariant(QMetaType::fromType<double>()), out); // a null database number
    QCOMPARE(out, u"keep"_s);
    QVERIFY(!ErrorOf([] { DurationText(QVariant(std::numeric_limits<double>::quiet_NaN())); }).isEmpty());
}

void TestCommonUtils::roundDecimals_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // The double nearest 2.675 lies just below it, yet 2.68 is expected. Negative halves go toward
    // zero (-2.675 to -2.67, -0.5 to 0.0), while positive ones go up (2.5 to 3.0).
    QTest::newRow("2.675") << 2 << 2.675 << 2.68;
    QTest::newRow("-2.675") << 2 << -2.675 << -2.67;
    QTest::newRow("1.005") << 2 << 1.005 << 1.01;
    QTest::newRow("0.5 to whole") << 0 << 0.5 << 1.0;
    QTest::newRow("2.5 to whole") << 0 << 2.5 << 3.0;
    QTest::newRow("-0.5 to whole") << 0 << -0.5 << 0.0;
    QTest::newRow("1.4999") << 0 << 1.4999 << 1.0;
    QTest::newRow("money") << 2 << 123.456 << 123.46;
    QTest::newRow("one place") << 1 << 0.05 << 0.1;
    QTest::newRow("six places") << 6 << 1.23456789 << 1.234568;
    QTest::newRow("already round") << 2 << 10.1 << 10.1;
}

void TestCommonUtils::roundDecimals()
{
    QFETCH(int, places);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Compared exactly: money values must equal the decimal they print as.
    QVERIFY2(
        RoundDecimals(places, value) == expected, qPrintable(QString::number(RoundDecimals(places, value), 'g', 17)));
}

void TestCommonUtils::roundDecimalsExactHalfGoesToEven()
{
    // The addend vanishes next to numbers this large, leaving exact halves.
    if (std::numeric_limits<long double>::digits != 64)
        QSKIP("needs the 80-bit extended type");
    // 2^51 is 2251799813685248, and between 2^51 and 2^52 doubles are 0.5 apart, so these halves
    // are exact. Each goes to its even neighbour: ...248.5 to ...248, ...249.5 to ...250, and the
    // negative one to -...248.
    QCOMPARE(RoundDecimals(0, 2251799813685248.5), 2251799813685248.0);
    QCOMPARE(RoundDecimals(0, 2251799813685249.5), 2251799813685250.0);
    QCOMPARE(RoundDecimals(0, -2251799813685248.5), -2251799813685248.0);
}

void TestCommonUtils::roundDecimalsRejectsPlaces_data()
{
    QTest::addColumn<int>("places");
    // Places from 0 to 6 are used by the rows above; 7 and -1 must throw.
    QTest::newRow("7") << 7;
    QTest::newRow("-1") << -1;
}

void TestCommonUtils::roundDecimalsRejectsPlaces()
{
    QFETCH(int, places);
    QVERIFY(!ErrorOf([&] { RoundDecimals(places, 1.0); }).isEmpty());
}

void TestCommonUtils::hexText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("parsedFrom");
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    // Output is upper-case with two digits per byte; input may also be lower-case.
    QTest::newRow("0 15 255") << QByteArray("\x00\x0F\xFF", 3) << u"000FFF"_s << u"000FFF"_s;
    QTest::newRow("160 255") << QByteArray("\xA0\xFF", 2) << u"A0FF"_s << u"a0ff"_s;
    // The odd last digit is ignored when reading.
    QTest::newRow("odd digit") << QByteArray("\x00\x0F", 2) << u"000F"_s << u"000FF"_s;
    // A trailing single character is dropped without being checked, so "AbZ" reads as one byte.
    QTest::newRow("odd non-digit") << QByteArray("\xAB", 1) << u"AB"_s << u"AbZ"_s;
}

void TestCommonUtils::hexText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hex);
    QFETCH(QString, parsedFrom);
    QCOMPARE(BytesToHexStr(bytes), hex);
    QCOMPARE(HexStrToBytes(parsedFrom), bytes);
}

void TestCommonUtils::hexRejectsNonHexPair()
{
    // The error quotes the offending pair, here "G1", rather than the whole text; a non-Latin
    // letter in a pair fails too.
    QCOMPARE(ErrorOf([] { HexStrToBytes(u"00G1"_s); }), u"\"G1\" nie jest poprawną liczbą szesnastkową."_s);
    QVERIFY(!ErrorOf([] { HexStrToBytes(u"ą0"_s); }).isEmpty());
}

void TestCommonUtils::scrambleKnownValues_data()
{
    // Computed outside this program: a change of the constants would make
    // passwords already stored unreadable.
    QTest::addColumn<QString>("text");
    // The result is compared as the hex of its Latin-1 bytes, one byte per character.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("scrambledHex");
    QTest::newRow("haslo") << u"haslo"_s << 0x1234 << u"7AB399BF27"_s;
    QTest::newRow("Zażółć (low bytes)") << u"Zażółć"_s << 0xBEEF << u"E4BA5F4670F6"_s;
    QTest::newRow("key 0") << u"abc"_s << 0 << u"613CE9"_s;
    QTest::newRow("empty") << QString() << 0x1234 << QString();
}

void TestCommonUtils::scrambleKnownValues()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QString, scrambledHex);
    const QString scrambled = ScrambleText(text, static_cast<quint16>(key));
    // Each character becomes one character below 256, so the size is kept and toLatin1 loses
    // nothing.
    QCOMPARE(scrambled.size(), text.size());
    QCOMPARE(BytesToHexStr(scrambled.toLatin1()), scrambledHex);
}

void TestCommonUtils::scrambleRoundTrip()
{
    // A fixed seed makes the 300 cases identical on every run.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        // Rounds 0 to 255 cover each length up to 255; the last 44 rounds repeat the longest
        // length.
        const int length = round < 256 ? round : 255;
        QString text(length, Qt::Uninitialized);
        for (QChar& ch : text)
            ch = QChar(static_cast<char16_t>(random.bounded(256)));
        const auto key = static_cast<quint16>(random.bounded(65536));
        const QString scrambled = ScrambleText(text, key);
        for (QChar ch : scrambled)
            QVERIFY(ch.unicode() < 256);
        QCOMPARE(UnscrambleText(scrambled, key), text);
    }
}

void TestCommonUtils::scrambleKeepsLowBytesOnly()
{
    const QString text = u"Łódź €"_s;
    QString lowBytes = text;
    for (QChar& ch : lowBytes)
        ch = QChar(static_cast<char16_t>(ch.unicode() & 0xFF));
    // Characters above U+00FF come back as their low 8 bits, so a round trip restores only text
    // made of such bytes.
    const QString back = UnscrambleText(ScrambleText(text, 777), 777);
    QCOMPARE(back, lowBytes);
    // Different keys must give different output for the same text.
    QVERIFY(ScrambleText(u"tajne hasło"_s, 1) != ScrambleText(u"tajne hasło"_s, 2000));
}

void TestCommonUtils::scrambleRejectsLongText()
{
    // 255 characters is the longest text accepted; 256 is refused in both directions.
    QVERIFY(ErrorOf([] { ScrambleText(QString(255, u'x'), 1); }).isEmpty());
    QVERIFY(!ErrorOf([] { ScrambleText(QString(256, u'x'), 1); }).isEmpty());
    QVERIFY(!ErrorOf([] { UnscrambleText(QString(256, u'x'), 1); }).isEmpty());
}

void TestCommonUtils::strInList_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    const QStringList names = {u"ID"_s, u"Date"_s, u"IDWorker"_s};
    // Matching is whole-string and case-sensitive, and a list holding an empty string does contain
    // the empty text.
    QTest::newRow("exact") << names << u"ID"_s << true;
    QTest::newRow("other case") << names << u"id"_s << false;
    QTest::newRow("prefix only") << names << u"IDW"_s << false;
    QTest::newRow("empty list") << QStringList() << u"ID"_s << false;
    QTest::newRow("empty text") << QStringList {QString()} << QString() << true;
}

void TestCommonUtils::strInList()
{
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(StrInList(list, text), expected);
}

void TestCommonUtils::filesRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(u"kopia zapasowa ż.sqe"_s);
    QByteArray bytes;
    // 70000 bytes whose values cycle through all 256, written to a name that contains a space and
    // a Polish letter.
    for (int i = 0; i < 70000; ++i)
        bytes.append(static_cast<char>(i * 7));
    QCOMPARE(SaveBytesToFile(name, bytes), qint64(bytes.size()));
    QCOMPARE(FileSizeOf(name), qint64(bytes.size()));
    QCOMPARE(LoadFileBytes(name), bytes);
    // Read back independently of our own loader.
    QFile check(name);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), bytes);

    const QString empty = dir.filePath(u"pusty.txt"_s);
    // An empty file saves, measures and loads as zero bytes, without error.
    QCOMPARE(SaveBytesToFile(empty, QByteArray()), qint64(0));
    QCOMPARE(FileSizeOf(empty), qint64(0));
    QCOMPARE(LoadFileBytes(empty), QByteArray());
}

void TestCommonUtils::saveTruncatesExistingFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"plik.bin"_s);
    SaveBytesToFile(name, QByteArray(1000, 'x'));
    // Saving over a 1000-byte file leaves exactly the 3 new bytes, with none of the old tail.
    QCOMPARE(SaveBytesToFile(name, "abc"), qint64(3));
    QCOMPARE(FileSizeOf(name), qint64(3));
    QCOMPARE(LoadFileBytes(name), QByteArray("abc"));
}

void TestCommonUtils::fileErrorsNameTheFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"brak.txt"_s);
    const QString inMissingFolder = dir.filePath(u"nie ma/plik.txt"_s);

    // Each message opens with the failed operation and names the file in native separators; a
    // failed create leaves no file behind.
    QString message = ErrorOf([&] { LoadFileBytes(missing); });
    QVERIFY2(message.startsWith(u"Nie można otworzyć pliku"_s), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(missing)));

    message = ErrorOf([&] { FileSizeOf(missing); });
    QVERIFY2(message.startsWith(u"Nie można odczytać rozmiaru pliku"_s), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(missing)));

    message = ErrorOf([&] { SaveBytesToFile(inMissingFolder, "x"); });
    QVERIFY2(message.startsWith(u"Nie można utworzyć pliku"_s), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(inMissingFolder)));
    QVERIFY(!QFile::exists(inMissingFolder));

    // A folder is not a file.
    QVERIFY(!ErrorOf([&] { LoadFileBytes(dir.path()); }).isEmpty());
    QVERIFY(!ErrorOf([&] { FileSizeOf(dir.path()); }).isEmpty());
}

void TestCommonUtils::loadRejectsTwoGigabytes()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"duzy.bin"_s);
    QFile big(name);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Sparse: takes no disk space.
    if (!big.resize(qint64(1) << 31))
        QSKIP("the file system cannot hold a sparse 2 GiB file");
    big.close();
    // 2^31 bytes is one more than the largest int. The size is still reported, but loading is
    // refused with an error saying the file is too large.
    QCOMPARE(FileSizeOf(name), qint64(1) << 31);
    const QString message = ErrorOf([&] { LoadFileBytes(name); });
    QVERIFY2(message.contains(u"za duży"_s), qPrintable(message));
}

void TestCommonUtils::parentFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Paths are cleaned first, so a trailing separator, . and .. parts and backslashes do not
    // change the result. The parent of / is /, and relative paths are taken from the current
    // folder.
    QTest::newRow("folder") << u"/opt/brenvik/bin"_s << u"/opt/brenvik"_s;
    QTest::newRow("trailing separator") << u"/opt/brenvik/bin/"_s << u"/opt/brenvik"_s;
    QTest::newRow("file") << u"/opt/brenvik/bin/brenviks"_s << u"/opt/brenvik/bin"_s;
    QTest::newRow("dots inside") << u"/opt/./brenvik/../brenvik/bin"_s << u"/opt/brenvik"_s;
    QTest::newRow("backslashes") << u"/opt\\brenvik\\bin"_s << u"/opt/brenvik"_s;
    QTest::newRow("below root") << u"/opt"_s << u"/"_s;
    QTest::newRow("root") << u"/"_s << u"/"_s;
    QTest::newRow("relative") << u"bin"_s << QDir::currentPath();
    QTest::newRow("relative deeper") << u"a/b"_s << QDir::current().absoluteFilePath(u"a"_s);
}

void TestCommonUtils::parentFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ParentFolder(path), expected);
}

void TestCommonUtils::shellFolders()
{
    const QString documents = MyDocumentsPath();
    QVERIFY(!documents.isEmpty());
    QVERIFY(QDir::isAbsolutePath(documents));
    // Documents, temp and home must match Qt's own locations; desktop and app data only need to be
    // absolute paths.
    QCOMPARE(documents, ShellFolderPath(TShellFolder::Documents));
    QCOMPARE(ShellFolderPath(TShellFolder::Temp), QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    QCOMPARE(ShellFolderPath(TShellFolder::Home), QDir::homePath());
    for (auto folder : {TShellFolder::Desktop, TShellFolder::AppData})
        QVERIFY(QDir::isAbsolutePath(ShellFolderPath(folder)));
}

void TestCommonUtils::shellUrlFor_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("expected");
    // Relative targets are made absolute against the current folder, with backslashes read as
    // separators.
    const QString cwd = QDir::currentPath();
    QTest::newRow("file with space") << u"/tmp/raport dzienny.pdf"_s
                                     << QUrl::fromLocalFile(u"/tmp/raport dzienny.pdf"_s);
    QTest::newRow("folder") << u"/tmp/"_s << QUrl::fromLocalFile(u"/tmp/"_s);
    QTest::newRow("relative file") << u"instrukcja.pdf"_s << QUrl::fromLocalFile(cwd + u"/instrukcja.pdf"_s);
    QTest::newRow("windows separators") << u"doc\\instrukcja.pdf"_s
                                        << QUrl::fromLocalFile(cwd + u"/doc/instrukcja.pdf"_s);
    QTest::newRow("polish file name") << u"/tmp/zażółć.txt"_s << QUrl::fromLocalFile(u"/tmp/zażółć.txt"_s);
    QTest::newRow("web") << u"https://example.com/brenvik/?v=1"_s << QUrl(u"https://example.com/brenvik/?v=1"_s);
    QTest::newRow("www") << u"www.example.com"_s << QUrl(u"http://www.example.com"_s);
    QTest::newRow("mail") << u"mailto:biuro@example.com"_s << QUrl(u"mailto:biuro@example.com"_s);
    QTest::newRow("file url") << u"file:///tmp/a.txt"_s << QUrl(u"file:///tmp/a.txt"_s);
    QTest::newRow("surrounding spaces") << u"  mailto:a@b.pl "_s << QUrl(u"mailto:a@b.pl"_s);
    QTest::newRow("empty") << QString() << QUrl();
}

void TestCommonUtils::shellUrlFor()
{
    QFETCH(QString, target);
    QFETCH(QUrl, expected);
    QCOMPARE(ShellUrlFor(target), expected);
}

void TestCommonUtils::openWithShellHandsTheUrlToTheDesktop()
{
    // Handlers stand in for the browser, mail program and file manager.
    TUrlCatcher catcher;
    const QStringList schemes = {u"file"_s, u"http"_s, u"https"_s, u"mailto"_s};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The handlers are removed on every exit path, so a failed check cannot leave them registered
    // for later tests.
    const auto cleanup = qScopeGuard([&] {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    });

    // A local path reaches the handler as a file URL; each call returns 1 when the URL was handed
    // over.
    QCOMPARE(OpenWithShell(u"/tmp/raport.pdf"_s), 1);
    QCOMPARE(OpenWithShell(u"https://example.com/"_s), 1);
    QCOMPARE(OpenHintTarget(u"mailto:biuro@example.com"_s), 1);
    const QList<QUrl> expected = {QUrl::fromLocalFile(u"/tmp/raport.pdf"_s), QUrl(u"https://example.com/"_s),
        QUrl(u"mailto:biuro@example.com"_s)};
    QCOMPARE(catcher.urls, expected);
}

void TestCommonUtils::openWithShellRefusesEmptyTarget()
{
    // Empty or whitespace-only targets return 0.
    QCOMPARE(OpenWithShell(QString()), 0);
    QCOMPARE(OpenHintTarget(u"   "_s), 0);
}

QTEST_MAIN(TestCommonUtils)
#include "TestCommonUtils.moc"
