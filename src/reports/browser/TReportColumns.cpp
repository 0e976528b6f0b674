#include "reports/browser/TReportColumns.h"

#include "database/TResultSet.h"
#include "grid/TNumberFormat.h"

#include <algorithm>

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
        return column.decimals == 0 ? TSumKind::Integer : TSumKind::Currency;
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

QString SumText(TSumKind kind, double sum)
{
    if (kind == TSumKind::None)
        return {};
    const QString text = TNumberFormat::Format(sum, SumFormat(kind));
    return kind == TSumKind::Currency ? text + u" zł"_s : text;
}

QList<TReportColumn> ReportColumnsOf(const QList<TDbColumn>& columns, bool addSums)
{
    QList<TReportColumn> result;
    result.reserve(columns.size());
    for (const TDbColumn& dbColumn : columns) {
        TReportColumn column;
        column.view.caption = dbColumn.name;
        column.view.kind = ExportKindOfType(dbColumn.type);
        column.view.width = int(std::min<unsigned long>(dbColumn.length, 50));
        if (addSums) {
            column.sum = SumKindOf(dbColumn);
            // A money column keeps the field's own display; the others take
            // the format of their sums.
            if (column.sum == TSumKind::Integer || column.sum == TSumKind::Float) {
                column.view.displayFormat = SumFormat(column.sum);
                column.view.alignment = Qt::AlignRight;
            }
        }
        result.append(column);
    }
    return result;
}
