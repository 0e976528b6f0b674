/*
 * Keeps decimals exactly as digit strings: every constructor ends in withoutLeadingZeros, so
 * m_digits holds at least one digit and no leading zeros, with m_scale of them after the point and
 * the sign kept apart. The readers split the digits at m_scale, and FromDouble goes through
 * FromText.
 */
#include "common/TDecimal.h"

#include "common/Errors.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype first = 0;
    // Stops one short of the end, so a run of zeros keeps one: "007" gives "7", "000" gives "0".
    while (first + 1 < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.isEmpty() ? u"0"_s : digits.mid(first);
}

/// One more in the last place of a run of digits ("199" → "200", "99" → "100").
QString incremented(QString digits)
{
    qsizetype i = digits.size() - 1;
    // Trailing nines turn to zeros while the carry moves left; a carry past the first digit puts a
    // 1 in front.
    while (i >= 0 && digits.at(i) == u'9') {
        digits[i] = u'0';
        --i;
    }
    if (i < 0)
        return u'1' + digits;
    digits[i] = QChar(digits.at(i).unicode() + 1);
    return digits;
}

} // namespace

TDecimal TDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        throw TError(u"Wartość %1 nie jest liczbą skończoną."_s.arg(value));
    // The exponent form never loses a digit and needs no locale.
    const std::optional<TDecimal> parsed = FromText(QString::number(value, 'e', QLocale::FloatingPointShortest));
    return parsed ? *parsed : TDecimal();
}

TDecimal TDecimal::FromInteger(qlonglong value)
{
    return FromUnits(value, 0);
}

TDecimal TDecimal::FromUnits(qlonglong units, int scale)
{
    TDecimal d;
    d.m_negative = units < 0;
    // The magnitude of the smallest qlonglong does not fit in one: its text does.
    QString text = QString::number(units);
    // The smallest qlonglong gives "-9223372036854775808"; dropping the sign leaves its magnitude
    // as digits.
    if (d.m_negative)
        text.remove(0, 1);
    d.m_digits = withoutLeadingZeros(text);
    d.m_scale = std::max(scale, 0);
    return d;
}

std::optional<TDecimal> TDecimal::FromText(QStringView text)
{
    TDecimal d;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        d.m_negative = text.at(i) == u'-';
        ++i;
    }
    QString digits;
    int fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The check below 128 keeps to ASCII digits, which isDigit alone would not.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            if (point)
                ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        bool ok = false;
        exponent = text.mid(i + 1).toString().toLong(&ok);
        // An exponent beyond ±10000 is refused, which bounds the zeros appended below.
        if (!ok || std::labs(exponent) > 10000)
            return std::nullopt;
        i = text.size();
    }
    if (i != text.size())
        return std::nullopt;
    // "2.5e-3": digits "25", fraction 1, exponent -3, scale 4, so 0.0025. "1.5e3": scale -2, two
    // zeros appended, giving 1500 at scale 0.
    long scale = fraction - exponent;
    if (scale < 0) {
        digits += QString(qsizetype(-scale), u'0');
        scale = 0;
    }
    d.m_digits = withoutLeadingZeros(digits);
    d.m_scale = int(scale);
    return d;
}

TDecimal TDecimal::Rounded(int decimals) const
{
    decimals = std::max(decimals, 0);
    if (m_scale <= decimals)
        return *this;
    const qsizetype dropped = m_scale - decimals;
    TDecimal r;
    r.m_negative = m_negative;
    r.m_scale = decimals;
    const qsizetype kept = m_digits.size() - dropped;
    QString head = kept > 0 ? m_digits.left(kept) : QString();
    // Only the first dropped digit decides. 1.125 to 2 places keeps "112", sees '5' and gives
    // "113". For 0.004 (digits "4", scale 3) to 0 places, kept is -2, so the digit counts as 0 and
    // the result is 0.
    const QChar first = kept >= 0 ? m_digits.at(kept) : u'0';
    if (first >= u'5')
        head = incremented(head.isEmpty() ? u"0"_s : head);
    r.m_digits = withoutLeadingZeros(head);
    return r;
}

bool TDecimal::IsZero() const
{
    for (const QChar c : m_digits)
        if (c != u'0')
            return false;
    return true;
}

QString TDecimal::WholeDigits() const
{
    if (m_digits.size() <= m_scale)
        return u"0"_s;
    return m_digits.left(m_digits.size() - m_scale);
}

QString TDecimal::FractionDigits() const
{
    if (m_scale == 0)
        return {};
    const QString tail = m_digits.right(std::min<qsizetype>(m_digits.size(), m_scale));
    // "25" at scale 4 is padded to "0025".
    return QString(m_scale - tail.size(), u'0') + tail;
}

std::optional<qlonglong> TDecimal::Units(int scale) const
{
    QString digits = m_digits;
    if (m_scale > scale) {
        const qsizetype extra = m_scale - scale;
        // Every dropped place must be zero: 12.30 (digits "1230", scale 2) at scale 1 is 123, at
        // scale 0 nullopt.
        for (qsizetype i = digits.size() - extra; i < digits.size(); ++i)
            if (i >= 0 && digits.at(i) != u'0')
                return std::nullopt;
        digits.chop(std::min(extra, digits.size()));
    } else {
        digits += QString(scale - m_scale, u'0');
    }
    bool ok = false;
    const qlonglong value = (IsNegative() ? u'-' + digits : digits).toLongLong(&ok);
    // Chopping every digit (0.00 at scale 0) leaves an empty string, which counts as 0.
    if (!ok && !digits.isEmpty())
        return std::nullopt;
    return ok ? value : 0;
}

double TDecimal::ToDouble() const
{
    return ToString().toDouble();
}

QString TDecimal::ToString() const
{
    QString text = IsNegative() ? u"-"_s : QString();
    text += WholeDigits();
    if (m_scale > 0)
        text += u'.' + FractionDigits();
    return text;
}
