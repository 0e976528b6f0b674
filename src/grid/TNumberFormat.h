#pragma once

#include <QString>

/// Number patterns of the grids and footers, such as "# ##0.00", "0.00" or
/// "# ###": "0" is a digit always shown, "#" a digit shown only when
/// significant, "." stands for the decimal separator and any other character
/// (the space) is copied as it stands between the digits around it.
namespace TNumberFormat {

/// `value` written with `pattern`; it is rounded to the pattern's decimals the
/// way money is rounded everywhere (RoundDecimals). Digits beyond the integer
/// placeholders go in front of the leftmost one; separators in front of the
/// first written digit are left out, so 5 with "# ##0" is "5", not " 5".
/// An empty pattern writes the shortest exact text with the decimal point.
/// A pattern with more than six decimals throws TError.
QString Format(double value, const QString& pattern, const QString& decimalPoint);

/// The same with the decimal comma every grid of the program shows.
QString Format(double value, const QString& pattern);

} // namespace TNumberFormat
