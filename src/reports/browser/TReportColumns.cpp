/*
 * Decides, from each result column's server type, decimals and name, whether a report column gets
 * a footer sum and how its cells and sum are formatted. It also builds the report columns with
 * readable captions. SumKindOf classifies a column. TReportSum adds each cell in integer units
 * (whole numbers, or hundredths for Float and Currency) and also keeps a double total for use
 * after an overflow. Text formats the total with the same pattern that ReportColumnsOf gives the
 * cells, so a column and its footer read alike.
 */
#include "reports/browser/TReportColumns.h"

#include "common/TMoney.h"
#include "common/TNumberFormat.h"
#include "database/TResultSet.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The C API's enum_field_types, as the result describes its columns.
enum ServerType : int
{
    kDecimal = 0,
    kTiny = 1,
    kShort = 2,
    kLong = 3,
    kFloat = 4,
    kDouble = 5,
    kLongLong = 8,
    kInt24 = 9,
    kYear = 13,
    kNewDecimal = 246,
};

const QString kIntegerFormat = u"# ### ### ### ##0"_s;
const QString kFloatFormat = u"# ### ### ### ##0.00"_s;

} // namespace

TSumKind SumKindOf(const TDbColumn& column)
{
    // Checked before the server type, so an integer column that the result reports as Bool gets no
    // sum.
    if (column.type == QMetaType::Bool)
        return TSumKind::None;
    switch (column.serverType) {
    case kTiny:
    case kShort:
    case kLong:
    case kLongLong:
    case kInt24:
        return TSumKind::Integer;
    case kFloat:
    case kDouble:
        return TSumKind::Float;
    case kDecimal:
    case kNewDecimal:
        // A DECIMAL with no decimals sums as an integer. With decimals, the column name decides
        // between money and plain float.
        if (column.decimals == 0)
            return TSumKind::Integer;
        return IsMoneyName(column.name) ? TSumKind::Currency : TSumKind::Float;
    default:
        return TSumKind::None;
    }
}

QString SumFormat(TSumKind kind)
{
    switch (kind) {
    case TSumKind::Integer:
        return kIntegerFormat;
    case TSumKind::Float:
    case TSumKind::Currency:
        return kFloatFormat;
    case TSumKind::None:
        break;
    }
    return {};
}

bool IsMoneyName(const QString& name)
{
    static const QStringList kMoneyWords {u"kwota"_s, u"kwoty"_s, u"stawka"_s, u"stawki"_s, u"koszt"_s, u"koszty"_s,
        u"wartość"_s, u"wartosc"_s, u"płaca"_s, u"płace"_s, u"placa"_s, u"zapłata"_s, u"zaplata"_s, u"wynagrodzenie"_s,
        u"dniówki"_s, u"dniówka"_s, u"akord"_s, u"razem"_s};
    // zł or pln anywhere in the name marks money.
    const QString lower = name.toLower();
    if (lower.contains(u"zł"_s) || lower.contains(u"pln"_s))
        return true;
    qsizetype end = 0;
    while (end < lower.size() && lower.at(end).isLetter())
        ++end;
    // Only the leading run of letters is compared. Kwota_brutto and kwota2 match kwota, while
    // Kwotax does not.
    return kMoneyWords.contains(lower.left(end));
}

void TReportSum::Add(TSumKind kind, const QVariant& value)
{
    if (kind == TSumKind::None || value.isNull())
        return;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return;
    // m_beyond adds every finite value, even after an overflow, so Text always has a total to
    // print.
    m_beyond += number;
    if (m_overflow)
        return;
    qlonglong units = 0;
    if (kind == TSumKind::Integer) {
        // A whole number as the server sent it; a double only from a DECIMAL too wide for 64 bits.
        if (value.typeId() == QMetaType::Double) {
            // 9.0e18 stays below the qlonglong limit of about 9.22e18, so llround cannot overflow.
            if (std::fabs(number) >= 9.0e18) {
                m_overflow = true;
                return;
            }
            units = std::llround(number);
        } else {
            units = value.toLongLong();
        }
    } else {
        // Grosze are a hundred times the value, so this bound keeps the grosze count under 9.0e18.
        if (std::fabs(number) >= 9.0e16) {
            m_overflow = true;
            return;
        }
        units = TMoney::Grosze(number);
    }
    // Once the integer sum overflows it stays overflowed, and later values only add to m_beyond.
    if (__builtin_add_overflow(m_units, units, &m_units))
        m_overflow = true;
}

QString TReportSum::Text(TSumKind kind) const
{
    if (kind == TSumKind::None)
        return {};
    const QString format = SumFormat(kind);
    QString text;
    if (m_overflow)
        text = TNumberFormat::Format(m_beyond, format);
    else
        text = TNumberFormat::Format(TDecimal::FromUnits(m_units, kind == TSumKind::Integer ? 0 : 2), format);
    return kind == TSumKind::Currency ? text + u" zł"_s : text;
}

QString ReportCaption(const QString& name)
{
    // The procedures keep these names: the printed layouts read the fields by them.
    static const QHash<QString, QString> captions {
        {u"Czynnosc"_s, u"Czynność"_s},
        {u"Ilosc"_s, u"Ilość"_s},
        {u"Wydajnosc"_s, u"Wydajność [%]"_s},
        {u"Produktywnosc"_s, u"Produktywność [%]"_s},
        {u"kwota"_s, u"Kwota"_s},
        {u"CzasS"_s, u"Czas [s]"_s},
        {u"ZNorm"_s, u"Czas oczekiwany"_s},
        {u"ZNormS"_s, u"Czas oczekiwany [s]"_s},
        {u"Oczekiwany"_s, u"Czas oczekiwany"_s},
        {u"DTyg"_s, u"Dzień tygodnia"_s},
        {u"Ord"_s, u"Suma operacji"_s},
        {u"Operation_ID"_s, u"ID operacji"_s},
        {u"Worker_ID"_s, u"ID pracownika"_s},
    };
    return captions.value(name, name);
}

QList<TReportColumn> ReportColumnsOf(const QList<TDbColumn>& columns, bool addSums)
{
    QList<TReportColumn> result;
    result.reserve(columns.size());
    for (const TDbColumn& dbColumn : columns) {
        TReportColumn column;
        column.view.caption = ReportCaption(dbColumn.name);
        column.view.kind = ExportKindOfType(dbColumn.type);
        // Width is the server's length capped at 50. For example, a 255-character column gets 50.
        column.view.width = int(std::min<unsigned long>(dbColumn.length, 50));
        if (addSums) {
            column.sum = SumKindOf(dbColumn);
            // The cells take the format of their sums, money too: a column
            // reads grouped and rounded as its footer does.
            if (column.sum != TSumKind::None) {
                column.view.displayFormat = SumFormat(column.sum);
                column.view.alignment = Qt::AlignRight;
            }
        }
        result.append(column);
    }
    return result;
}
