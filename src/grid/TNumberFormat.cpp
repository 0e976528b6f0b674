#include "grid/TNumberFormat.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// Digits that do not fit the pattern's placeholders, grouped the way the
/// pattern groups its own: "# ##0" groups by three with a blank, so a million
/// reads "1 234 567", not "1234 567". A pattern without an inner separator
/// leaves them as one run.
QString Grouped(const QString& overflow, const QString& intPattern)
{
    const auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#'; };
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

} // namespace

namespace TNumberFormat {

QString Format(double value, const QString& pattern, const QString& decimalPoint)
{
    if (pattern.isEmpty()) {
        QString plain = QString::number(value, 'g', 15);
        plain.replace(u'.', decimalPoint);
        return plain;
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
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

    const double rounded = CommonUtils::RoundDecimals(decimals, value);
    const bool negative = rounded < 0;
    // Whole digits and decimals as exact text, never in exponent form.
    const QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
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
        if (seenZero && (c == u'0' || c == u'#'))
            ++required;
    }
    QString out;
    qsizetype next = whole.size() - 1; // next digit of `whole` to place, right to left
    int placed = 0;
    qsizetype leftmostPlaceholder = -1;
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern.at(i);
        if (c == u'0' || c == u'#') {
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

QString Format(double value, const QString& pattern)
{
    return Format(value, pattern, u","_s);
}

} // namespace TNumberFormat
