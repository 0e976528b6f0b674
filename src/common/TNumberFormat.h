#pragma once

#include "common/TDecimal.h"

#include <QString>
#include <QVariant>

/// The one writer of numbers by pattern for every grid cell, footer, export
/// and report: "# ##0.00", "0.00", "# ###", "0.##". "0" is a digit always
/// shown, "#" a digit shown only when significant, "." stands for the decimal
/// separator; a blank or a comma between integer placeholders groups the
/// digits (written as a blank, the Polish thousands separator), any other
/// character is copied as it stands between the digits around it.
///
/// Values are rounded in decimal, an exact half away from zero, to the
/// pattern's decimals: what a cell shows is what a sum of shown cells adds up.
/// Whole numbers keep every digit, beyond a double's 15 too.
namespace TNumberFormat {

/// `value` written with `pattern`. Digits beyond the integer placeholders go
/// in front of the leftmost one, grouped like the pattern's groups;
/// separators in front of the first written digit are left out, so 5 with
/// "# ##0" is "5", not " 5", and 0 with "# ###" is "" (no digit required).
/// An empty pattern writes the plain number. A pattern with more than six
/// decimals throws TError.
QString Format(const TDecimal& value, const QString& pattern, const QString& decimalPoint = QStringLiteral(","));
/// A double by its shortest exact text (TDecimal::FromDouble); with an empty
/// pattern at most 15 significant digits. Infinity and NaN throw TError.
QString Format(double value, const QString& pattern, const QString& decimalPoint = QStringLiteral(","));
QString Format(qlonglong value, const QString& pattern, const QString& decimalPoint = QStringLiteral(","));
inline QString Format(int value, const QString& pattern, const QString& decimalPoint = QStringLiteral(","))
{
    return Format(qlonglong(value), pattern, decimalPoint);
}

/// A value of a result or a dataset: whole numbers (also unsigned ones) as
/// integers, a decimal text ("12.50", as a wide DECIMAL may arrive) exactly,
/// any other number as a double. Null gives "".
QString FormatValue(const QVariant& value, const QString& pattern, const QString& decimalPoint = QStringLiteral(","));

/// The decimals the pattern shows at most ("# ##0.00" 2, "0.##" 2, "# ###" 0).
int Decimals(const QString& pattern);

} // namespace TNumberFormat
