#pragma once

#include <QDate>
#include <QString>

/// Dates as a clerk types them, read the same way in every date field.
///
/// Accepted (surrounding blanks ignored):
/// - dd.mm.rrrr and d.m.rrrr ("07.12.2026", "7.12.2026"),
/// - rrrr-mm-dd, the form fields and cells show ("2026-12-07"; "2026-12-7" too),
/// - eight digits, ddmmrrrr or rrrrmmdd ("07122026", "20261207"). Here the year
///   must lie in 1900..2099: its first two digits (19, 20) can then never be a
///   month, so at most one of the two readings is a date and nothing is guessed.
/// The separated forms take any year the database can store (1000..9999).
/// Anything else, and a day the calendar does not have (31.02.2026), is refused:
/// no text is ever turned into a date other than the one typed.
namespace TypedDate {

constexpr int kFirstYear = 1000;
constexpr int kLastYear = 9999;
constexpr int kFirstDigitsYear = 1900;
constexpr int kLastDigitsYear = 2099;

/// True when the text is a date (then in `date`) or empty (then `date` is null).
/// False for anything else, with a short Polish reason in `reason` when given:
/// the day the month lacks, the month or year out of range, or the forms accepted.
bool Parse(const QString& text, QDate& date, QString* reason = nullptr);

/// The form dates are shown in: "yyyy-MM-dd"; empty for a null date.
QString Text(const QDate& date);

} // namespace TypedDate
