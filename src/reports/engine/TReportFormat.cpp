/*
 * Turns result values into the texts of printed report cells, and Seconds turns time values back
 * into seconds. Every formatter returns empty text for a null or invalid value; numbers go through
 * TNumberFormat patterns, and times are read either as QTime or as "[-]h:mm:ss" text.
 */
#include "reports/engine/TReportFormat.h"

#include "common/TNumberFormat.h"

#include <QRegularExpression>
#include <QTime>

using namespace Qt::StringLiterals;

namespace TReportFormat {

namespace {

// Thousands separated by blanks however large the number is ("1 234 567,89").
const QString kMoney = u"# ##0.00"_s;
// The same grouping without decimals.
const QString kWhole = u"# ##0"_s;

} // namespace

QString Hours(const QVariant& seconds)
{
    if (seconds.isNull() || !seconds.isValid())
        return {};
    const qlonglong v = seconds.toLongLong();
    // Working on the absolute value puts a single minus in front of the hours: -3725 gives a 3725,
    // h 1, m 2, s 5 and "  -1:02:05".
    const qlonglong a = v < 0 ? -v : v;
    const qlonglong h = a / 3600;
    const qlonglong m = (a - 3600 * h) / 60;
    const qlonglong s = a % 60;
    const QString hours = (v < 0 ? u"-"_s : QString()) + QString::number(h);
    // A field width of 4 right-aligns the hours with blanks; minutes and seconds are zero-padded
    // to two digits.
    return u"%1:%2:%3"_s.arg(hours, 4).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

QString Money(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return TNumberFormat::Format(value.toDouble(), kMoney) + u" zł"_s;
}

QString Amount(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return TNumberFormat::Format(value.toDouble(), kMoney);
}

QString Rate(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return TNumberFormat::Format(value.toDouble(), u"# ##0.00##"_s);
}

QString Percent(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // The value is taken as a percentage already; it is not multiplied by 100.
    return TNumberFormat::Format(value.toDouble(), u"#0.00"_s) + u" %"_s;
}

QString Count(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return TNumberFormat::Format(value.toDouble(), kWhole);
}

QString Time(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(u"H:mm:ss"_s);
    // A time that comes as text ("08:00:00", "160:00:00") reads as a TIME does:
    // the hours without a leading zero.
    static const QRegularExpression leadingZero(u"^(-?)0(\\d:)"_s);
    // "08:00:00" becomes "8:00:00" and "-05:30:00" becomes "-5:30:00"; "160:00:00" does not start
    // with a zero and stays as it is.
    return value.toString().replace(leadingZero, u"\\1\\2"_s);
}

qlonglong Seconds(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().msecsSinceStartOfDay() / 1000;
    if (value.typeId() == QMetaType::QString) {
        // A TIME beyond a day arrives as text: "[-]h:mm:ss".
        const QString text = value.toString().trimmed();
        const bool negative = text.startsWith(u'-');
        // Each part multiplies the running total by 60: "1:02:05" gives 1, 62, then 3725. A part
        // that does not read as a number counts as 0.
        const QStringList parts = text.mid(negative ? 1 : 0).split(u':');
        qlonglong total = 0;
        for (const QString& part : parts)
            total = total * 60 + static_cast<qlonglong>(part.toDouble());
        return negative ? -total : total;
    }
    // Any other type, such as a number, is taken as seconds already.
    return value.toLongLong();
}

} // namespace TReportFormat
