#include "common/TMoney.h"

#include "common/TDecimal.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace TMoney {

qlonglong Grosze(double amount)
{
    const TDecimal shown = TDecimal::FromDouble(amount).Rounded(2);
    // Past 90 million billion złoty the nearest whole grosz is all one can have.
    return shown.Units(2).value_or(std::llround(amount * 100));
}

double Amount(qlonglong grosze)
{
    return TDecimal::FromUnits(grosze, 2).ToDouble();
}

QString RoundedSql(const QString& expression, int decimals)
{
    // Thirty places keep every digit of the shortest text of any amount a
    // register holds; DECIMAL's 65 digits leave 35 before the point.
    return u"ROUND(CAST(%1 AS DECIMAL(65,30)), %2)"_s.arg(expression).arg(decimals);
}

} // namespace TMoney
