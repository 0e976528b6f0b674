/*
 * Date arithmetic over whole periods (day, Monday-to-Sunday week, month, year) on QDate's calendar
 * operations. Snap and RangeItemFor combine PeriodStart, PeriodEnd and Shift, and the other
 * helpers turn days into published bounds and keep dates inside the allowed range.
 */
#include "common/TDateRangeLogic.h"

namespace TDateRangeLogic {

QDate PeriodStart(int unit, const QDate& t)
{
    switch (unit) {
    case Day:
        return t;
    case Week:
        // A Wednesday (3) steps back 2 days to its Monday; a Sunday (7) steps back 6.
        return t.addDays(1 - t.dayOfWeek()); // Qt counts Monday as 1
    case Month:
        return QDate(t.year(), t.month(), 1);
    case Year:
        return QDate(t.year(), 1, 1);
    default:
        return t;
    }
}

QDate PeriodEnd(int unit, const QDate& t)
{
    switch (unit) {
    case Day:
        return t;
    case Week:
        return PeriodStart(Week, t).addDays(6);
    case Month:
        return QDate(t.year(), t.month(), t.daysInMonth());
    case Year:
        return QDate(t.year(), 12, 31);
    default:
        return t;
    }
}

QDate Shift(int unit, const QDate& t, int n)
{
    switch (unit) {
    case Day:
        return t.addDays(n);
    case Week:
        return t.addDays(7 * qint64(n));
    case Month:
        return t.addMonths(n);
    case Year:
        // A year is 12 months, so 29 February 2024 plus one year is 28 February 2025, since
        // addMonths keeps the day inside the shorter month.
        return t.addMonths(12 * n);
    default:
        return t;
    }
}

TPeriod Snap(int unit, int step, const QDate& t)
{
    // Month, step -1, 15 March 2024: start 1 March, shifted to 1 February, ending 29 February.
    const QDate s = Shift(unit, PeriodStart(unit, t), step);
    return {s, PeriodEnd(unit, s)};
}

int RangeStep(int rangeItem)
{
    switch (rangeItem) {
    case Previous:
        return -1;
    case Next:
        return 1;
    default:
        return 0;
    }
}

int RangeItemFor(int unit, const QDate& first, const QDate& today)
{
    const QDate s = PeriodStart(unit, today);
    // Only the first day is compared, so a range that starts on a period start matches whatever
    // its end.
    if (first == s)
        return Current;
    if (first == Shift(unit, s, -1))
        return Previous;
    if (first == Shift(unit, s, 1))
        return Next;
    return NoRange;
}

qint64 DayCount(const QDate& first, const QDate& last)
{
    return first.daysTo(last) + 1;
}

TDateRange DayBounds(const QDate& first, const QDate& last)
{
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

TDateRange AllowedOrDefault(const TDateRange& allowed)
{
    TDateRange r = allowed;
    if (!r.d1.isValid())
        r.d1 = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // The default end is midnight at the start of 31 December 2100, not its last second.
    if (!r.d2.isValid())
        r.d2 = QDateTime(QDate(2100, 12, 31), QTime(0, 0));
    return r;
}

QDate Clamp(const QDate& date, const TDateRange& allowed)
{
    // Only the date parts are compared, so a date on an end's own day stays as it is.
    if (allowed.d1.isValid() && date < allowed.d1.date())
        return allowed.d1.date();
    if (allowed.d2.isValid() && date > allowed.d2.date())
        return allowed.d2.date();
    return date;
}

} // namespace TDateRangeLogic
