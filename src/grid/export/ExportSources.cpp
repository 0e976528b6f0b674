/*
 * Adapts two data sources to TExportTable. FromDataSet describes the chosen fields as columns and
 * gives the table a lambda that walks the dataset's rows only when the exporter calls it.
 * FromResultSet copies column metadata from a fetched result and passes its rows to FromRows.
 * kindOfField maps dataset field kinds to export kinds.
 */
#include "grid/export/ExportSources.h"

#include "database/TResultSet.h"
#include "database/dataset/TDataSet.h"

namespace {

TExportKind kindOfField(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        return TExportKind::Integer;
    case TFieldKind::Float:
        return TExportKind::Float;
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
        return TExportKind::Text;
    case TFieldKind::Date:
        return TExportKind::Date;
    case TFieldKind::Time:
        return TExportKind::Time;
    case TFieldKind::Boolean:
        return TExportKind::Boolean;
    }
    // This return is reached only by a value outside the listed kinds, which is exported as text.
    return TExportKind::Text;
}

} // namespace

TExportTable FromDataSet(const TDataSet& dataSet, const QStringList& fields)
{
    const TFieldList& all = dataSet.Fields();
    QList<qsizetype> indexes;
    // An empty list takes the visible fields in the dataset's own order.
    if (fields.isEmpty()) {
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).visible)
                indexes << i;
        }
    } else {
        for (const QString& name : fields)
            indexes << all.requireIndex(name, dataSet.Name());
    }
    QList<TExportColumn> columns;
    for (const qsizetype i : indexes) {
        const TFieldDef& field = all.at(i);
        TExportColumn column;
        column.caption = field.caption();
        column.kind = kindOfField(field.kind);
        column.displayFormat = field.displayFormat;
        // With displayWidth 0 and size 80 the width is 50; with both 0 it is 0.
        column.width = field.displayWidth > 0 ? field.displayWidth : (field.size > 0 ? std::min(field.size, 50) : 0);
        column.alignment = field.alignment;
        columns << column;
    }
    // Only a pointer is captured, so the dataset must still exist when the table's rows are read.
    const TDataSet* source = &dataSet;
    return TExportTable(std::move(columns), [source, indexes](const TExportTable::TRowVisitor& visit) {
        // One row buffer is reused and overwritten for every record, so a visitor that keeps rows
        // must copy them.
        QList<QVariant> row(indexes.size());
        source->ForEachRow([&](const TRecord& record) {
            const QList<QVariant>& values = record.values();
            for (qsizetype c = 0; c < indexes.size(); ++c)
                row[c] = indexes.at(c) < values.size() ? values.at(indexes.at(c)) : QVariant();
            visit(row);
        });
    });
}

TExportTable FromResultSet(const TResultSet& result, const QString& title)
{
    QList<TExportColumn> columns;
    for (const TDbColumn& dbColumn : result.columns) {
        TExportColumn column;
        column.caption = dbColumn.name;
        column.kind = ExportKindOfType(dbColumn.type);
        // The server's display length is capped at 50.
        column.width = int(std::min<unsigned long>(dbColumn.length, 50));
        columns << column;
    }
    return TExportTable::FromRows(std::move(columns), result.rows, title);
}
