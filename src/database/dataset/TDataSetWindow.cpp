// The last row of a large set without reading the rows before it: the set's
// count and its last page are read, and any other page when it is looked at,
// from the read row next to it. Reading a million rows to show the last
// thirty took seconds and the memory of every row.
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"

#include <mysql.h>

#include <algorithm>

namespace {

// Fewer rows than this left to read are read at once rather than counted.
constexpr qsizetype kPagesReadAtOnce = 4;

} // namespace

TDataSet::TPrivate::TQueryShape TDataSet::TPrivate::reversed(const TQueryShape& shape) const
{
    // Every term turned: NULL, first ascending and last descending, turns with it.
    TQueryShape back = shape;
    QStringList order;
    for (auto& [sql, descending] : back.orderTerms) {
        descending = !descending;
        order.append(descending ? sql + QStringLiteral(" DESC") : sql);
    }
    back.order = order.join(QStringLiteral(", "));
    if (back.walk) {
        TLookupWalk& walk = *back.walk;
        walk.descending = !walk.descending;
        std::reverse(walk.groups.begin(), walk.groups.end());
        walk.nullGroup = walk.groups.size() - 1 - walk.nullGroup;
        for (auto it = walk.groupOf.begin(); it != walk.groupOf.end(); ++it)
            it.value() = walk.groups.size() - 1 - it.value();
        walk.group = 0;
        walk.lastKey = QVariant();
    }
    return back;
}

QList<QList<QVariant>> TDataSet::TPrivate::readFromStart(const TQueryShape& shape, qsizetype limit)
{
    if (shape.walkField < 0)
        return readRows(shape, 0, limit);
    TQueryShape from = shape;
    prepareWalk(from);
    from.walk->group = 0;
    from.walk->lastKey = QVariant();
    return readWalk(from, limit);
}

TDataSet::TPrivate::TKeysetBound TDataSet::TPrivate::boundOf(const TQueryShape& shape, const QList<QVariant>& row)
{
    TKeysetBound bound;
    const QVariant& key = row.at(keyIndex());
    if (key.isNull())
        return bound; // a row without a key has no place of its own in the order
    QStringList columns;
    for (qsizetype i = 0; i < shape.orderTerms.size(); ++i)
        columns.append(QStringLiteral("%1 AS __k%2").arg(shape.orderTerms.at(i).first).arg(i));
    const TExecResult result
        = q->m_connection->execute(QStringLiteral("SELECT %1 FROM (%2) AS q WHERE q.%3 = :bk LIMIT 1")
                                       .arg(columns.join(QStringLiteral(", ")), baseSql(), quoteName(q->m_keyField)),
            {{QStringLiteral("bk"), key}});
    if (!result.hasResultSet() || result.first().isEmpty())
        return bound; // the row is gone
    const TResultSet& found = result.first();
    bound.usable = true;
    for (qsizetype i = 0; i < found.columnCount(); ++i) {
        bound.values.append(found.value(0, i));
        // A FLOAT arrives rounded to fewer digits than it holds: it cannot bound rows exactly.
        if (found.columns.at(i).serverType == MYSQL_TYPE_FLOAT)
            bound.usable = false;
    }
    return bound;
}

std::optional<QList<QList<QVariant>>> TDataSet::TPrivate::readAfter(
    const TQueryShape& shape, const QList<QVariant>& row, qsizetype limit)
{
    if (shape.walkField >= 0) {
        if (row.at(keyIndex()).isNull())
            return std::nullopt;
        TQueryShape from = shape;
        prepareWalk(from);
        walkPast(from, row);
        return readWalk(from, limit);
    }
    const TKeysetBound bound = boundOf(shape, row);
    if (!bound.usable)
        return std::nullopt;
    return readRows(after(shape, bound), 0, limit);
}

bool TDataSet::TPrivate::jumpToEnd()
{
    const qsizetype loaded = rows.size();
    const qsizetype total = q->Aggregate(q->m_keyField, TAggregate::Count).toLongLong();
    if (total - loaded <= kPagesReadAtOnce * pageSize)
        return false;
    QList<QList<QVariant>> tail = readFromStart(reversed(shape), pageSize);
    if (tail.size() < pageSize)
        return false; // rows went meanwhile: read what there is
    std::reverse(tail.begin(), tail.end());
    rows.resize(total);
    for (qsizetype i = 0; i < tail.size(); ++i)
        rows.set(total - tail.size() + i, std::move(tail[i]));
    moreRows = false;
    sparse = true;
    strays.clear();
    return true;
}

void TDataSet::TPrivate::ensureRow(qsizetype row)
{
    if (!sparse || row < 0 || row >= rows.size() || isRead(rows.at(row)))
        return;
    const qsizetype n = rows.size();
    const auto readAt = [this, n](qsizetype i) { return i >= 0 && i < n && isRead(rows.at(i)); };
    // A page of unread rows around `row`, reaching toward the side it is looked at from.
    const bool fromAbove = row == 0 || readAt(row - 1);
    const bool fromBelow = row == n - 1 || readAt(row + 1);
    qsizetype a = row;
    qsizetype b = row + 1;
    while (b - a < pageSize) {
        const bool down = b < n && !isRead(rows.at(b)) && !fromBelow;
        const bool up = a > 0 && !isRead(rows.at(a - 1)) && !fromAbove;
        if (down && (!up || b - row <= row - a))
            ++b;
        else if (up)
            --a;
        else
            break;
    }
    const qsizetype want = b - a;
    // Rows inserted here may lie among the rows read and are dropped from them: read as many more.
    const qsizetype ask = want + strays.size();
    // A neighbour left empty means the set has fewer rows than counted here:
    // so do these places.
    const auto emptyAt = [&](qsizetype i) { return readAt(i) && keyText(rows.at(i)).isEmpty(); };
    QList<QList<QVariant>> got;
    bool backwards = false;
    std::optional<QList<QList<QVariant>>> keyed;
    // From a read neighbour first: the rows then join those around them even
    // when others have added or deleted rows since the count.
    if (emptyAt(a - 1) || emptyAt(b)) {
        // nothing to read
    } else if (readAt(a - 1) && (keyed = readAfter(shape, rows.at(a - 1), ask))) {
        got = std::move(*keyed);
    } else if (readAt(b) && (keyed = readAfter(reversed(shape), rows.at(b), ask))) {
        got = std::move(*keyed);
        backwards = true;
    } else if (a == 0) {
        got = readFromStart(shape, ask);
    } else if (b == n) {
        got = readFromStart(reversed(shape), ask);
        backwards = true;
    } else if (a <= n - b) {
        got = readRows(shape, a, ask);
    } else {
        got = readRows(reversed(shape), n - b, ask);
        backwards = true;
    }
    if (!strays.isEmpty())
        got.removeIf([this](const QList<QVariant>& row) { return strays.contains(keyText(row)); });
    // Never up to the nearest read row on the far side: after rows deleted
    // meanwhile it, and those beyond it, would come in a second time.
    const qsizetype farSide = backwards ? rows.lastReadBefore(a) : rows.firstReadAfter(b - 1);
    const QString farKey = readAt(farSide) ? keyText(rows.at(farSide)) : QString();
    for (qsizetype i = 0; i < got.size() && !farKey.isEmpty(); ++i) {
        if (keyText(got.at(i)) == farKey) {
            got.resize(i);
            break;
        }
    }
    if (got.size() > want)
        got.resize(want);
    if (backwards)
        std::reverse(got.begin(), got.end());
    const qsizetype first = backwards ? b - got.size() : a;
    for (qsizetype i = 0; i < got.size(); ++i)
        rows.set(first + i, std::move(got[i]));
    // Rows deleted by someone else since the count leave empty places until the next refresh.
    for (qsizetype i = a; i < b; ++i) {
        if (!isRead(rows.at(i)))
            rows.set(i, QList<QVariant>(fields->size()));
    }
}

qsizetype TDataSet::TPrivate::positionOf(const QList<QVariant>& row)
{
    if (!isRead(row))
        return -1;
    const TKeysetBound bound = boundOf(shape, row);
    if (!bound.usable)
        return -1;
    // The rows before it are the rows after it in the order run backwards.
    const TQueryShape before = after(reversed(shape), bound);
    const TExecResult result = q->m_connection->execute(
        QStringLiteral("SELECT COUNT(*) FROM (%1) AS q").arg(baseSql()) + before.whereClause(), before.params);
    if (!result.hasResultSet() || result.first().isEmpty())
        return -1;
    return result.first().value(0, 0).toLongLong();
}

void TDataSet::TPrivate::reloadSparse()
{
    const QList<QVariant> current = cur >= 0 && cur < rows.size() ? rows.at(cur) : QList<QVariant>();
    const QString key = isRead(current) ? keyText(current) : QString();
    const qsizetype oldCur = cur;
    const TRowStore oldRows = rows;
    const qsizetype oldOffset = dbOffset;
    const bool oldMore = moreRows;
    try {
        readFirstRows(buildShape(), 0);
        if (moreRows && !jumpToEnd())
            fetchRows(-1);
    } catch (...) {
        rows = oldRows;
        sparse = true;
        dbOffset = oldOffset;
        moreRows = oldMore;
        throw;
    }
    qsizetype target = -1;
    if (!key.isEmpty()) {
        const qsizetype k = keyIndex();
        const auto holdsKey = [&](qsizetype i) {
            return isRead(rows.at(i)) && !rows.at(i).at(k).isNull() && rows.at(i).at(k).toString() == key;
        };
        // The current row is found where it now stands; without a usable order
        // value, among the rows read; else the same place is kept.
        const qsizetype at = sparse ? positionOf(current) : -1;
        if (at >= 0 && at < rows.size()) {
            ensureRow(at);
            if (holdsKey(at))
                target = at;
        }
        for (qsizetype i = 0; target < 0 && i < rows.size(); ++i) {
            if (holdsKey(i))
                target = i;
        }
    }
    if (target < 0 && !rows.isEmpty())
        target = std::clamp<qsizetype>(oldCur, 0, rows.size() - 1);
    if (target >= 0)
        ensureRow(target);
    cur = target;
    bof = cur <= 0;
    eof = rows.isEmpty();
    emit q->rowsReset();
    emit q->currentChanged(cur);
}
