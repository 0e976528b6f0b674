// How a dataset reads its rows: the SQL around its query, lookups and
// calculated fields.
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"
#include "database/dataset/TFilterExpression.h"
#include "shell/Errors.h"

namespace {

QString quoteName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'`', QStringLiteral("``"));
    return u'`' + escaped + u'`';
}

QString helperName(qsizetype field)
{
    return QStringLiteral("__h%1").arg(field);
}

bool hasHelper(const TFieldDef& field)
{
    return field.role != TFieldRole::Data && !field.sqlExpression.isEmpty()
        && !(field.role == TFieldRole::Lookup && !field.lookupSql.isEmpty());
}

} // namespace

void TDataSet::TPrivate::requireConnection() const
{
    if (!q->m_connection)
        throw TError(QStringLiteral("Zbiór danych %1 nie ma połączenia z bazą danych.").arg(q->Name()));
}

qsizetype TDataSet::TPrivate::keyIndex() const
{
    return fields->requireIndex(q->m_keyField, q->Name());
}

QString TDataSet::TPrivate::keyText(const QList<QVariant>& values) const
{
    const QVariant& key = values.at(keyIndex());
    return key.isNull() ? QString() : key.toString();
}

QString TDataSet::TPrivate::baseSql() const
{
    QString sql = selectSql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    if (sql.isEmpty()) {
        if (q->m_tableName.isEmpty())
            throw TError(QStringLiteral("Zbiór danych %1 nie ma tabeli ani zapytania.").arg(q->Name()));
        sql = QStringLiteral("SELECT * FROM %1").arg(quoteName(q->m_tableName));
    }
    return sql;
}

QString TDataSet::TPrivate::columnSql(qsizetype index)
{
    const TFieldDef& field = fields->at(index);
    if (!field.sqlExpression.isEmpty())
        return u'(' + field.sqlExpression + u')';
    if (field.role == TFieldRole::Data)
        return QStringLiteral("q.") + quoteName(field.name);
    if (field.role == TFieldRole::Lookup && !field.lookupSql.isEmpty()) {
        // The lookup's own statement as a derived table, named by the columns it delivered.
        TLookup& list = lookup(index);
        const qsizetype keyField = fields->requireIndex(field.keyField, q->Name());
        return QStringLiteral("(SELECT lk.%1 FROM (%2) AS lk WHERE lk.%3 = %4 LIMIT 1)")
            .arg(quoteName(list.textColumn), field.lookupSql, quoteName(list.keyColumn), columnSql(keyField));
    }
    throw TError(QStringLiteral("Pole „%1” nie może służyć do filtrowania ani sortowania.").arg(field.caption()));
}

TDataSet::TPrivate::TQueryShape TDataSet::TPrivate::buildShape(qsizetype skipColumnFilter)
{
    TQueryShape shape;
    QStringList conditions;
    if (master) {
        const QVariant value = currentMasterValue();
        if (value.isNull()) {
            conditions.append(QStringLiteral("0 = 1"));
        } else {
            conditions.append(QStringLiteral("%1 = :m1").arg(columnSql(fields->requireIndex(detailField, q->Name()))));
            shape.params.bind(QStringLiteral("m1"), value);
        }
    }
    const TFilterExpression::TResolver resolve = [this](const QString& name) {
        const qsizetype index = fields->requireIndex(name, q->Name());
        return TFilterExpression::TColumn {columnSql(index), fields->at(index)};
    };
    if (filtered) {
        const QString sql = TFilterExpression::toSql(filter, resolve, shape.params, QStringLiteral("f"));
        if (!sql.isEmpty())
            conditions.append(sql);
    }
    for (auto it = columnFilters.cbegin(); it != columnFilters.cend(); ++it) {
        if (it.key() == skipColumnFilter)
            continue;
        const QString sql
            = TFilterExpression::toSql(it.value(), resolve, shape.params, QStringLiteral("c%1_").arg(it.key()));
        if (!sql.isEmpty())
            conditions.append(sql);
    }
    shape.where = conditions.join(QStringLiteral(" AND "));

    QStringList order;
    for (const TSortKey& key : sort) {
        const QString sql = columnSql(fields->requireIndex(key.field, q->Name()));
        order.append(key.descending ? sql + QStringLiteral(" DESC") : sql);
    }
    // Ties end on the key so that pages follow one another without gaps.
    order.append(QStringLiteral("q.") + quoteName(q->m_keyField));
    shape.order = order.join(QStringLiteral(", "));
    return shape;
}

QString TDataSet::TPrivate::selectClause() const
{
    QString sql = QStringLiteral("SELECT q.*");
    for (qsizetype i = 0; i < fields->size(); ++i) {
        if (hasHelper(fields->at(i)))
            sql += QStringLiteral(", (%1) AS %2").arg(fields->at(i).sqlExpression, helperName(i));
    }
    return sql + QStringLiteral(" FROM (%1) AS q").arg(baseSql());
}

QList<QList<QVariant>> TDataSet::TPrivate::readRows(const TQueryShape& shape, qsizetype offset, qsizetype limit)
{
    requireConnection();
    QString sql = selectClause();
    if (!shape.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + shape.where;
    sql += QStringLiteral(" ORDER BY ") + shape.order;
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    else if (offset > 0)
        sql += QStringLiteral(" LIMIT 18446744073709551615 OFFSET %1").arg(offset);
    const TExecResult result = q->m_connection->execute(sql, shape.params);
    if (!result.hasResultSet())
        return {};
    return rowsOf(result.first());
}

QList<QList<QVariant>> TDataSet::TPrivate::rowsOf(const TResultSet& result)
{
    // Which field each column of the result fills.
    QList<qsizetype> target(result.columnCount(), -1);
    for (qsizetype c = 0; c < result.columnCount(); ++c) {
        const QString& name = result.columns.at(c).name;
        if (name.startsWith(QStringLiteral("__h"))) {
            target[c] = name.mid(3).toLongLong();
        } else {
            const qsizetype index = fields->indexOf(name);
            if (index >= 0 && fields->at(index).role == TFieldRole::Data && !target.contains(index))
                target[c] = index;
        }
    }
    QList<QList<QVariant>> out;
    out.reserve(result.rowCount());
    for (const QList<QVariant>& raw : result.rows) {
        QList<QVariant> values(fields->size());
        for (qsizetype c = 0; c < raw.size(); ++c) {
            if (target.at(c) >= 0)
                values[target.at(c)] = TFieldValue::fromDb(fields->at(target.at(c)), raw.at(c));
        }
        calcRow(values);
        out.append(std::move(values));
    }
    return out;
}

void TDataSet::TPrivate::readTableColumns()
{
    tableColumns.clear();
    if (q->m_tableName.isEmpty())
        return;
    const TExecResult result
        = q->m_connection->execute(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(q->m_tableName)));
    if (!result.hasResultSet())
        return;
    notNullColumns.clear();
    for (const TDbColumn& column : result.first().columns) {
        tableColumns.insert(column.name.toLower());
        if (column.isNotNull)
            notNullColumns.insert(column.name.toLower());
    }
}

TDataSet::TPrivate::TLookup& TDataSet::TPrivate::lookup(qsizetype field)
{
    TLookup& entry = lookups[field];
    if (entry.loaded)
        return entry;
    requireConnection();
    const TFieldDef& def = fields->at(field);
    const TExecResult result = q->m_connection->execute(def.lookupSql);
    entry = TLookup();
    if (result.hasResultSet() && result.first().columnCount() >= 2) {
        const TResultSet& rs = result.first();
        entry.keyColumn = rs.columns.at(0).name;
        entry.textColumn = rs.columns.at(1).name;
        for (const QList<QVariant>& row : rs.rows) {
            const QString text = row.at(1).toString();
            entry.list.append({row.at(0), text});
            if (!row.at(0).isNull())
                entry.byKey.insert(row.at(0).toString(), text);
        }
    } else {
        throw TError(QStringLiteral("Zapytanie pola „%1” musi zwracać klucz i tekst.").arg(def.caption()));
    }
    entry.loaded = true;
    return entry;
}

QVariant TDataSet::TPrivate::lookupValue(qsizetype field, const QList<QVariant>& values)
{
    const TFieldDef& def = fields->at(field);
    if (def.lookupSql.isEmpty())
        return values.at(field);
    const QVariant key = values.at(fields->requireIndex(def.keyField, q->Name()));
    if (key.isNull())
        return {};
    const TLookup& list = lookup(field);
    const auto it = list.byKey.constFind(key.toString());
    return it == list.byKey.cend() ? QVariant() : QVariant(*it);
}

void TDataSet::TPrivate::calcRow(QList<QVariant>& values)
{
    if (!q->OnCalcFields)
        return;
    for (qsizetype i = 0; i < fields->size(); ++i) {
        if (fields->at(i).role == TFieldRole::Lookup)
            values[i] = lookupValue(i, values);
    }
    TRecord record(fields, values);
    q->OnCalcFields(*q, record);
    // Only the calculated fields take what the event computed.
    for (qsizetype i = 0; i < fields->size(); ++i) {
        if (fields->at(i).role == TFieldRole::Calculated)
            values[i] = record.values().at(i);
    }
}

QVariant TDataSet::TPrivate::cell(qsizetype row, qsizetype field)
{
    if (row < 0 || row >= rows.size() || field < 0 || field >= fields->size())
        return {};
    const QList<QVariant>& values = (row == cur && editing()) ? buffer : rows.at(row);
    if (fields->at(field).role == TFieldRole::Lookup)
        return lookupValue(field, values);
    return values.at(field);
}
