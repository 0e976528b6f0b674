/*
 * Checks the pure date arithmetic behind range selection: snapping a date to a day, week, month or
 * year period shifted by a step, naming a period relative to a fixed today, turning a span of
 * dates into full-day bounds and a day count, and supplying and enforcing allowed limits.
 * Data-driven slots feed tables into Snap and RangeItemFor, and the rest compare single calls to
 * fixed dates.
 */
#include "common/TDateRangeLogic.h"

#include <QtTest>

namespace L = TDateRangeLogic;

class TestDateRangeLogic : public QObject
{
    Q_OBJECT

private slots:
    void snap_data();
    void snap();
    void rangeItemFor_data();
    void rangeItemFor();
    void dayBoundsAndCount();
    void allowedRange();
};

// Columns give the unit (0 day, 1 week, 2 month, 3 year, -1 none as the row names show), the step
// in whole periods from the period holding t, and the expected first and last days.
void TestDateRangeLogic::snap_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("t");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    QTest::newRow("day") << 0 << 0 << QDate(2013, 5, 15) << QDate(2013, 5, 15) << QDate(2013, 5, 15);
    QTest::newRow("day back over a month end")
        << 0 << -1 << QDate(2013, 5, 1) << QDate(2013, 4, 30) << QDate(2013, 4, 30);
    // Weeks run Monday to Sunday, so 2013-05-15, a Wednesday, snaps back to Monday 13 and forward
    // to Sunday 19.
    QTest::newRow("week from a Wednesday") << 1 << 0 << QDate(2013, 5, 15) << QDate(2013, 5, 13) << QDate(2013, 5, 19);
    QTest::newRow("week from a Sunday") << 1 << 0 << QDate(2013, 5, 19) << QDate(2013, 5, 13) << QDate(2013, 5, 19);
    QTest::newRow("week from a Monday") << 1 << 0 << QDate(2013, 5, 13) << QDate(2013, 5, 13) << QDate(2013, 5, 19);
    // Step 1 from Friday 2013-12-27 moves to the next Monday-based week, which crosses into 2014
    // and ends on 5 January.
    QTest::newRow("next week over a year end")
        << 1 << 1 << QDate(2013, 12, 27) << QDate(2013, 12, 30) << QDate(2014, 1, 5);
    QTest::newRow("previous month") << 2 << -1 << QDate(2013, 5, 15) << QDate(2013, 4, 1) << QDate(2013, 4, 30);
    // Stepping one month from 31 January must land on the whole of February, not on a clamped day,
    // and must find the 29th in a leap year.
    QTest::newRow("February of a leap year") << 2 << 1 << QDate(2024, 1, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("next month over a year end")
        << 2 << 1 << QDate(2013, 12, 31) << QDate(2014, 1, 1) << QDate(2014, 1, 31);
    QTest::newRow("year") << 3 << 0 << QDate(2013, 5, 15) << QDate(2013, 1, 1) << QDate(2013, 12, 31);
    QTest::newRow("previous year") << 3 << -1 << QDate(2013, 5, 15) << QDate(2012, 1, 1) << QDate(2012, 12, 31);
    // A unit outside 0 to 3 ignores the step and returns a single-day period on t itself.
    QTest::newRow("no unit keeps the date")
        << -1 << 1 << QDate(2013, 5, 15) << QDate(2013, 5, 15) << QDate(2013, 5, 15);
}

void TestDateRangeLogic::snap()
{
    QFETCH(int, unit);
    QFETCH(int, step);
    QFETCH(QDate, t);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const L::TPeriod p = L::Snap(unit, step, t);
    QCOMPARE(p.first, first);
    QCOMPARE(p.last, last);
}

// Each row names the first day of a period and the expected item relative to today, 2013-05-15.
// Only the current period and the ones directly before and after are named; anything further is
// NoRange.
void TestDateRangeLogic::rangeItemFor_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("item");

    QTest::newRow("today") << 0 << QDate(2013, 5, 15) << int(L::Current);
    QTest::newRow("yesterday") << 0 << QDate(2013, 5, 14) << int(L::Previous);
    QTest::newRow("tomorrow") << 0 << QDate(2013, 5, 16) << int(L::Next);
    QTest::newRow("two days ago") << 0 << QDate(2013, 5, 13) << int(L::NoRange);
    QTest::newRow("this month") << 2 << QDate(2013, 5, 1) << int(L::Current);
    QTest::newRow("last month") << 2 << QDate(2013, 4, 1) << int(L::Previous);
    QTest::newRow("two months ago") << 2 << QDate(2013, 3, 1) << int(L::NoRange);
    QTest::newRow("next year") << 3 << QDate(2014, 1, 1) << int(L::Next);
    // The first day of May is not the Monday 2013-05-13 that starts this week, so the week match
    // fails even though the date lies in the current month.
    QTest::newRow("a month start is not this week") << 1 << QDate(2013, 5, 1) << int(L::NoRange);
}

void TestDateRangeLogic::rangeItemFor()
{
    QFETCH(int, unit);
    QFETCH(QDate, first);
    QFETCH(int, item);
    QCOMPARE(L::RangeItemFor(unit, first, QDate(2013, 5, 15)), item);
}

void TestDateRangeLogic::dayBoundsAndCount()
{
    // Bounds span from midnight of the first day to the last whole second of the last day.
    const TDateRange dx = L::DayBounds(QDate(2013, 6, 3), QDate(2013, 6, 5));
    QCOMPARE(dx.d1, QDateTime(QDate(2013, 6, 3), QTime(0, 0, 0)));
    QCOMPARE(dx.d2, QDateTime(QDate(2013, 6, 5), QTime(23, 59, 59)));
    // The count includes both ends, so 3 to 5 June gives 3 and all of April gives 30.
    QCOMPARE(L::DayCount(QDate(2013, 6, 3), QDate(2013, 6, 5)), 3);
    QCOMPARE(L::DayCount(QDate(2013, 4, 1), QDate(2013, 4, 30)), 30);
}

void TestDateRangeLogic::allowedRange()
{
    // An empty range falls back to 1 January 1900 through 31 December 2100.
    const TDateRange def = L::AllowedOrDefault({});
    QCOMPARE(def.d1.date(), QDate(1900, 1, 1));
    QCOMPARE(def.d2.date(), QDate(2100, 12, 31));
    const TDateRange own {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}};
    // A range that sets only its start keeps that start instead of the default.
    QCOMPARE(L::AllowedOrDefault(own).d1.date(), QDate(2020, 1, 1));
    QCOMPARE(L::Clamp(QDate(1850, 1, 1), def), QDate(1900, 1, 1));
    QCOMPARE(L::Clamp(QDate(2200, 1, 1), def), QDate(2100, 12, 31));
    QCOMPARE(L::Clamp(QDate(2013, 5, 15), def), QDate(2013, 5, 15));
    // With an empty range there are no limits, so even 1850 passes through unchanged.
    QCOMPARE(L::Clamp(QDate(1850, 1, 1), {}), QDate(1850, 1, 1));
}

QTEST_GUILESS_MAIN(TestDateRangeLogic)
#include "TestDateRangeLogic.moc"
