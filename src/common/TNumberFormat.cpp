#include "common/TNumberFormat.h"

#include "common/Errors.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

/// Digits that do not fit the pattern's placeholders, grouped the way the
/// pattern groups its own: "# ##0" groups by three with a blank, so a million
/// reads "1 234 567", not "1234 567". A pattern without an inner separator
/// leaves them as one run.
QString Grouped(const QString& overflow, const QString& intPattern)
{
    qsizetype first = 0;
    while (first < intPattern.size() && !isPlaceholder(intPattern.at(first)))
        ++first;
    qsizetype last = intPattern.size() - 1;
    while (last > first && !isPlaceholder(intPattern.at(last)))
        --last;
    qsizetype separator = last;
    while (separator > first && isPlaceholder(intPattern.at(separator)))
        --separator;
    if (separator <= first)
        return overflow;
    const qsizetype groupSize = last - separator;
    // The pattern's leftmost group is full when digits overflow it; they
    // complete it to a whole group before the next separator.
    qsizetype inGroup = 0;
    while (first + inGroup < intPattern.size() && isPlaceholder(intPattern.at(first + inGroup)))
        ++inGroup;
    inGroup = std::min(inGroup, groupSize);
    const QChar mark = intPattern.at(separator);
    QString out;
    for (qsizetype i = overflow.size() - 1; i >= 0; --i) {
        if (inGroup == groupSize) {
            out.prepend(mark);
            inGroup = 0;
        }
        out.prepend(overflow.at(i));
        ++inGroup;
    }
    return out;
}

/// A comma between integer placeholders asks for grouping as a blank does;
/// with the decimal comma it is written as the blank.
QString integerPattern(const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    QString intPattern = point < 0 ? pattern : pattern.left(point);
    intPattern.replace(u',', u' ');
    return intPattern;
}

} // namespace

namespace TNumberFormat {

int Decimals(const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    for (qsizetype i = point + 1; i < pattern.size(); ++i)
        if (isPlaceholder(pattern.at(i)))
            ++decimals;
    return decimals;
}

QString Format(const TDecimal& value, const QString& pattern, const QString& decimalPoint)
{
    if (pattern.isEmpty()) {
        QString plain = value.ToString();
        plain.replace(u'.', decimalPoint);
        return plain;
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPattern = integerPattern(pattern);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    int decimals = 0;
    int requiredDecimals = 0;
    for (const QChar c : fracPattern) {
        if (c == u'0')
            requiredDecimals = ++decimals;
        else if (c == u'#')
            ++decimals;
    }
    if (decimals > 6)
        throw TError(u"Zbyt wiele miejsc po przecinku we wzorcu „%1”."_s.arg(pattern));

    const TDecimal rounded = value.Rounded(decimals);
    const bool negative = rounded.IsNegative();
    QString whole = rounded.WholeDigits();
    QString fraction = rounded.FractionDigits();
    fraction += QString(decimals - fraction.size(), u'0');
    while (fraction.size() > requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole == u"0"_s)
        whole.clear();

    // Fill the integer placeholders from the right.
    int required = 0;
    bool seenZero = false;
    for (const QChar c : intPattern) {
        if (c == u'0')
            seenZero = true;
        if (seenZero && isPlaceholder(c))
            ++required;
    }
    QString out;
    qsizetype next = whole.size() - 1; // next digit of `whole` to place, right to left
    int placed = 0;
    qsizetype leftmostPlaceholder = -1;
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern.at(i);
        if (isPlaceholder(c)) {
            leftmostPlaceholder = i;
            if (next >= 0)
                out.prepend(whole.at(next--));
            else if (placed < required)
                out.prepend(u'0');
            else
                continue;
            ++placed;
        } else {
            out.prepend(c);
        }
    }
    if (next >= 0)
        out.insert(0, Grouped(whole.left(next + 1), intPattern));
    // Separators standing before the first digit, and those of unused placeholders.
    qsizetype firstDigit = 0;
    while (firstDigit < out.size() && !out.at(firstDigit).isDigit())
        ++firstDigit;
    QString literalsBefore;
    if (leftmostPlaceholder > 0)
        literalsBefore = intPattern.left(leftmostPlaceholder);
    out = literalsBefore + out.mid(firstDigit);
    if (!fraction.isEmpty())
        out += decimalPoint + fraction;
    if (negative)
        out.prepend(u'-');
    return out;
}

QString Format(double value, const QString& pattern, const QString& decimalPoint)
{
    if (pattern.isEmpty() && std::isfinite(value)) {
        QString plain = QString::number(value, 'g', 15);
        plain.replace(u'.', decimalPoint);
        return plain;
    }
    return Format(TDecimal::FromDouble(value), pattern, decimalPoint);
}

QString Format(qlonglong value, const QString& pattern, const QString& decimalPoint)
{
    return Format(TDecimal::FromInteger(value), pattern, decimalPoint);
}

QString FormatValue(const QVariant& value, const QString& pattern, const QString& decimalPoint)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return Format(value.toLongLong(), pattern, decimalPoint);
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Past the largest qlonglong only the digits keep the value.
        const std::optional<TDecimal> digits = TDecimal::FromText(value.toString());
        return digits ? Format(*digits, pattern, decimalPoint) : value.toString();
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (const std::optional<TDecimal> digits = TDecimal::FromText(value.toString().trimmed()))
            return Format(*digits, pattern, decimalPoint);
        return value.toString();
    default:
        return Format(value.toDouble(), pattern, decimalPoint);
    }
}

} // namespace TNumberFormat
