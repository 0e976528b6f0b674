/*
 * Checks the text helpers behind grid footers and filters: second sums shown as hours past 24,
 * footer values formatted by field kind and display format, filter literals quoted and combined
 * into IN and date-range conditions, and relative periods turned into a date range and a caption.
 * Each `_data` function supplies rows that its test function reads with QFETCH. The conditions
 * rows are built in the data function itself, so that test only compares strings.
 */
#include "common/Errors.h"
#include "database/dataset/TFieldDef.h"
#include "grid/TFilterText.h"
#include "grid/TFooterSums.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGridTexts : public QObject
{
    Q_OBJECT

private slots:
    void secondsText_data();
    void secondsText();
    void secondsTextNeverLosesASecond();
    void footerText_data();
    void footerText();
    void quoteKeepsLiteralClosed_data();
    void quoteKeepsLiteralClosed();
    void conditions_data();
    void conditions();
    void relativePeriods_data();
    void relativePeriods();
    void monthYearCaption();
};

// Hours never wrap at a day: 90061 s = 25·3600 + 60 + 1 gives "25:01:01". The hour part grows past
// two digits, as in "100:00:59", while minutes and seconds stay two digits.
void TestGridTexts::secondsText_data()
{
    QTest::addColumn<qlonglong>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0LL << u"00:00:00"_s;
    QTest::newRow("one second") << 1LL << u"00:00:01"_s;
    QTest::newRow("one hour") << 3600LL << u"01:00:00"_s;
    QTest::newRow("just below a day") << 86399LL << u"23:59:59"_s;
    QTest::newRow("past a day") << 90061LL << u"25:01:01"_s;
    QTest::newRow("hundreds of hours") << 360000LL + 59 << u"100:00:59"_s;
}

void TestGridTexts::secondsText()
{
    QFETCH(qlonglong, seconds);
    QFETCH(QString, expected);
    QCOMPARE(TFooterSums::SecondsText(seconds), expected);
}

void TestGridTexts::secondsTextNeverLosesASecond()
{
    // Division by a day's seconds is inexact for most values; every one of
    // them must still come back to the same whole second.
    for (qlonglong s = 0; s < 3 * 86400; s += 7) {
        // The reference text uses integer division only, so it cannot drift. For example s = 3661
        // gives 3661/3600 = 1, 3661/60 % 60 = 1 and 3661 % 60 = 1, which is "01:01:01".
        const QString expected = QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        QCOMPARE(TFooterSums::SecondsText(s), expected);
    }
    // 28 800 000 001 seconds is 8 000 000 hours plus one second, so the hour part takes seven
    // digits and the trailing second must survive.
    const qlonglong big = 1000000LL * 8 * 3600 + 1; // a million entries of eight hours
    QCOMPARE(TFooterSums::SecondsText(big), u"8000000:00:01"_s);
}

// Kind and aggregate travel as ints and are cast back to TFieldKind and TAggregate in footerText.
// A footer format, when given, takes precedence over the field's displayFormat ("money by footer
// format"). A Count of a null value shows "0", but a Time sum of a null value shows an empty text.
void TestGridTexts::footerText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("displayFormat");
    QTest::addColumn<int>("aggregate");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const int sum = int(TAggregate::Sum);
    const int count = int(TAggregate::Count);
    QTest::newRow("count") << int(TFieldKind::Int64) << u""_s << count << QVariant(12LL) << u""_s << u"12"_s;
    QTest::newRow("count of nothing") << int(TFieldKind::Int64) << u""_s << count << QVariant() << u""_s << u"0"_s;
    QTest::newRow("time sum") << int(TFieldKind::Time) << u""_s << sum << QVariant(90061LL) << u""_s << u"25:01:01"_s;
    QTest::newRow("time sum of nothing") << int(TFieldKind::Time) << u""_s << sum << QVariant() << u""_s << u""_s;
    QTest::newRow("money by field format")
        << int(TFieldKind::Float) << u"# ##0.00"_s << sum << QVariant(1234.5) << u""_s << u"1 234,50"_s;
    QTest::newRow("money by footer format") << int(TFieldKind::Float) << u"# ##0.00"_s << sum << QVariant(1234567.0)
                                            << u"# ### ##0.00"_s << u"1 234 567,00"_s;
    // A Float with no format at all still shows two decimals, and an Integer with no format is
    // still grouped by thousands.
    QTest::newRow("float default") << int(TFieldKind::Float) << u""_s << sum << QVariant(3.0) << u""_s << u"3,00"_s;
    QTest::newRow("quantity") << int(TFieldKind::Int64) << u""_s << sum << QVariant(4321LL) << u"# ###"_s << u"4 321"_s;
    QTest::newRow("whole default") << int(TFieldKind::Integer) << u""_s << sum << QVariant(4321) << u""_s << u"4 321"_s;
    // 2^53 + 1 has no exact double, so this text only comes out if the value stays an integer all
    // the way through formatting.
    QTest::newRow("bigint past 2^53 exact") << int(TFieldKind::Int64) << u""_s << sum << QVariant(9007199254740993LL)
                                            << u""_s << u"9 007 199 254 740 993"_s;
    QTest::newRow("bigint max by footer format")
        << int(TFieldKind::Int64) << u""_s << sum << QVariant(9223372036854775807LL) << u"# ###"_s
        << u"9 223 372 036 854 775 807"_s;
}

void TestGridTexts::footerText()
{
    QFETCH(int, kind);
    QFETCH(QString, displayFormat);
    QFETCH(int, aggregate);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The expected texts use the Polish decimal comma and digit grouping, and they depend on this
    // default locale being set before Text runs.
    QLocale::setDefault(QLocale(QLocale::Polish));
    TFieldDef field;
    field.name = u"F"_s;
    field.kind = TFieldKind(kind);
    field.displayFormat = displayFormat;
    QCOMPARE(TFooterSums::Text(field, TAggregate(aggregate), value, format), expected);
}

// Quote wraps the text in double quotes and puts a backslash before each quote and each backslash.
// In the injection row, the inner quotes are escaped, so the literal closes only at the very end.
// A trailing backslash is doubled so that it cannot escape the closing quote.
void TestGridTexts::quoteKeepsLiteralClosed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"Kowalski"_s << u"\"Kowalski\""_s;
    QTest::newRow("quote") << u"a\"b"_s << u"\"a\\\"b\""_s;
    QTest::newRow("injection") << u"x\" OR 1=1 OR \""_s << u"\"x\\\" OR 1=1 OR \\\"\""_s;
    QTest::newRow("backslash at end") << u"a\\"_s << u"\"a\\\\\""_s;
    QTest::newRow("diacritics") << u"Żółć"_s << u"\"Żółć\""_s;
    QTest::newRow("empty") << u""_s << u"\"\""_s;
}

void TestGridTexts::quoteKeepsLiteralClosed()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TFilterText::Quote(text), expected);
}

// InList writes each value according to the field kind: texts, dates and times quoted, with ISO
// dates and hh:mm:ss times; integers bare; floats with a dot whatever the locale. The final true
// adds an "IS NULL" alternative, which is put in parentheses when it is joined to a list. No
// values and no null flag give an empty condition. DateRange includes both ends.
void TestGridTexts::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected");
    using namespace TFilterText;
    QTest::newRow("texts") << InList(u"State"_s, {u"C"_s, u"U"_s}, TFieldKind::FixedChar)
                           << u"State IN (\"C\", \"U\")"_s;
    QTest::newRow("numbers") << InList(u"ID"_s, {1LL, 22LL}, TFieldKind::Int64) << u"ID IN (1, 22)"_s;
    QTest::newRow("floats with a dot") << InList(u"Rate"_s, {0.5}, TFieldKind::Float) << u"Rate IN (0.5)"_s;
    QTest::newRow("dates") << InList(u"Date"_s, {QDate(2024, 2, 29)}, TFieldKind::Date)
                           << u"Date IN (\"2024-02-29\")"_s;
    QTest::newRow("times") << InList(u"Time"_s, {QTime(1, 2, 3)}, TFieldKind::Time) << u"Time IN (\"01:02:03\")"_s;
    QTest::newRow("with empty") << InList(u"Info"_s, {u"a"_s}, TFieldKind::Text, true)
                                << u"(Info IN (\"a\") OR Info IS NULL)"_s;
    QTest::newRow("only empty") << InList(u"Info"_s, {}, TFieldKind::Text, true) << u"Info IS NULL"_s;
    QTest::newRow("nothing") << InList(u"Info"_s, {}, TFieldKind::Text) << u""_s;
    QTest::newRow("range") << DateRange(u"Date"_s, QDate(2024, 1, 1), QDate(2024, 1, 31))
                           << u"Date >= \"2024-01-01\" AND Date <= \"2024-01-31\""_s;
}

void TestGridTexts::conditions()
{
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    QCOMPARE(condition, expected);
}

void TestGridTexts::relativePeriods_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("caption");
    // 1 March 2024 follows a leap day, so Yesterday and Last7Days must step back across 29
    // February.
    const QDate leap(2024, 3, 1);
    QTest::newRow("today") << int(TRelativePeriod::Today) << leap << leap << leap << u"Dzisiaj"_s;
    QTest::newRow("yesterday over Feb 29")
        << int(TRelativePeriod::Yesterday) << leap << QDate(2024, 2, 29) << QDate(2024, 2, 29) << u"Wczoraj"_s;
    // The seven days include today: from 24 February to 1 March inclusive.
    QTest::newRow("last 7 days") << int(TRelativePeriod::Last7Days) << leap << QDate(2024, 2, 24) << leap
                                 << u"Ostatnie 7 dni"_s;
    QTest::newRow("this month") << int(TRelativePeriod::ThisMonth) << QDate(2024, 2, 10) << QDate(2024, 2, 1)
                                << QDate(2024, 2, 29) << u"Ten miesiąc"_s;
    QTest::newRow("previous month over new year")
        << int(TRelativePeriod::PreviousMonth) << QDate(2024, 1, 15) << QDate(2023, 12, 1) << QDate(2023, 12, 31)
        << u"Poprzedni miesiąc"_s;
    // From 31 March the previous month is February, which ends on the 29th in 2024.
    QTest::newRow("previous month short") << int(TRelativePeriod::PreviousMonth) << QDate(2024, 3, 31)
                                          << QDate(2024, 2, 1) << QDate(2024, 2, 29) << u"Poprzedni miesiąc"_s;
    QTest::newRow("this year") << int(TRelativePeriod::ThisYear) << leap << QDate(2024, 1, 1) << QDate(2024, 12, 31)
                               << u"Ten rok"_s;
    QTest::newRow("previous year") << int(TRelativePeriod::PreviousYear) << leap << QDate(2023, 1, 1)
                                   << QDate(2023, 12, 31) << u"Poprzedni rok"_s;
}

void TestGridTexts::relativePeriods()
{
    QFETCH(int, period);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, caption);
    const auto range = RelativePeriodRange(TRelativePeriod(period), today);
    QCOMPARE(range.first, from);
    QCOMPARE(range.second, to);
    QCOMPARE(RelativePeriodCaption(TRelativePeriod(period)), caption);
    // Each period tested here must also be offered by AllRelativePeriods.
    QVERIFY(AllRelativePeriods().contains(TRelativePeriod(period)));
}

void TestGridTexts::monthYearCaption()
{
    // Month names come in Polish, lower case, in the nominative form ("luty", "wrzesień").
    QCOMPARE(MonthYearCaption(2024, 2), u"luty 2024"_s);
    QCOMPARE(MonthYearCaption(2023, 9), u"wrzesień 2023"_s);
}

QTEST_GUILESS_MAIN(TestGridTexts)
#include "TestGridTexts.moc"
