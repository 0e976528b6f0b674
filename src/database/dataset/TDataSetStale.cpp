// Rows another operator changed or deleted since this dataset read them: a
// save or a deletion goes through only while the row is as it was read, and
// otherwise says what happened and shows the row as it now is.
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"

#include <cmath>

namespace {

// Doubles come back from the server as text, which may differ in the last digit.
bool nearlySame(const QVariant& a, const QVariant& b)
{
    // Nulls match only each other. Otherwise the tolerance is 1e-9 of the larger of 1 and |y|: for
    // y = 1000, a difference of up to 1e-6 counts as the same.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const double x = a.toDouble();
    const double y = b.toDouble();
    return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(y));
}

} // namespace

// The result is a string of " AND ..." conditions, one per data field except the key that is a
// real table column. Each condition requires the column to still hold the value read, bound as
// o<index>. It is empty when no field qualifies, so it can be appended to another condition.
QString TDataSet::TPrivate::sameAsRead(const QList<QVariant>& read, TSqlParams& params) const
{
    const qsizetype key = keyIndex();
    QString condition;
    for (qsizetype i = 0; i < fields->size(); ++i) {
        const TFieldDef& field = fields->at(i);
        if (i == key || field.role != TFieldRole::Data || !tableColumns.contains(field.name.toLower()))
            continue;
        const QString name = QStringLiteral("o%1").arg(i);
        const QString column = quoteName(field.name);
        params.bind(name, read.at(i));
        // A non-null float is compared with the same relative tolerance as nearlySame. A null
        // float uses the <=> branch.
        if (field.kind == TFieldKind::Float && !read.at(i).isNull())
            condition += QStringLiteral(" AND ABS(%1 - :%2) <= 1e-9 * GREATEST(1, ABS(:%2))").arg(column, name);
        else if (field.kind == TFieldKind::Text || field.kind == TFieldKind::FixedChar)
            // The collation would take "kowalski" for "Kowalski": compared as stored.
            condition += QStringLiteral(" AND BINARY %1 <=> BINARY :%2").arg(column, name);
        else
            condition += QStringLiteral(" AND %1 <=> :%2").arg(column, name);
    }
    return condition;
}

void TDataSet::TPrivate::refuseStale(const QVariant& key, const QList<QVariant>& read, const QList<QVariant>& typed)
{
    // An empty typed list means the write was a deletion; otherwise typed holds the values
    // entered.
    const bool deleting = typed.isEmpty();
    const bool exists = q->m_connection
                            ->execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :key")
                                          .arg(quoteName(q->m_tableName), quoteName(q->m_keyField)),
                                TSqlParams {{QStringLiteral("key"), key}})
                            .first()
                            .value(0, 0)
                            .toLongLong()
        > 0;
    if (!exists) {
        // Only leaves is set, with nothing to show, so applyStale drops the row.
        stale = TStaleRow {true, {}};
        throw TError(QStringLiteral("Wpis został w międzyczasie usunięty przez innego operatora. Zmiany nie zostały "
                                    "zapisane."));
    }
    // No row from readByKey means the row exists in the table, but the message below reports it as
    // no longer among those shown.
    const std::optional<QList<QVariant>> found = readByKey(key);
    if (found) {
        bool same = true;
        for (qsizetype i = 0; i < fields->size() && same; ++i) {
            const TFieldDef& field = fields->at(i);
            if (field.role != TFieldRole::Data || !tableColumns.contains(field.name.toLower()))
                continue;
            same = field.kind == TFieldKind::Float ? nearlySame(found->at(i), read.at(i))
                                                   : sameValue(found->at(i), read.at(i));
        }
        // The write met the row as it was read and had nothing to change.
        if (same && !deleting)
            return;
    }
    // A deletion always reaches this point, even when the row is unchanged. stale records the row
    // to show, or leaves = true when it was not found.
    stale = TStaleRow {!found, found.value_or(QList<QVariant>())};
    if (deleting)
        throw TError(QStringLiteral("Wpis został w międzyczasie zmieniony przez innego operatora. Nie został "
                                    "usunięty."),
            QStringLiteral("Pokazano go w obecnej postaci; proszę go sprawdzić i w razie potrzeby usunąć ponownie."));
    QStringList values;
    for (qsizetype i = 0; i < fields->size(); ++i) {
        const TFieldDef& field = fields->at(i);
        // The message lists each editable, visible field whose typed value differs from the value
        // read, as "caption: display text".
        if (field.isEditable() && field.visible && !sameValue(typed.at(i), read.at(i)))
            values.append(QStringLiteral("%1: %2").arg(field.caption(), TFieldValue::displayText(field, typed.at(i))));
    }
    throw TError(QStringLiteral("Wpis został w międzyczasie zmieniony przez innego operatora. Zmiany nie zostały "
                                "zapisane."),
        (!found ? QStringLiteral("Wpis nie należy już do wyświetlanych. ")
                : QStringLiteral("Pokazano wpis w obecnej postaci. "))
            + (values.isEmpty() ? QString()
                                : QStringLiteral("Wpisane wartości (proszę wpisać je ponownie, jeśli są nadal "
                                                 "aktualne): %1.")
                                      .arg(values.join(QStringLiteral("; ")))));
}

void TDataSet::TPrivate::applyStale()
{
    // stale must be set here, because it is dereferenced. It is consumed and editing ends, with
    // the buffer and original cleared.
    const TStaleRow row = *stale;
    stale.reset();
    buffer.clear();
    original.clear();
    state = TDataSetState::Browse;
    // A row that leaves is dropped. Otherwise the current row takes its present values.
    if (row.leaves) {
        dropCurrentRow();
    } else {
        rows.set(cur, row.now);
        emit q->rowChanged(cur);
    }
    emit q->stateChanged(state);
    emit q->dataChanged();
}

bool TDataSet::RefreshRows(qsizetype first, qsizetype last)
{
    // Returns false when the dataset is inactive, is editing, has no rows, or has no read row with
    // a key in the range. The range is clamped to the rows present.
    if (!d->active || d->editing() || d->rows.isEmpty())
        return false;
    first = std::max<qsizetype>(0, first);
    last = std::min(last, d->rows.size() - 1);
    const qsizetype key = d->keyIndex();
    // The current conditions are kept, so a row that no longer matches them comes back missing and
    // is removed. The keys are bound as rk0, rk1 and so on.
    TPrivate::TQueryShape byKeys = d->shape;
    QStringList marks;
    QList<qsizetype> places;
    for (qsizetype i = first; i <= last; ++i) {
        if (!d->rows.isRead(i) || d->rows.at(i).at(key).isNull())
            continue;
        const QString name = QStringLiteral("rk%1").arg(marks.size());
        byKeys.params.bind(name, d->rows.at(i).at(key));
        marks.append(u':' + name);
        places.append(i);
    }
    if (places.isEmpty())
        return false;
    const QString keys
        = QStringLiteral("q.%1 IN (%2)").arg(TPrivate::quoteName(m_keyField), marks.join(QStringLiteral(", ")));
    byKeys.where = byKeys.where.isEmpty() ? keys : QStringLiteral("(%1) AND %2").arg(byKeys.where, keys);
    byKeys.walk.reset();
    byKeys.walkField = -1;
    byKeys.order = QStringLiteral("q.") + TPrivate::quoteName(m_keyField);
    QHash<QString, QList<QVariant>> now;
    // The limit is the number of keys asked for, and the rows come back ordered by key.
    for (const QList<QVariant>& row : d->readRows(byKeys, 0, places.size()))
        now.insert(d->keyText(row), row);

    bool changed = false;
    // From the end, so that a row leaving does not move the places still to do.
    for (auto it = places.crbegin(); it != places.crend(); ++it) {
        const qsizetype i = *it;
        const QString text = d->keyText(d->rows.at(i));
        const auto found = now.constFind(text);
        if (found == now.cend()) {
            d->rows.removeAt(i);
            d->keys.remove(text);
            // dbOffset drops by one for each removed row and never goes below zero.
            d->dbOffset = std::max<qsizetype>(0, d->dbOffset - 1);
            // With rows 0 to 4 and cur 3, removing row 1 gives cur 2. With cur 4, removing row 4
            // gives cur 3. Removing the only row gives -1.
            if (d->cur > i || d->cur >= d->rows.size())
                d->cur = std::max<qsizetype>(d->rows.isEmpty() ? -1 : 0, d->cur - 1);
            emit rowRemoved(i);
            changed = true;
            continue;
        }
        // The whole row is compared value by value with sameValue. Only changed rows are replaced
        // and signalled.
        bool same = found->size() == d->rows.at(i).size();
        for (qsizetype f = 0; same && f < found->size(); ++f)
            same = TPrivate::sameValue(found->at(f), d->rows.at(i).at(f));
        if (!same) {
            d->rows.set(i, *found);
            emit rowChanged(i);
            changed = true;
        }
    }
    if (changed) {
        d->eof = d->rows.isEmpty();
        emit currentChanged(d->cur);
        emit dataChanged();
    }
    return changed;
}
