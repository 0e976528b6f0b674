#pragma once

#include "database/dataset/TFieldDef.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

/// Builds conditions in the dataset's filter language for the grid's column
/// filters. Every literal goes through Literal(), so a value holding quotes or
/// backslashes cannot end the literal early and change the condition.
namespace TFilterText {

/// A text as a quoted literal of the filter language.
QString Quote(const QString& text);
/// A value of a field of `kind` as a literal: numbers as they are (with a dot),
/// dates "yyyy-MM-dd", times "hh:mm:ss" and texts quoted, Booleans 1 or 0.
QString Literal(const QVariant& value, TFieldKind kind);
/// `Field IN (v1, v2)`; with `orNull` also rows where the field is empty.
/// Empty when there are no values and no `orNull`.
QString InList(const QString& field, const QList<QVariant>& values, TFieldKind kind, bool orNull = false);
/// `Field >= "from" AND Field <= "to"` (both days included).
QString DateRange(const QString& field, const QDate& from, const QDate& to);

} // namespace TFilterText

/// The relative date entries of a date column's filter drop-down.
enum class TRelativePeriod
{
    Today,
    Yesterday,
    Last7Days,
    ThisMonth,
    PreviousMonth,
    ThisYear,
    PreviousYear,
};

/// All periods in the order the drop-down lists them.
QList<TRelativePeriod> AllRelativePeriods();
/// "Dzisiaj", "Wczoraj", "Ostatnie 7 dni", …
QString RelativePeriodCaption(TRelativePeriod period);
/// The first and last day of the period, counted from `today`.
QPair<QDate, QDate> RelativePeriodRange(TRelativePeriod period, const QDate& today);
/// A month and year as the drop-down shows it: "luty 2024".
QString MonthYearCaption(int year, int month);
