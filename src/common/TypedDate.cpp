/*
 * Turns typed text into a QDate and explains any refusal. It tries, in order, the dotted day-first
 * form, the dashed year-first form and eight bare digits. Every path ends in makeDate, which
 * checks year, then month, then day, and stops at the first failure. The digit path tries both
 * readings with the narrower year range and takes the one that is a date.
 */
#include "common/TypedDate.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString formsHint()
{
    return u"Datę wpisuje się jako dd.mm.rrrr (np. 07.12.2026), rrrr-mm-dd albo samymi cyframi: ddmmrrrr lub "
           "rrrrmmdd (rok %1–%2)."_s.arg(TypedDate::kFirstDigitsYear)
               .arg(TypedDate::kLastDigitsYear);
}

/// The date of the three numbers, or why there is none.
bool makeDate(int year, int month, int day, int firstYear, int lastYear, QDate& date, QString& reason)
{
    if (year < firstYear || year > lastYear) {
        reason = u"Rok musi być z przedziału %1–%2."_s.arg(firstYear).arg(lastYear);
        return false;
    }
    if (month < 1 || month > 12) {
        reason = u"Miesiąc musi być liczbą od 1 do 12."_s;
        return false;
    }
    const QDate first(year, month, 1);
    // The day limit comes from the month itself, so leap years are handled: 29.02.2024 passes, and
    // 29.02.2025 fails with a reason naming 28 days.
    if (day < 1 || day > first.daysInMonth()) {
        reason = u"Miesiąc %1.%2 ma %3 dni."_s.arg(month, 2, 10, QChar(u'0')).arg(year).arg(first.daysInMonth());
        return false;
    }
    date = QDate(year, month, day);
    return true;
}

bool parseDigits(const QString& digits, QDate& date, QString& reason)
{
    const auto number = [&digits](int from, int length) { return QStringView(digits).mid(from, length).toInt(); };
    QDate yearFirst;
    QDate dayFirst;
    QString yearFirstReason;
    QString dayFirstReason;
    // For 20261207 the year-first reading gives 2026-12-07, while the day-first one fails on year
    // 1207. For 07122026 it is the other way round.
    const bool asYearFirst = makeDate(number(0, 4), number(4, 2), number(6, 2), TypedDate::kFirstDigitsYear,
        TypedDate::kLastDigitsYear, yearFirst, yearFirstReason);
    const bool asDayFirst = makeDate(number(4, 4), number(2, 2), number(0, 2), TypedDate::kFirstDigitsYear,
        TypedDate::kLastDigitsYear, dayFirst, dayFirstReason);
    // Both at once would need the fifth and sixth digits to be a month and a
    // year's 19 or 20 together: never.
    if (asYearFirst || asDayFirst) {
        date = asYearFirst ? yearFirst : dayFirst;
        return true;
    }
    // Tell what is wrong with the reading whose year fits; else show the forms.
    const auto yearFits
        = [](int year) { return year >= TypedDate::kFirstDigitsYear && year <= TypedDate::kLastDigitsYear; };
    // When both years fit, as in 19992000, where both months (20 and 99) are invalid, the
    // day-first reading's reason is shown.
    if (yearFits(number(4, 4)))
        reason = dayFirstReason;
    else if (yearFits(number(0, 4)))
        reason = yearFirstReason;
    else
        reason = formsHint();
    return false;
}

} // namespace

bool TypedDate::Parse(const QString& text, QDate& date, QString* reason)
{
    date = QDate();
    const QString typed = text.trimmed();
    // Blank or whitespace-only input is accepted: the caller gets true and a null date.
    if (typed.isEmpty())
        return true;
    // The patterns are anchored and take exactly four year digits. So 0999 reaches makeDate as 999
    // and is refused by the year check, and five-digit years never match.
    static const QRegularExpression dayFirst(u"^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"_s);
    static const QRegularExpression yearFirst(u"^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"_s);
    static const QRegularExpression digits(u"^[0-9]{8}$"_s);
    QString why;
    bool ok = false;
    if (const auto m = dayFirst.match(typed); m.hasMatch())
        ok = makeDate(
            m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), kFirstYear, kLastYear, date, why);
    else if (const auto m2 = yearFirst.match(typed); m2.hasMatch())
        ok = makeDate(
            m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt(), kFirstYear, kLastYear, date, why);
    else if (digits.match(typed).hasMatch())
        ok = parseDigits(typed, date, why);
    else
        why = formsHint();
    if (!ok) {
        // On any failure the caller gets a null date, never a partly filled one.
        date = QDate();
        if (reason)
            *reason = why;
    }
    return ok;
}

QString TypedDate::Text(const QDate& date)
{
    // This is the same form the second pattern accepts, so a date shown by Text parses back to
    // itself.
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}
