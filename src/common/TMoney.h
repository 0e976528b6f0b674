#pragma once

#include <QString>

/// The one rounding rule for money that is shown, summed and printed: each
/// amount is rounded half away from zero to the grosz in decimal arithmetic
/// (from the double's shortest text, 1.125 → 1.13, 2.245 → 2.25), and a total
/// is the sum of the amounts so rounded, in whole grosze. A footer, a report
/// total and a spreadsheet's sum thus equal the amounts shown above them.
namespace TMoney {

/// The amount in grosze as it is shown (half away from zero). Throws TError
/// for an infinite value or NaN.
qlonglong Grosze(double amount);
/// Grosze back to złoty: the double nearest to the shown amount.
double Amount(qlonglong grosze);

/// SQL that rounds a DOUBLE expression the same way on the server, to
/// `decimals` places, as a DECIMAL: the server casts the shortest text of
/// the double, as Grosze does, and ROUND of a DECIMAL goes half away from
/// zero. SUM over it adds exactly.
QString RoundedSql(const QString& expression, int decimals = 2);

} // namespace TMoney
