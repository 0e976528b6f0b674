#pragma once

#include <QString>
#include <QStringView>

#include <optional>

/// A decimal number kept as its digits, so that rounding and formatting work
/// on the figures a person reads, never on a binary double's neighbours: 2.245
/// is 2.245 here (as a double it is 2.24499999…), and it rounds to 2.25.
/// Integers of any size stay exact.
class TDecimal
{
public:
    /// Zero.
    TDecimal() = default;

    /// The shortest decimal text that reads back as the same double: the
    /// digits the database too takes from a DOUBLE in CAST(x AS DECIMAL).
    /// Throws TError for an infinite value or NaN.
    static TDecimal FromDouble(double value);
    static TDecimal FromInteger(qlonglong value);
    /// `units` hundredths (scale 2), thousandths (3) …: FromUnits(1234, 2) is 12.34.
    static TDecimal FromUnits(qlonglong units, int scale);
    /// "[-+]digits[.digits][e±n]" with a dot, as the database writes a
    /// DECIMAL; nullopt for anything else.
    static std::optional<TDecimal> FromText(QStringView text);

    /// Rounded to `decimals` places, an exact half away from zero (1.125 →
    /// 1.13, −2.675 → −2.68). A number with fewer decimals comes back as it is.
    TDecimal Rounded(int decimals) const;

    bool IsZero() const;
    /// False for zero, also for a negative number rounded to zero.
    bool IsNegative() const { return m_negative && !IsZero(); }
    /// Digits after the point.
    int Scale() const { return m_scale; }
    /// The digits before the point, "0" when there are none.
    QString WholeDigits() const;
    /// The Scale() digits after the point.
    QString FractionDigits() const;
    /// The number times 10^scale when that is a whole number that fits in 64 bits.
    std::optional<qlonglong> Units(int scale) const;
    /// The nearest double.
    double ToDouble() const;
    /// "-12.34": a dot, no grouping, no exponent.
    QString ToString() const;

private:
    bool m_negative = false;
    QString m_digits = QStringLiteral("0"); ///< the number without its point, no leading zeros
    int m_scale = 0;
};
