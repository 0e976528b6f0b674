// Values and editing of a dataset: the edit buffer, SetValue, Append, Edit,
// Post, Cancel and Delete with their events.
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"

// ---- values ----

QVariant TDataSet::Value(const QString& field) const
{
    return d->cell(d->cur, d->fields->requireIndex(field, Name()));
}

QVariant TDataSet::ValueAt(qsizetype row, const QString& field) const
{
    return d->cell(row, d->fields->requireIndex(field, Name()));
}

QVariant TDataSet::ValueAt(qsizetype row, qsizetype fieldIndex) const
{
    return d->cell(row, fieldIndex);
}

QString TDataSet::DisplayText(qsizetype row, const QString& field) const
{
    const qsizetype index = d->fields->requireIndex(field, Name());
    return TFieldValue::displayText(d->fields->at(index), d->cell(row, index));
}

QString TDataSet::AsString(const QString& field) const
{
    return DisplayText(d->cur, field);
}

// Only a row in Edit or Insert takes values. Every refusal below is thrown before the buffer is
// written, so the old value stays.
void TDataSet::SetValue(const QString& field, const QVariant& value)
{
    if (!d->editing())
        throw TError(QStringLiteral("Zbiór danych nie jest w trybie edycji."));
    const qsizetype index = d->fields->requireIndex(field, Name());
    const TFieldDef& def = d->fields->at(index);
    // A lookup field with its own lookup SQL is not stored itself. The text is turned into the
    // lookup's key, and that key is written into the field named by keyField.
    if (def.role == TFieldRole::Lookup && !def.lookupSql.isEmpty()) {
        // A lookup is set through its key: the text must be one the lookup offers.
        const qsizetype keyIndex = d->fields->requireIndex(def.keyField, Name());
        QVariant key;
        const QString text = value.isNull() ? QString() : value.toString();
        // A null or empty text leaves the key as a null variant, which clears the link.
        if (!text.isEmpty()) {
            const TPrivate::TLookup& list = d->lookup(index);
            bool found = false;
            // An exact match wins over a case-insensitive one. With a list of ("abc", "ABC") and
            // the input "ABC", the exact pass picks the second pair even though the first would
            // match ignoring case.
            for (const auto& [k, t] : list.list) {
                if (t == text) {
                    key = k;
                    found = true;
                    break;
                }
            }
            // The second pass runs only when the exact pass failed. It stops at the first
            // case-insensitive match because the loop condition tests found.
            for (qsizetype i = 0; !found && i < list.list.size(); ++i) {
                if (list.list.at(i).second.compare(text, Qt::CaseInsensitive) == 0) {
                    key = list.list.at(i).first;
                    found = true;
                }
            }
            if (!found)
                throw TError(QStringLiteral("Nie ma pozycji „%1” na liście pola „%2”.").arg(text, def.caption()));
        }
        d->buffer[keyIndex] = TFieldValue::fromDb(d->fields->at(keyIndex), key);
    } else {
        d->buffer[index] = TFieldValue::fromInput(def, value);
    }
    // Calculated fields are filled again from the buffer, so they follow the value just set.
    d->calcRow(d->buffer);
    // Marks that a value was set, which is what Modified reports for a new row.
    d->touched = true;
    emit rowChanged(d->cur);
}

// ---- editing ----

void TDataSet::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool TDataSet::ReadOnly() const
{
    return d->readOnly;
}

bool TDataSet::Modified() const
{
    // A new row counts as modified only once SetValue ran after its defaults, even when the value
    // equals a default.
    if (d->state == TDataSetState::Insert)
        return d->touched;
    if (d->state != TDataSetState::Edit)
        return false;
    // Only Data fields are compared. Calculated and lookup fields are derived from them, so they
    // would add nothing.
    for (qsizetype i = 0; i < d->fields->size(); ++i) {
        if (d->fields->at(i).role == TFieldRole::Data && !TPrivate::sameValue(d->buffer.at(i), d->original.at(i)))
            return true;
    }
    return false;
}

namespace {
[[noreturn]] void refuseReadOnly()
{
    throw TError(QStringLiteral("Tabela jest tylko do odczytu."));
}
} // namespace

void TDataSet::Append()
{
    // Read-only is checked before the open state, so a closed read-only dataset reports read-only.
    if (d->readOnly)
        refuseReadOnly();
    if (!d->active)
        throw TError(QStringLiteral("Zbiór danych %1 jest zamknięty.").arg(Name()));
    d->checkBrowseMode();
    // A new row goes below the whole set, not below the rows read so far.
    d->readToEnd();
    const qsizetype previous = d->cur;
    // One null variant per field. The master link, the calculated fields and OnNewRecord fill what
    // they set.
    QList<QVariant> values(d->fields->size());
    if (d->master)
        values[d->fields->requireIndex(d->detailField, Name())] = TFieldValue::fromDb(
            d->fields->at(d->fields->requireIndex(d->detailField, Name())), d->currentMasterValue());
    d->calcRow(values);
    d->rows.append(values);
    d->buffer = values;
    d->original = values;
    // The new row is the last row, since every row was read just before.
    d->cur = d->rows.size() - 1;
    d->state = TDataSetState::Insert;
    // A row not yet touched counts as unmodified, so leaving it drops it.
    d->touched = false;
    d->bof = d->eof = false;
    emit rowsAppended(d->cur, d->cur);
    emit currentChanged(d->cur);
    emit stateChanged(d->state);
    if (!OnNewRecord)
        return;
    // The event may save the master (whose key this row then takes) and so read the rows again.
    const quint64 generation = d->generation;
    // The previous flag is put back in both paths, so a nested Append does not clear an outer one.
    const bool wasAppending = d->appending;
    d->appending = true;
    try {
        OnNewRecord(*this);
        d->appending = wasAppending;
        // The defaults the event set are not the user's values.
        d->touched = false;
    } catch (...) {
        d->appending = wasAppending;
        // The event may already have posted or cancelled the row. Only a row still being inserted
        // is dropped.
        if (d->state == TDataSetState::Insert) {
            // Rows read again meanwhile: the old cursor position means nothing there.
            d->dropNewRow(generation == d->generation ? std::optional<qsizetype>(previous) : std::nullopt);
        }
        throw;
    }
}

void TDataSet::Edit()
{
    if (d->readOnly)
        refuseReadOnly();
    if (d->editing())
        return;
    if (!d->active || d->cur < 0)
        throw TError(QStringLiteral("Brak rekordu do zmiany."));
    d->buffer = d->rows.at(d->cur);
    d->original = d->buffer;
    d->state = TDataSetState::Edit;
    emit stateChanged(d->state);
}

void TDataSet::Post()
{
    // Post outside Edit or Insert does nothing, so it can be called freely before moving.
    if (!d->editing())
        return;
    // A throw here leaves the row in Edit or Insert with the user's values, since nothing was
    // saved yet.
    if (BeforePost)
        BeforePost(*this);
    QList<QVariant> saved;
    try {
        saved = d->save();
    } catch (const std::exception& e) {
        // The rules may have started something that AfterPost would have ended.
        if (OnPostError)
            OnPostError(*this, e);
        // The stale-row note set while saving is applied before the error goes on to the caller.
        if (d->stale)
            d->applyStale();
        throw;
    }
    // The loaded keys follow the saved row. For example, an edit that changes ID 5 to 7 removes
    // "5" and inserts "7".
    const qsizetype keyIndex = d->keyIndex();
    if (d->state == TDataSetState::Edit && !d->original.at(keyIndex).isNull())
        d->keys.remove(d->original.at(keyIndex).toString());
    if (!saved.at(keyIndex).isNull()) {
        d->keys.insert(saved.at(keyIndex).toString());
        if (d->state == TDataSetState::Insert && d->sparse)
            d->strays.insert(saved.at(keyIndex).toString());
    }
    // The row read back from the database replaces the loaded row. Defaults and triggers therefore
    // show.
    d->rows.set(d->cur, saved);
    d->buffer.clear();
    d->original.clear();
    d->state = TDataSetState::Browse;
    emit rowChanged(d->cur);
    emit stateChanged(d->state);
    // AfterPost sees the row already in Browse with its saved values.
    if (AfterPost)
        AfterPost(*this);
    emit dataChanged();
}

QList<QVariant> TDataSet::TPrivate::save()
{
    const QString& table = q->m_tableName;
    // Without a table a dataset cannot save, for example a query with no table name set.
    if (table.isEmpty())
        throw TError(QStringLiteral("Zbiór danych %1 nie ma tabeli do zapisu.").arg(q->Name()));
    requireConnection();
    const qsizetype keyIndex = this->keyIndex();
    const bool inserting = state == TDataSetState::Insert;
    TSqlParams params;
    QStringList columns;
    QStringList values;
    for (qsizetype i = 0; i < fields->size(); ++i) {
        const TFieldDef& field = fields->at(i);
        // Only Data fields that are real columns of the table are written; names are compared in
        // lower case. The query's own columns are read back but never sent.
        if (field.role != TFieldRole::Data || !tableColumns.contains(field.name.toLower()))
            continue;
        // An INSERT leaves out auto-increment columns. An UPDATE sets only columns whose value
        // changed.
        if (inserting ? field.autoIncrement : sameValue(buffer.at(i), original.at(i)))
            continue;
        // A new row's NULL in a NOT NULL column would only be refused: the column's default applies.
        if (inserting && buffer.at(i).isNull() && notNullColumns.contains(field.name.toLower()))
            continue;
        // Each parameter is named by field index, for example field 3 binds ":v3", so it never
        // clashes with ":key".
        const QString name = QStringLiteral("v%1").arg(i);
        params.bind(name, buffer.at(i));
        columns.append(quoteName(field.name));
        values.append(u':' + name);
    }
    QVariant key = buffer.at(keyIndex);
    if (inserting) {
        const TExecResult result = q->m_connection->execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteName(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
            params);
        // The generated id is taken for an auto-increment key, or when no key was given. For
        // example, an insertId of 42 makes the key 42.
        if (result.insertId != 0 && (fields->at(keyIndex).autoIncrement || key.isNull()))
            key = qlonglong(result.insertId);
    } else if (!columns.isEmpty()) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments.append(columns.at(i) + QStringLiteral(" = ") + values.at(i));
        // The key is bound from the original values, so an UPDATE that changes the key still finds
        // the row.
        params.bind(QStringLiteral("key"), original.at(keyIndex));
        // Only while the row is as it was read: another operator's change in
        // between is not overwritten.
        const TExecResult result
            = q->m_connection->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key%4")
                                           .arg(quoteName(table), assignments.join(QStringLiteral(", ")),
                                               quoteName(q->m_keyField), sameAsRead(original, params)),
                params);
        // No row matched the key and the read values, so the row was changed or deleted meanwhile.
        if (result.affectedRows == 0)
            refuseStale(original.at(keyIndex), original, buffer);
    }

    // Read the saved row back: defaults, triggers and the query's own columns.
    QList<QVariant> saved = buffer;
    // When the saved row is not read back by its key, the buffer is kept with the new key
    // converted to the key field's type.
    if (!key.isNull()) {
        if (std::optional<QList<QVariant>> found = readByKey(key))
            saved = std::move(*found);
        else
            saved[keyIndex] = TFieldValue::fromDb(fields->at(keyIndex), key);
    }
    return saved;
}

std::optional<QList<QVariant>> TDataSet::TPrivate::readByKey(const QVariant& key)
{
    TQueryShape byKey;
    // Reads through the same query shape as the other reads, limited to one row by key.
    byKey.where = QStringLiteral("q.%1 = :key").arg(quoteName(q->m_keyField));
    byKey.params.bind(QStringLiteral("key"), key);
    byKey.order = QStringLiteral("q.") + quoteName(q->m_keyField);
    QList<QList<QVariant>> found = readRows(byKey, 0, 1);
    if (found.isEmpty())
        return std::nullopt;
    return std::move(found.first());
}

void TDataSet::TPrivate::dropCurrentRow()
{
    const qsizetype row = cur;
    // The key is taken before removal so the key set can drop it.
    const QString key = keyText(rows.at(row));
    rows.removeAt(row);
    if (!key.isEmpty())
        keys.remove(key);
    // Later pages start one row earlier now; a repeated row is skipped by its key.
    dbOffset = std::max<qsizetype>(0, dbOffset - 1);
    // The cursor stays at the same index, or at the new last row. For example, removing index 4 of
    // 5 rows leaves the cursor at 3.
    cur = rows.isEmpty() ? -1 : std::min(row, rows.size() - 1);
    eof = rows.isEmpty();
    emit q->rowRemoved(row);
    emit q->currentChanged(cur);
}

void TDataSet::TPrivate::dropNewRow(std::optional<qsizetype> back)
{
    const qsizetype row = cur;
    rows.removeAt(row);
    buffer.clear();
    original.clear();
    state = TDataSetState::Browse;
    if (rows.isEmpty())
        cur = -1;
    else if (back)
        cur = std::clamp<qsizetype>(*back, 0, rows.size() - 1);
    else
        cur = std::min(row, rows.size() - 1);
    emit q->rowRemoved(row);
    emit q->stateChanged(state);
    emit q->currentChanged(cur);
}

void TDataSet::Cancel()
{
    // In Browse or when closed, Cancel does nothing.
    if (d->state == TDataSetState::Insert) {
        d->dropNewRow();
    } else if (d->state == TDataSetState::Edit) {
        d->buffer.clear();
        d->original.clear();
        d->state = TDataSetState::Browse;
        emit rowChanged(d->cur);
        emit stateChanged(d->state);
    }
}

void TDataSet::Delete()
{
    if (d->readOnly)
        refuseReadOnly();
    if (d->state == TDataSetState::Insert) {
        Cancel(); // an unsaved row has nothing in the database to delete
        return;
    }
    if (!d->active || d->cur < 0)
        throw TError(QStringLiteral("Brak rekordu do usunięcia."));
    // A pending edit is dropped, so BeforeDelete and the WHERE clause see the row as read.
    Cancel(); // the rules and the statement see the saved row
    if (BeforeDelete)
        BeforeDelete(*this);
    d->requireConnection();
    // A copy, because the condition built from these values must match what was read.
    const QList<QVariant> read = d->rows.at(d->cur);
    const QVariant key = read.at(d->keyIndex());
    TSqlParams params {{QStringLiteral("key"), key}};
    const TExecResult result = m_connection->execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = :key%3")
            .arg(TPrivate::quoteName(m_tableName), TPrivate::quoteName(m_keyField), d->sameAsRead(read, params)),
        params);
    if (result.affectedRows == 0) {
        try {
            d->refuseStale(key, read, {});
        } catch (const TError&) {
            // Deleted by another operator meanwhile: the row goes, as asked.
            const bool gone = d->stale && d->stale->leaves;
            if (d->stale)
                d->applyStale();
            if (!gone)
                throw;
            return;
        }
    }
    // The row leaves the loaded rows only after the database delete succeeded, before AfterDelete
    // and dataChanged.
    d->dropCurrentRow();
    if (AfterDelete)
        AfterDelete(*this);
    emit dataChanged();
}
