/*
 * Builds text for the dataset's filter language and computes date ranges for a date column's
 * drop-down. Literal formats one value by field kind and falls back to Quote, which escapes quotes
 * and backslashes. InList and DateRange combine such literals into conditions. The period
 * functions take "today" as a parameter instead of reading the clock.
 */
#include "grid/TFilterText.h"

#include <QLocale>
#include <QTime>

using namespace Qt::StringLiterals;

namespace TFilterText {

// Example: a"b\c becomes "a\"b\\c". The two extra reserved characters are for the surrounding
// quotes.
QString Quote(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

QString Literal(const QVariant& value, TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        return QString::number(value.toLongLong());
    case TFieldKind::Float:
        // Seventeen significant digits let a double be read back exactly. 0.1 becomes
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case TFieldKind::Boolean:
        return value.toBool() ? u"1"_s : u"0"_s;
    case TFieldKind::Date:
        // Only a real QDate is reformatted; any other value falls through to a quoted string.
        if (value.typeId() == QMetaType::QDate)
            return Quote(value.toDate().toString(u"yyyy-MM-dd"_s));
        break;
    case TFieldKind::Time:
        if (value.typeId() == QMetaType::QTime)
            return Quote(value.toTime().toString(u"HH:mm:ss"_s));
        break;
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
        break;
    }
    return Quote(value.toString());
}

QString InList(const QString& field, const QList<QVariant>& values, TFieldKind kind, bool orNull)
{
    QStringList literals;
    literals.reserve(values.size());
    for (const QVariant& value : values)
        literals << Literal(value, kind);
    const QString isNull = field + u" IS NULL"_s;
    // Example: Status with [1, 2] and orNull gives (Status IN (1, 2) OR Status IS NULL). With no
    // values it gives just Status IS NULL, or an empty string without orNull.
    if (literals.isEmpty())
        return orNull ? isNull : QString();
    const QString in = field + u" IN ("_s + literals.join(u", "_s) + u')';
    return orNull ? u"("_s + in + u" OR "_s + isNull + u')' : in;
}

QString DateRange(const QString& field, const QDate& from, const QDate& to)
{
    // Both ends are inclusive. The field name is inserted as given and is not quoted.
    return field + u" >= "_s + Literal(from, TFieldKind::Date) + u" AND "_s + field + u" <= "_s
        + Literal(to, TFieldKind::Date);
}

} // namespace TFilterText

QList<TRelativePeriod> AllRelativePeriods()
{
    return {TRelativePeriod::Today, TRelativePeriod::Yesterday, TRelativePeriod::Last7Days, TRelativePeriod::ThisMonth,
        TRelativePeriod::PreviousMonth, TRelativePeriod::ThisYear, TRelativePeriod::PreviousYear};
}

QString RelativePeriodCaption(TRelativePeriod period)
{
    switch (period) {
    case TRelativePeriod::Today:
        return u"Dzisiaj"_s;
    case TRelativePeriod::Yesterday:
        return u"Wczoraj"_s;
    case TRelativePeriod::Last7Days:
        return u"Ostatnie 7 dni"_s;
    case TRelativePeriod::ThisMonth:
        return u"Ten miesiąc"_s;
    case TRelativePeriod::PreviousMonth:
        return u"Poprzedni miesiąc"_s;
    case TRelativePeriod::ThisYear:
        return u"Ten rok"_s;
    case TRelativePeriod::PreviousYear:
        return u"Poprzedni rok"_s;
    }
    return {};
}

QPair<QDate, QDate> RelativePeriodRange(TRelativePeriod period, const QDate& today)
{
    // Ranges are inclusive. Last7Days covers today and the six days before it.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (period) {
    case TRelativePeriod::Today:
        return {today, today};
    case TRelativePeriod::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case TRelativePeriod::Last7Days:
        return {today.addDays(-6), today};
    case TRelativePeriod::ThisMonth:
        // Stepping to the next month's first day and back one day gives the true last day of the
        // month, whether it has 28, 29, 30 or 31 days.
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    case TRelativePeriod::PreviousMonth:
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case TRelativePeriod::ThisYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case TRelativePeriod::PreviousYear:
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    }
    return {};
}

QString MonthYearCaption(int year, int month)
{
    // Uses the standalone month form of the Polish locale; month must be 1 to 12.
    return QLocale(QLocale::Polish).standaloneMonthName(month) + u' ' + QString::number(year);
}
