// An order by a lookup field's text without sorting the whole table: sorting a
// million rows by a looked-up name costs a sub-query per row on every page,
// while walking the names in order and each name's rows through the index on
// the link column costs as much at the millionth row as at the first.
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"

#include <QMap>

#include <algorithm>

namespace {

// A batch of groups read in one statement grows while the groups come up short.
constexpr qsizetype kMaxBatch = 64;

} // namespace

QString TDataSet::TPrivate::walkGroupCondition(const TLookupWalk& walk, qsizetype g, TSqlParams& params)
{
    QStringList names;
    const QList<QVariant>& links = walk.groups.at(g);
    for (qsizetype j = 0; j < links.size(); ++j) {
        const QString name = QStringLiteral("wg%1_%2").arg(g).arg(j);
        params.bind(name, links.at(j));
        names.append(u':' + name);
    }
    const QString in = names.isEmpty()
        ? QString()
        : QStringLiteral("%1 IN (%2)").arg(walk.linkSql, names.join(QStringLiteral(", ")));
    if (g != walk.nullGroup)
        return in;
    const QString none = QStringLiteral("%1 IS NULL").arg(walk.linkSql);
    return in.isEmpty() ? none : QStringLiteral("(%1 OR %2)").arg(none, in);
}

qsizetype TDataSet::TPrivate::walkableSortField() const
{
    if (sort.size() != 1)
        return -1;
    const qsizetype index = fields->indexOf(sort.first().field);
    if (index < 0)
        return -1;
    const TFieldDef& field = fields->at(index);
    if (field.role != TFieldRole::Lookup || field.lookupSql.isEmpty() || field.keyField.isEmpty())
        return -1;
    const qsizetype link = fields->indexOf(field.keyField);
    if (link < 0 || fields->at(link).role != TFieldRole::Data || !fields->at(link).sqlExpression.isEmpty())
        return -1;
    // The position within a group is the key: it must never be NULL.
    const qsizetype key = fields->indexOf(q->m_keyField);
    if (key < 0 || fields->at(key).role != TFieldRole::Data || !fields->at(key).autoIncrement)
        return -1;
    return index;
}

void TDataSet::TPrivate::prepareWalk(TQueryShape& shape)
{
    if (shape.walkField < 0 || shape.walk)
        return;
    requireConnection();
    const TFieldDef& field = fields->at(shape.walkField);
    const TLookup& list = lookup(shape.walkField);
    TLookupWalk walk;
    walk.linkField = fields->requireIndex(field.keyField, q->Name());
    walk.linkSql = columnSql(walk.linkField);
    walk.descending = !shape.orderTerms.isEmpty() && shape.orderTerms.first().second;

    // The server ranks the texts: equal texts (by its collation) share a rank.
    const TExecResult ranks = q->m_connection->execute(
        QStringLiteral("SELECT lk.%1, DENSE_RANK() OVER (ORDER BY lk.%2) FROM (%3) AS lk WHERE lk.%2 IS NOT NULL")
            .arg(quoteName(list.keyColumn), quoteName(list.textColumn), field.lookupSql));
    // Every key with a text makes its group, whether rows hold it or not (a
    // group without rows costs one look into the index). The link values the
    // rows hold that have no text are found through the index on the link
    // column, reading only such rows: asking for every distinct link value
    // reads the whole index while the server's statistics lag behind a large insert.
    QMap<qlonglong, QList<QVariant>> byRank;
    QStringList known;
    TSqlParams params;
    if (ranks.hasResultSet()) {
        for (const QList<QVariant>& row : ranks.first().rows) {
            if (row.at(0).isNull())
                continue;
            byRank[row.at(1).toLongLong()].append(row.at(0));
            const QString name = QStringLiteral("nk%1").arg(known.size());
            params.bind(name, row.at(0));
            known.append(u':' + name);
        }
    }
    QString unknownSql
        = QStringLiteral("SELECT DISTINCT %1 FROM (%2) AS q WHERE %1 IS NOT NULL").arg(walk.linkSql, baseSql());
    if (!known.isEmpty())
        unknownSql += QStringLiteral(" AND %1 NOT IN (%2)").arg(walk.linkSql, known.join(QStringLiteral(", ")));
    const TExecResult unknown = q->m_connection->execute(unknownSql, params);
    QList<QVariant> withoutText;
    if (unknown.hasResultSet()) {
        for (const QList<QVariant>& row : unknown.first().rows)
            withoutText.append(row.at(0));
    }
    for (const QList<QVariant>& links : std::as_const(byRank))
        walk.groups.append(links);
    if (walk.descending) {
        std::reverse(walk.groups.begin(), walk.groups.end());
        walk.groups.append(withoutText);
        walk.nullGroup = walk.groups.size() - 1;
    } else {
        walk.groups.prepend(withoutText);
        walk.nullGroup = 0;
    }
    for (qsizetype g = 0; g < walk.groups.size(); ++g) {
        for (const QVariant& link : walk.groups.at(g))
            walk.groupOf.insert(link.toString(), g);
    }
    shape.walk = std::move(walk);
}

QList<QList<QVariant>> TDataSet::TPrivate::readWalk(const TQueryShape& shape, qsizetype limit)
{
    requireConnection();
    const TLookupWalk& walk = *shape.walk;
    const QString keySql = QStringLiteral("q.") + quoteName(q->m_keyField);
    const QString direction = walk.descending ? QStringLiteral(" DESC") : QString();
    QList<QList<QVariant>> out;
    qsizetype group = walk.group;
    QVariant lastKey = walk.lastKey;
    qsizetype batch = 1;
    while (group < walk.groups.size() && (limit < 0 || out.size() < limit)) {
        const qsizetype need = limit < 0 ? -1 : limit - out.size();
        const QString limitText = need < 0 ? QString() : QStringLiteral(" LIMIT %1").arg(need);
        const qsizetype end = std::min(group + batch, walk.groups.size());
        TSqlParams params = shape.params;
        QStringList parts;
        for (qsizetype g = group; g < end; ++g) {
            QStringList conditions;
            if (!shape.where.isEmpty())
                conditions.append(u'(' + shape.where + u')');
            conditions.append(walkGroupCondition(walk, g, params));
            if (g == group && !lastKey.isNull()) {
                params.bind(QStringLiteral("wlast"), lastKey);
                conditions.append(QStringLiteral("%1 %2 :wlast")
                                      .arg(keySql, walk.descending ? QStringLiteral("<") : QStringLiteral(">")));
            }
            // Each group's rows come in key order through the index on the link column.
            parts.append(selectClause({QString::number(g)}) + QStringLiteral(" WHERE ")
                + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + keySql + direction
                + limitText);
        }
        QString sql = parts.first();
        if (parts.size() > 1) {
            // __k0 is the group's place in the walk (the extra column of selectClause).
            sql = QStringLiteral("SELECT * FROM ((%1)) AS u ORDER BY u.__k0, u.%2%3%4")
                      .arg(parts.join(QStringLiteral(") UNION ALL (")), quoteName(q->m_keyField), direction, limitText);
        }
        const TExecResult result = q->m_connection->execute(sql, params);
        const qsizetype got = result.hasResultSet() ? result.first().rowCount() : 0;
        if (got > 0)
            out.append(rowsOf(result.first()));
        if (need >= 0 && got >= need)
            break;
        group = end;
        lastKey = QVariant();
        batch = std::min(batch * 2, kMaxBatch);
    }
    return out;
}

void TDataSet::TPrivate::walkPast(TQueryShape& shape, const QList<QVariant>& row) const
{
    TLookupWalk& walk = *shape.walk;
    const QVariant& link = row.at(walk.linkField);
    walk.group = link.isNull() ? walk.nullGroup : walk.groupOf.value(link.toString(), walk.nullGroup);
    walk.lastKey = row.at(keyIndex());
}
