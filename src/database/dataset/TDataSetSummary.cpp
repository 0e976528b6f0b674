// Footer sums answered from a table of sums the database keeps per group,
// instead of reading every row of the filtered set.
#include "common/Errors.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFilterExpression.h"

namespace {

using TSummed = TDataSet::TSummarySource::TSummed;

const TSummed* summedOf(const TDataSet::TSummarySource& summary, const QString& field)
{
    for (const TSummed& summed : summary.sums) {
        if (summed.field.compare(field, Qt::CaseInsensitive) == 0)
            return &summed;
    }
    return nullptr;
}

} // namespace

void TDataSet::setSummarySource(const TSummarySource& source)
{
    d->summary = source;
}

const TDataSet::TSummarySource& TDataSet::SummarySource() const
{
    return d->summary;
}

QString TDataSet::TPrivate::summarySql(const QList<QPair<QString, TAggregate>>& wanted, const TQueryShape& shape)
{
    if (summary.table.isEmpty() || master)
        return {};
    // The conditions run over the summary table as they are: a grouping field
    // must be a plain column, named there as in the rows.
    QSet<qsizetype> groupIndexes;
    for (const QString& name : std::as_const(summary.groupFields)) {
        const qsizetype index = fields->indexOf(name);
        if (index < 0 || fields->at(index).role != TFieldRole::Data || !fields->at(index).sqlExpression.isEmpty())
            return {};
        groupIndexes.insert(index);
    }
    // Which fields the filter and the column filters name: only grouping
    // fields keep every group whole (parsed once more here, the parameters thrown away).
    bool onGroupsOnly = true;
    const TFilterExpression::TResolver resolve = [&](const QString& name) {
        const qsizetype index = fields->requireIndex(name, q->Name());
        if (!groupIndexes.contains(index))
            onGroupsOnly = false;
        return TFilterExpression::TColumn {columnSql(index), fields->at(index)};
    };
    TSqlParams unused;
    if (filtered)
        TFilterExpression::toSql(filter, resolve, unused, QStringLiteral("f"));
    for (auto it = columnFilters.cbegin(); it != columnFilters.cend(); ++it)
        TFilterExpression::toSql(it.value(), resolve, unused, QStringLiteral("c%1_").arg(it.key()));
    if (!onGroupsOnly)
        return {};

    QStringList expressions;
    for (const auto& [field, kind] : wanted) {
        if (kind == TAggregate::Count) {
            expressions.append(
                QStringLiteral("CAST(IFNULL(SUM(q.%1), 0) AS SIGNED)").arg(quoteName(summary.countColumn)));
            continue;
        }
        const TSummed* summed = kind == TAggregate::Sum ? summedOf(summary, field) : nullptr;
        if (!summed)
            return {};
        // A sum over no value at all is NULL, as SUM over the rows gives.
        QString sum = QStringLiteral("IF(SUM(q.%1) > 0, SUM(q.%2), NULL)")
                          .arg(quoteName(summed->countColumn), quoteName(summed->sumColumn));
        if (fields->at(fields->requireIndex(field, q->Name())).kind == TFieldKind::Time)
            sum = QStringLiteral("CAST(%1 AS SIGNED)").arg(sum);
        expressions.append(sum);
    }
    return QStringLiteral("SELECT %1 FROM %2 AS q")
               .arg(expressions.join(QStringLiteral(", ")), quoteName(summary.table))
        + shape.whereClause();
}
