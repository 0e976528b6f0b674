#pragma once

#include "common/TDateRange.h"

#include <QDate>

/// The period arithmetic of the date-range selector. A period is a unit
/// (0 day, 1 week from Monday to Sunday, 2 month, 3 year; any other value: no
/// unit, which leaves every date as it is) and a number of whole periods to
/// step by.
namespace TDateRangeLogic {

enum TUnit
{
    Day = 0,
    Week = 1,
    Month = 2,
    Year = 3,
};

/// The items of the "Czas" group: previous, current and next period.
enum TRangeItem
{
    NoRange = -1,
    Previous = 0,
    Current = 1,
    Next = 2,
};

QDate PeriodStart(int unit, const QDate& t);
QDate PeriodEnd(int unit, const QDate& t);
QDate Shift(int unit, const QDate& t, int n);

/// s = start of t's period shifted by step, and the end of s's period.
struct TPeriod
{
    QDate first;
    QDate last;
};
TPeriod Snap(int unit, int step, const QDate& t);

/// The step a "Czas" item stands for: -1, 0, +1; no item counts as 0.
int RangeStep(int rangeItem);
/// The "Czas" item whose period starts at first relative to today's period, or NoRange.
int RangeItemFor(int unit, const QDate& first, const QDate& today);

/// Whole days from first to last, both counted (1 for a single day).
qint64 DayCount(const QDate& first, const QDate& last);
/// first at 00:00:00.000 and last at 23:59:59.000, as the selector publishes them.
TDateRange DayBounds(const QDate& first, const QDate& last);

/// The selector's allowed range with unset ends filled: 1 January 1900 and 31 December 2100.
TDateRange AllowedOrDefault(const TDateRange& allowed);
/// date pulled into the allowed range (ends taken as days).
QDate Clamp(const QDate& date, const TDateRange& allowed);

} // namespace TDateRangeLogic
