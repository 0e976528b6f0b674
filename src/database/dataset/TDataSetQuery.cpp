// Questions a dataset answers over its whole filtered set in SQL, and the
// searches that walk its rows.
#include "common/Errors.h"
#include "common/TMoney.h"
#include "common/TNumberFormat.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"

QList<QPair<QVariant, QString>> TDataSet::LookupList(const QString& field) const
{
    const qsizetype index = d->fields->requireIndex(field, Name());
    if (d->fields->at(index).role != TFieldRole::Lookup || d->fields->at(index).lookupSql.isEmpty())
        return {};
    return d->lookup(index).list;
}

void TDataSet::invalidateLookups()
{
    if (d->lookups.isEmpty())
        return;
    d->lookups.clear();
    emit lookupsChanged();
}

QVariant TDataSet::Aggregate(const QString& field, TAggregate kind) const
{
    const QList<QVariant> values = Aggregates({{field, kind}});
    return values.isEmpty() ? QVariant() : values.first();
}

QList<QVariant> TDataSet::Aggregates(const QList<QPair<QString, TAggregate>>& wanted) const
{
    if (!d->active || wanted.isEmpty())
        return QList<QVariant>(wanted.size());
    d->requireConnection();
    QStringList expressions;
    QList<TFieldDef> defs;
    const TPrivate::TQueryShape shape = d->buildShape();
    // The sums the database keeps answer without reading the rows, when they can.
    const QString summarySql = d->summarySql(wanted, shape);
    for (const auto& [field, kind] : wanted) {
        if (kind == TAggregate::Count) {
            expressions.append(QStringLiteral("COUNT(*)"));
            defs.append(TFieldDef());
            continue;
        }
        const qsizetype index = d->fields->requireIndex(field, Name());
        const TFieldDef& def = d->fields->at(index);
        if (!summarySql.isEmpty()) {
            defs.append(def);
            continue;
        }
        const QString column = d->columnSql(index);
        switch (kind) {
        case TAggregate::Sum:
            if (def.kind == TFieldKind::Time)
                expressions.append(QStringLiteral("CAST(SUM(TIME_TO_SEC(%1)) AS SIGNED)").arg(column));
            else if (def.kind == TFieldKind::Float && !def.displayFormat.isEmpty())
                // The sum of the values as the cells show them, so that a
                // footer adds up to the rows above it to the last digit.
                expressions.append(QStringLiteral("SUM(%1)").arg(
                    TMoney::RoundedSql(column, TNumberFormat::Decimals(def.displayFormat))));
            else
                expressions.append(QStringLiteral("SUM(%1)").arg(column));
            break;
        case TAggregate::Min:
            expressions.append(QStringLiteral("MIN(%1)").arg(column));
            break;
        case TAggregate::Max:
            expressions.append(QStringLiteral("MAX(%1)").arg(column));
            break;
        case TAggregate::Count:
            break;
        }
        defs.append(def);
    }
    // One pass over the filtered rows for all of them.
    const QString sql = !summarySql.isEmpty()
        ? summarySql
        : QStringLiteral("SELECT %1 FROM (%2) AS q").arg(expressions.join(QStringLiteral(", ")), d->baseSql())
            + shape.whereClause();
    const TExecResult result = m_connection->execute(sql, shape.params);
    QList<QVariant> out(wanted.size());
    if (!result.hasResultSet() || result.first().isEmpty())
        return out;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QVariant value = result.first().value(0, i);
        if (value.isNull())
            continue;
        const TFieldDef& def = defs.at(i);
        switch (wanted.at(i).second) {
        case TAggregate::Count:
            out[i] = value.toLongLong();
            break;
        case TAggregate::Sum:
            if (def.kind == TFieldKind::Float)
                out[i] = value.toDouble();
            else if (def.kind == TFieldKind::Int64 || def.kind == TFieldKind::Integer || def.kind == TFieldKind::Time
                || def.kind == TFieldKind::Boolean)
                out[i] = value.toLongLong();
            else
                out[i] = value;
            break;
        case TAggregate::Min:
        case TAggregate::Max:
            out[i] = TFieldValue::fromDb(def, value);
            break;
        }
    }
    return out;
}

QList<QVariant> TDataSet::DistinctValues(const QString& field, int limit) const
{
    if (!d->active)
        return {};
    d->requireConnection();
    const qsizetype index = d->fields->requireIndex(field, Name());
    // The field's own column filter stays out, so its drop-down still offers the other values.
    const TPrivate::TQueryShape shape = d->buildShape(index);
    QString sql = QStringLiteral("SELECT DISTINCT %1 AS v FROM (%2) AS q").arg(d->columnSql(index), d->baseSql())
        + shape.whereClause();
    sql += QStringLiteral(" ORDER BY 1 LIMIT %1").arg(std::max(0, limit));
    const TExecResult result = m_connection->execute(sql, shape.params);
    QList<QVariant> out;
    if (!result.hasResultSet())
        return out;
    for (const QList<QVariant>& row : result.first().rows)
        out.append(TFieldValue::fromDb(d->fields->at(index), row.at(0)));
    return out;
}

void TDataSet::ForEachRow(const std::function<void(const TRecord&)>& visit) const
{
    d->requireConnection();
    TPrivate::TQueryShape shape = d->active ? d->shape : d->buildShape();
    const qsizetype page = std::max<qsizetype>(d->pageSize, 5000);
    const auto visitAll = [&](QList<QList<QVariant>>& rows) {
        for (QList<QVariant>& values : rows) {
            for (qsizetype i = 0; i < d->fields->size(); ++i) {
                if (d->fields->at(i).role == TFieldRole::Lookup)
                    values[i] = d->lookupValue(i, values);
            }
            visit(TRecord(d->fields, std::move(values)));
        }
    };
    if (shape.walkField >= 0) {
        // From the first group, wherever the dataset's own reading stands.
        if (shape.walk) {
            shape.walk->group = 0;
            shape.walk->lastKey = QVariant();
        } else {
            d->prepareWalk(shape);
        }
        for (;;) {
            QList<QList<QVariant>> rows = d->readWalk(shape, page);
            if (!rows.isEmpty())
                d->walkPast(shape, rows.last());
            visitAll(rows);
            if (rows.size() < page)
                return;
        }
    }
    // Each page starts after the last row of the one before, found by the order's
    // values (the order always ends on the key), so a page costs the same at the
    // millionth row as at the first and rows changed meanwhile are neither
    // repeated nor skipped. Positions (OFFSET) serve only orders whose values
    // cannot bound a page exactly.
    TPrivate::TKeysetBound bound;
    bool byPosition = false;
    qsizetype visited = 0;
    for (;;) {
        QList<QList<QVariant>> rows;
        if (byPosition)
            rows = d->readRows(shape, visited, page);
        else
            rows = d->readRows(visited == 0 ? shape : TPrivate::after(shape, bound), 0, page, &bound);
        const qsizetype count = rows.size();
        visitAll(rows);
        visited += count;
        if (count < page)
            break;
        byPosition = byPosition || !bound.usable;
    }
}

bool TDataSet::Locate(const QString& field, const QVariant& value, bool partial)
{
    if (!d->active)
        return false;
    const qsizetype index = d->fields->requireIndex(field, Name());
    const TFieldDef& def = d->fields->at(index);
    const bool textual
        = def.kind == TFieldKind::Text || def.kind == TFieldKind::FixedChar || def.role == TFieldRole::Lookup;
    const QString wanted = value.isNull() ? QString() : value.toString();
    QVariant typed;
    if (!textual && !partial && !value.isNull()) {
        try {
            typed = TFieldValue::fromInput(def, value);
        } catch (const TError&) {
            return false; // a value the field cannot hold matches no row
        }
    }
    const auto matches = [&](qsizetype row) {
        const QVariant v = d->cell(row, index);
        if (value.isNull())
            return v.isNull();
        if (v.isNull())
            return false;
        if (partial) {
            const QString text = textual ? v.toString() : TFieldValue::displayText(def, v);
            return text.startsWith(wanted, Qt::CaseInsensitive);
        }
        if (textual)
            return v.toString().compare(wanted, Qt::CaseInsensitive) == 0;
        return v == typed;
    };
    d->checkBrowseMode();
    qsizetype row = 0;
    for (;;) {
        for (; row < d->rows.size(); ++row) {
            if (matches(row)) {
                SetRecNo(row);
                return true;
            }
        }
        if (!CanFetchMore())
            return false;
        FetchMore();
    }
}
