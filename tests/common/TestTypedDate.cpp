/*
 * Drives TypedDate::Parse and TypedDate::Text through a data-driven QtTest table of typed date
 * strings. Each row gives the input, whether Parse should accept it, the date it should yield and
 * the exact message written to the reason string on refusal. Blank input and every refused input
 * both expect a null QDate. parse() also checks that the reason string is left untouched on
 * success. It also checks that every accepted real date survives a round trip through Text and
 * back through Parse.
 */
#include "common/TypedDate.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every typed form, understood or refused, with what the clerk is told.
class TestTypedDate : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void text();
};

void TestTypedDate::parse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("reason");
    // This general message covers input that fits none of the accepted shapes. Rows with a
    // recognised shape but a bad day, month or year get a more specific message instead.
    const QString forms = u"Datę wpisuje się jako dd.mm.rrrr (np. 07.12.2026), rrrr-mm-dd albo samymi cyframi: "
                          "ddmmrrrr lub rrrrmmdd (rok 1900–2099)."_s;
    // A default-constructed QDate is null. It is the expected result both for blank input, which
    // Parse accepts, and for every refused input.
    const QDate none;

    QTest::newRow("dd.mm.rrrr") << u"08.12.2026"_s << true << QDate(2026, 12, 8) << QString();
    QTest::newRow("d.m.rrrr") << u"8.2.2026"_s << true << QDate(2026, 2, 8) << QString();
    QTest::newRow("d.mm.rrrr") << u"5.11.2026"_s << true << QDate(2026, 11, 5) << QString();
    QTest::newRow("blanks around") << u"  07.12.2026 "_s << true << QDate(2026, 12, 7) << QString();
    QTest::newRow("shown form") << u"2026-12-07"_s << true << QDate(2026, 12, 7) << QString();
    QTest::newRow("shown form, day and month not swapped")
        << u"2026-11-05"_s << true << QDate(2026, 11, 5) << QString();
    QTest::newRow("shown form without zeros") << u"2026-1-5"_s << true << QDate(2026, 1, 5) << QString();
    QTest::newRow("digits rrrrmmdd") << u"20261207"_s << true << QDate(2026, 12, 7) << QString();
    QTest::newRow("digits ddmmrrrr") << u"07122026"_s << true << QDate(2026, 12, 7) << QString();
    // The day 20 looks like the century of a year: the other reading has month 20, no date.
    QTest::newRow("digits ddmmrrrr, day 20") << u"20122026"_s << true << QDate(2026, 12, 20) << QString();
    // Day 19 also looks like a century, but reading this as rrrrmmdd gives year 1901, month 20,
    // day 00, which is no date. Only the ddmmrrrr reading 19.01.2000 is left.
    QTest::newRow("digits ddmmrrrr, day 19") << u"19012000"_s << true << QDate(2000, 1, 19) << QString();
    // Read as ddmmrrrr this is day 19 of month 99, so only the rrrrmmdd reading 1999-12-31 works.
    QTest::newRow("digits rrrrmmdd, 1999") << u"19991231"_s << true << QDate(1999, 12, 31) << QString();
    QTest::newRow("29 February of a leap year") << u"29.02.2024"_s << true << QDate(2024, 2, 29) << QString();
    // The 1900–2099 limit in the general message binds only the digit-only forms. A dotted year
    // such as 1500 passes.
    QTest::newRow("old year written out") << u"01.01.1500"_s << true << QDate(1500, 1, 1) << QString();
    // Blank input succeeds with a null date, so an empty field means no date rather than an error.
    QTest::newRow("empty") << u""_s << true << none << QString();
    QTest::newRow("blanks only") << u"   "_s << true << none << QString();

    // A valid month with a day past its end reports that month's length in mm.rrrr form.
    // 29.02.2026 fails because 2026 has 28 days in February, while 29.02.2024 above passes.
    QTest::newRow("31.02.2026") << u"31.02.2026"_s << false << none << u"Miesiąc 02.2026 ma 28 dni."_s;
    QTest::newRow("29.02.2026") << u"29.02.2026"_s << false << none << u"Miesiąc 02.2026 ma 28 dni."_s;
    QTest::newRow("31 April, shown form") << u"2026-04-31"_s << false << none << u"Miesiąc 04.2026 ma 30 dni."_s;
    // Day 0 gets the same month-length message, here 31 days for May, rather than a separate one.
    QTest::newRow("day 0") << u"00.05.2026"_s << false << none << u"Miesiąc 05.2026 ma 31 dni."_s;
    QTest::newRow("month 13") << u"01.13.2026"_s << false << none << u"Miesiąc musi być liczbą od 1 do 12."_s;
    QTest::newRow("month 0, shown form") << u"2026-00-10"_s << false << none
                                         << u"Miesiąc musi być liczbą od 1 do 12."_s;
    QTest::newRow("digits 31022026") << u"31022026"_s << false << none << u"Miesiąc 02.2026 ma 28 dni."_s;
    QTest::newRow("digits 20261302") << u"20261302"_s << false << none << u"Miesiąc musi być liczbą od 1 do 12."_s;
    // Read as ddmmrrrr the year is 2206, past 2099; read as rrrrmmdd the month is 22. Neither
    // reading fits, so the general message is given.
    QTest::newRow("digits, year out of range") << u"07122206"_s << false << none << forms;
    // The dotted shape is recognised, so a four-digit year below 1000 gets the year-range message
    // rather than the general one.
    QTest::newRow("year 0026") << u"07.12.0026"_s << false << none << u"Rok musi być z przedziału 1000–9999."_s;
    QTest::newRow("garbage") << u"wczoraj"_s << false << none << forms;
    QTest::newRow("two-digit year") << u"07.12.26"_s << false << none << forms;
    QTest::newRow("six digits") << u"071226"_s << false << none << forms;
    QTest::newRow("nine digits") << u"071220261"_s << false << none << forms;
    QTest::newRow("slashes") << u"07/12/2026"_s << false << none << forms;
    QTest::newRow("trailing dot") << u"07.12.2026."_s << false << none << forms;
    QTest::newRow("dashes day first") << u"07-12-2026"_s << false << none << forms;
    QTest::newRow("letters in digits") << u"2026l207"_s << false << none << forms;
    // Only ASCII digits count; digits of another script are refused with the general message.
    QTest::newRow("other script digits") << u"٢٠٢٦١٢٠٧"_s << false << none << forms;
}

void TestTypedDate::parse()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    QFETCH(QString, reason);
    // parsed starts as a valid date so that an expected null result proves Parse actively cleared
    // it.
    QDate parsed(1999, 1, 1); // overwritten either way
    // Preset so a successful Parse can be shown to leave the reason string alone.
    QString why = u"unchanged"_s;
    QCOMPARE(TypedDate::Parse(typed, parsed, &why), ok);
    QCOMPARE(parsed, date);
    // Compared on its own so that a refusal has to leave parsed null.
    QCOMPARE(parsed.isNull(), date.isNull());
    QCOMPARE(why, ok ? u"unchanged"_s : reason);
    // What is shown afterwards reads back as the same date.
    if (ok && date.isValid()) {
        QDate again;
        // Text output must be one of the forms Parse accepts, so whatever is displayed can be
        // typed back unchanged.
        QVERIFY(TypedDate::Parse(TypedDate::Text(parsed), again));
        QCOMPARE(again, date);
    }
}

void TestTypedDate::text()
{
    QCOMPARE(TypedDate::Text(QDate(2026, 3, 4)), u"2026-03-04"_s);
    // A null date renders as an empty string, which Parse in turn accepts as no date.
    QCOMPARE(TypedDate::Text(QDate()), QString());
}

QTEST_GUILESS_MAIN(TestTypedDate)
#include "TestTypedDate.moc"
