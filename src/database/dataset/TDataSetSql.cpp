// How a dataset reads its rows: the SQL around its query, lookups and
// calculated fields.
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"
#include "database/dataset/TFilterExpression.h"

#include <mysql.h>

#include <limits>
#include <optional>

namespace {

// Alias of the helper column that carries a field's SQL expression in the select list. rowsOf
// reads the number back after the three-character prefix, so field 5 is selected as "__h5" and
// fills field 5.
QString helperName(qsizetype field)
{
    return QStringLiteral("__h%1").arg(field);
}

// Alias of the extra select column holding order term number term for a keyset bound. readRows
// finds each term's value on the last row by this name, for example term 0 as "__k0".
QString boundName(qsizetype term)
{
    return QStringLiteral("__k%1").arg(term);
}

// True for a non-data field whose value the server computes from sqlExpression. A lookup with its
// own lookupSql is excluded because it is resolved from the cached lookup list. Only these fields
// get a "__h" column in selectClause.
bool hasHelper(const TFieldDef& field)
{
    return field.role != TFieldRole::Data && !field.sqlExpression.isEmpty()
        && !(field.role == TFieldRole::Lookup && !field.lookupSql.isEmpty());
}

/// The values an integer column of the server's type holds; none for other types.
std::optional<std::pair<qlonglong, qlonglong>> wholeRange(const TDbColumn& column)
{
    int bits = 0;
    switch (column.serverType) {
    case MYSQL_TYPE_TINY:
        bits = 8;
        break;
    case MYSQL_TYPE_SHORT:
        bits = 16;
        break;
    case MYSQL_TYPE_INT24:
        bits = 24;
        break;
    case MYSQL_TYPE_LONG:
        bits = 32;
        break;
    case MYSQL_TYPE_LONGLONG:
        bits = 64;
        break;
    default:
        return std::nullopt;
    }
    constexpr qlonglong kLargest = std::numeric_limits<qlonglong>::max();
    // BIGINT UNSIGNED goes beyond what the field's qlonglong holds: that is its limit then.
    if (column.isUnsigned)
        return std::pair<qlonglong, qlonglong>(0, bits == 64 ? kLargest : (qlonglong(1) << bits) - 1);
    // Signed BIGINT spans the whole qlonglong range. It is taken from numeric_limits because 1 <<
    // 63 does not fit in a qlonglong.
    if (bits == 64)
        return std::pair<qlonglong, qlonglong>(std::numeric_limits<qlonglong>::min(), kLargest);
    // For a signed TINY, bits = 8 gives -(1 << 7) = -128 up to (1 << 7) - 1 = 127. An unsigned
    // TINY gives 0 to 255 above.
    return std::pair<qlonglong, qlonglong>(-(qlonglong(1) << (bits - 1)), (qlonglong(1) << (bits - 1)) - 1);
}

} // namespace

// Any backtick inside the name is doubled so it cannot end the quoted identifier early: a`b
// becomes `a``b`.
QString TDataSet::TPrivate::quoteName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'`', QStringLiteral("``"));
    return u'`' + escaped + u'`';
}

// A null equals only another null, so null differs from an empty string or zero. Otherwise
// QVariant equality decides.
bool TDataSet::TPrivate::sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// Every statement this file sends is preceded by this check, which throws TError naming the
// dataset.
void TDataSet::TPrivate::requireConnection() const
{
    if (!q->m_connection)
        throw TError(QStringLiteral("Zbiór danych %1 nie ma połączenia z bazą danych.").arg(q->Name()));
}

qsizetype TDataSet::TPrivate::keyIndex() const
{
    return fields->requireIndex(q->m_keyField, q->Name());
}

// The key of a row as text, the form used for byKey and for the key hash in RefreshRows. A null
// key gives a null QString.
QString TDataSet::TPrivate::keyText(const QList<QVariant>& values) const
{
    const QVariant& key = values.at(keyIndex());
    return key.isNull() ? QString() : key.toString();
}

QString TDataSet::TPrivate::baseSql() const
{
    // Trailing semicolons and spaces are stripped repeatedly, so "SELECT ... ;; " becomes "SELECT
    // ...". The query is nested as a derived table in selectClause, where a semicolon would end
    // the statement. With no query the whole table is read; with neither a query nor a table this
    // throws.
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

// SQL for a field over the derived table q, used in WHERE and ORDER BY. An expression field is
// parenthesized, a data field becomes q.`name`, and a list lookup becomes a correlated subquery.
// Any other field throws.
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
        // The key field is itself rendered through columnSql, so it may be a plain column or an
        // expression. Calling lookup first runs lookupSql once, to learn the key and text column
        // names.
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
        // With no current master value the detail matches no row at all, rather than every row.
        if (value.isNull()) {
            conditions.append(QStringLiteral("0 = 1"));
        } else {
            conditions.append(QStringLiteral("%1 = :m1").arg(columnSql(fields->requireIndex(detailField, q->Name()))));
            shape.params.bind(QStringLiteral("m1"), value);
        }
    }
    // Filter expressions name fields through this resolver, which turns each field into its
    // columnSql and definition. An unknown name throws from requireIndex.
    const TFilterExpression::TResolver resolve = [this](const QString& name) {
        const qsizetype index = fields->requireIndex(name, q->Name());
        return TFilterExpression::TColumn {columnSql(index), fields->at(index)};
    };
    if (filtered) {
        // The prefixes keep parameter names apart within the shared params: "f" for the filter and
        // "c<index>_" for each column filter.
        const QString sql = TFilterExpression::toSql(filter, resolve, shape.params, QStringLiteral("f"));
        if (!sql.isEmpty())
            conditions.append(sql);
    }
    for (auto it = columnFilters.cbegin(); it != columnFilters.cend(); ++it) {
        // The column filter on skipColumnFilter is left out. Every other column filter that yields
        // SQL is ANDed in.
        if (it.key() == skipColumnFilter)
            continue;
        const QString sql
            = TFilterExpression::toSql(it.value(), resolve, shape.params, QStringLiteral("c%1_").arg(it.key()));
        if (!sql.isEmpty())
            conditions.append(sql);
    }
    // With no conditions, where stays empty and whereClause adds nothing.
    shape.where = conditions.join(QStringLiteral(" AND "));

    for (const TSortKey& key : sort)
        shape.orderTerms.append({columnSql(fields->requireIndex(key.field, q->Name())), key.descending});
    // Ties end on the key so that pages follow one another without gaps. The key
    // runs the way the last sort key does, so an index on that column (which
    // holds the key as well) serves the whole order in either direction.
    shape.orderTerms.append(
        {QStringLiteral("q.") + quoteName(q->m_keyField), !sort.isEmpty() && sort.last().descending});
    // Sorting by name descending with key id gives "q.`name` DESC, q.`id` DESC".
    QStringList order;
    for (const auto& [sql, descending] : std::as_const(shape.orderTerms))
        order.append(descending ? sql + QStringLiteral(" DESC") : sql);
    shape.order = order.join(QStringLiteral(", "));
    shape.walkField = walkableSortField();
    return shape;
}

TDataSet::TPrivate::TQueryShape TDataSet::TPrivate::after(const TQueryShape& shape, const TKeysetBound& bound)
{
    // Lexicographic "later than": equal on the first i terms, later on term i.
    // NULL comes first in an ascending order and last in a descending one.
    TQueryShape next = shape;
    // With terms a ascending and id ascending and a bound of (5, 7), the condition is (a > :ks0)
    // OR (a = :ks0 AND id > :ks1).
    QStringList alternatives;
    QStringList equalSoFar;
    for (qsizetype i = 0; i < shape.orderTerms.size(); ++i) {
        const auto& [sql, descending] = shape.orderTerms.at(i);
        const QVariant& value = bound.values.at(i);
        const QString name = QStringLiteral("ks%1").arg(i);
        // A null value is never bound: = NULL matches nothing, so the terms test IS NULL or IS NOT
        // NULL instead.
        if (!value.isNull())
            next.params.bind(name, value);
        QString later;
        // A null bound on a descending term has nothing after it, since nulls come last there, so
        // that term adds no alternative.
        if (value.isNull())
            later = descending ? QString() : QStringLiteral("%1 IS NOT NULL").arg(sql);
        else if (descending)
            later = QStringLiteral("(%1 < :%2 OR %1 IS NULL)").arg(sql, name);
        else
            later = QStringLiteral("%1 > :%2").arg(sql, name);
        if (!later.isEmpty()) {
            QStringList terms = equalSoFar;
            terms.append(later);
            alternatives.append(u'(' + terms.join(QStringLiteral(" AND ")) + u')');
        }
        equalSoFar.append(
            value.isNull() ? QStringLiteral("%1 IS NULL").arg(sql) : QStringLiteral("%1 = :%2").arg(sql, name));
    }
    // When no term adds an alternative, for example a single descending term with a null bound, no
    // row follows the bound.
    const QString condition
        = alternatives.isEmpty() ? QStringLiteral("0 = 1") : alternatives.join(QStringLiteral(" OR "));
    // The existing condition is parenthesized so its ORs cannot mix with the keyset alternatives.
    next.where = shape.where.isEmpty() ? condition : QStringLiteral("(%1) AND (%2)").arg(shape.where, condition);
    return next;
}

QString TDataSet::TPrivate::selectClause(const QStringList& extraColumns) const
{
    // q.* keeps each base column under its own name, which rowsOf matches to fields. Helper
    // columns and bound columns come after it.
    QString sql = QStringLiteral("SELECT q.*");
    for (qsizetype i = 0; i < fields->size(); ++i) {
        if (hasHelper(fields->at(i)))
            sql += QStringLiteral(", (%1) AS %2").arg(fields->at(i).sqlExpression, helperName(i));
    }
    for (qsizetype i = 0; i < extraColumns.size(); ++i)
        sql += QStringLiteral(", %1 AS %2").arg(extraColumns.at(i), boundName(i));
    return sql + QStringLiteral(" FROM (%1) AS q").arg(baseSql());
}

QList<QList<QVariant>> TDataSet::TPrivate::readRows(
    const TQueryShape& shape, qsizetype offset, qsizetype limit, TKeysetBound* bound)
{
    // A negative limit means no limit. An OFFSET still needs a LIMIT in MySQL, so the largest
    // unsigned 64-bit count stands in for "all". Given a bound, each order term is also selected
    // so that the last row supplies the next page's bound.
    requireConnection();
    QStringList boundColumns;
    if (bound) {
        for (const auto& term : shape.orderTerms)
            boundColumns.append(term.first);
    }
    QString sql = selectClause(boundColumns) + shape.whereClause() + QStringLiteral(" ORDER BY ") + shape.order;
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
    else if (offset > 0)
        sql += QStringLiteral(" LIMIT 18446744073709551615 OFFSET %1").arg(offset);
    const TExecResult result = q->m_connection->execute(sql, shape.params);
    // A statement without a result set yields no rows, and the bound is left unchanged.
    if (!result.hasResultSet())
        return {};
    const TResultSet& rows = result.first();
    if (bound && !rows.isEmpty()) {
        bound->values.clear();
        bound->usable = true;
        for (qsizetype i = 0; i < boundColumns.size(); ++i) {
            const qsizetype column = rows.indexOf(boundName(i));
            bound->values.append(rows.rows.last().at(column));
            // A FLOAT arrives rounded to fewer digits than it holds: it could not bound a page exactly.
            if (rows.columns.at(column).serverType == MYSQL_TYPE_FLOAT)
                bound->usable = false;
        }
        if (bound->values.last().isNull())
            bound->usable = false; // rows without a key have no place of their own in the order
    }
    return rowsOf(rows);
}

// Each result column is mapped to a field index, and -1 drops the column. "__h" columns map by
// their number. Other columns map only to a data field of the same name that no earlier column
// took. "__k" and unknown columns are dropped.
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
        // Fields that no column fills stay null until calcRow runs.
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
    // LIMIT 0 returns the column metadata without any rows. Names are lowercased so that
    // sameAsRead and refuseStale can match fields regardless of case.
    const TExecResult result
        = q->m_connection->execute(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(q->m_tableName)));
    if (!result.hasResultSet())
        return;
    notNullColumns.clear();
    for (const TDbColumn& column : result.first().columns) {
        tableColumns.insert(column.name.toLower());
        if (column.isNotNull)
            notNullColumns.insert(column.name.toLower());
        // A whole number the column cannot hold is refused in Polish before the server sees it.
        const qsizetype index = fields->indexOf(column.name);
        const auto range = wholeRange(column);
        if (index < 0 || !range)
            continue;
        TFieldDef& field = (*fields)[index];
        // Only integer data fields take the column's range. For example, a field on an unsigned
        // SMALLINT column gets 0 to 65535.
        if (field.role == TFieldRole::Data && (field.kind == TFieldKind::Int64 || field.kind == TFieldKind::Integer)) {
            field.minimum = range->first;
            field.maximum = range->second;
        }
    }
}

TDataSet::TPrivate::TLookup& TDataSet::TPrivate::lookup(qsizetype field)
{
    // The entry is cached per field. Only the first call runs lookupSql; later calls return the
    // loaded entry.
    TLookup& entry = lookups[field];
    if (entry.loaded)
        return entry;
    requireConnection();
    const TFieldDef& def = fields->at(field);
    const TExecResult result = q->m_connection->execute(def.lookupSql);
    entry = TLookup();
    // The first column is the key and the second is the text. A row with a null key stays in list
    // but is left out of byKey. Fewer than two columns throws and leaves the entry unloaded, so
    // the next call tries again.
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

// A lookup without lookupSql returns the stored value. Otherwise the key field's value is looked
// up as text, and a null or unknown key gives null.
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
    // Without an OnCalcFields handler neither lookups nor calculated fields are filled here; cell
    // computes lookups on each call.
    if (!q->OnCalcFields)
        return;
    for (qsizetype i = 0; i < fields->size(); ++i) {
        if (fields->at(i).role == TFieldRole::Lookup)
            values[i] = lookupValue(i, values);
    }
    // The handler sees lookups already filled. Only calculated fields are copied back, so any
    // change it makes to other fields is discarded.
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
    // Out-of-range rows or fields give null. A row not yet read is loaded on demand by ensureRow.
    if (row < 0 || row >= rows.size() || field < 0 || field >= fields->size())
        return {};
    if (!isRead(rows.at(row))) {
        // Asked while painting: a row that cannot be read shows empty.
        try {
            ensureRow(row);
        } catch (const std::exception&) {
            return {};
        }
    }
    // While the current row is being edited, its pending buffer is shown instead of the stored
    // row.
    const QList<QVariant>& values = (row == cur && editing()) ? buffer : rows.at(row);
    if (fields->at(field).role == TFieldRole::Lookup)
        return lookupValue(field, values);
    return values.at(field);
}
