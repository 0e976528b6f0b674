// Values and editing of a dataset: the edit buffer, SetValue, Append, Edit,
// Post, Cancel and Delete with their events.
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"
#include "shell/Errors.h"

namespace {

QString quoteName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'`', QStringLiteral("``"));
    return u'`' + escaped + u'`';
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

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

void TDataSet::SetValue(const QString& field, const QVariant& value)
{
    if (!d->editing())
        throw TError(QStringLiteral("Zbiór danych nie jest w trybie edycji."));
    const qsizetype index = d->fields->requireIndex(field, Name());
    const TFieldDef& def = d->fields->at(index);
    if (def.role == TFieldRole::Lookup && !def.lookupSql.isEmpty()) {
        // A lookup is set through its key: the text must be one the lookup offers.
        const qsizetype keyIndex = d->fields->requireIndex(def.keyField, Name());
        QVariant key;
        const QString text = value.isNull() ? QString() : value.toString();
        if (!text.isEmpty()) {
            const TPrivate::TLookup& list = d->lookup(index);
            bool found = false;
            for (const auto& [k, t] : list.list) {
                if (t == text) {
                    key = k;
                    found = true;
                    break;
                }
            }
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
    d->calcRow(d->buffer);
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
    if (d->state == TDataSetState::Insert)
        return true;
    if (d->state != TDataSetState::Edit)
        return false;
    for (qsizetype i = 0; i < d->fields->size(); ++i) {
        if (d->fields->at(i).role == TFieldRole::Data && !sameValue(d->buffer.at(i), d->original.at(i)))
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
    if (d->readOnly)
        refuseReadOnly();
    if (!d->active)
        throw TError(QStringLiteral("Zbiór danych %1 jest zamknięty.").arg(Name()));
    d->checkBrowseMode();
    const qsizetype previous = d->cur;
    QList<QVariant> values(d->fields->size());
    if (d->master)
        values[d->fields->requireIndex(d->detailField, Name())] = TFieldValue::fromDb(
            d->fields->at(d->fields->requireIndex(d->detailField, Name())), d->currentMasterValue());
    d->calcRow(values);
    d->rows.append(values);
    d->buffer = values;
    d->original = values;
    d->cur = d->rows.size() - 1;
    d->state = TDataSetState::Insert;
    d->bof = d->eof = false;
    emit rowsAppended(d->cur, d->cur);
    emit currentChanged(d->cur);
    emit stateChanged(d->state);
    if (!OnNewRecord)
        return;
    try {
        OnNewRecord(*this);
    } catch (...) {
        const qsizetype row = d->cur;
        d->rows.removeAt(row);
        d->buffer.clear();
        d->original.clear();
        d->state = TDataSetState::Browse;
        d->cur = d->rows.isEmpty() ? -1 : std::clamp<qsizetype>(previous, 0, d->rows.size() - 1);
        emit rowRemoved(row);
        emit stateChanged(d->state);
        emit currentChanged(d->cur);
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
    if (!d->editing())
        return;
    if (BeforePost)
        BeforePost(*this);
    if (m_tableName.isEmpty())
        throw TError(QStringLiteral("Zbiór danych %1 nie ma tabeli do zapisu.").arg(Name()));
    d->requireConnection();
    const qsizetype keyIndex = d->keyIndex();
    const bool inserting = d->state == TDataSetState::Insert;
    TSqlParams params;
    QStringList columns;
    QStringList values;
    for (qsizetype i = 0; i < d->fields->size(); ++i) {
        const TFieldDef& field = d->fields->at(i);
        if (field.role != TFieldRole::Data || !d->tableColumns.contains(field.name.toLower()))
            continue;
        if (inserting ? field.autoIncrement : sameValue(d->buffer.at(i), d->original.at(i)))
            continue;
        // A new row's NULL in a NOT NULL column would only be refused: the column's default applies.
        if (inserting && d->buffer.at(i).isNull() && d->notNullColumns.contains(field.name.toLower()))
            continue;
        const QString name = QStringLiteral("v%1").arg(i);
        params.bind(name, d->buffer.at(i));
        columns.append(quoteName(field.name));
        values.append(u':' + name);
    }
    QVariant key = d->buffer.at(keyIndex);
    if (inserting) {
        const TExecResult result = m_connection->execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteName(m_tableName), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
            params);
        if (result.insertId != 0 && (d->fields->at(keyIndex).autoIncrement || key.isNull()))
            key = qlonglong(result.insertId);
    } else if (!columns.isEmpty()) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments.append(columns.at(i) + QStringLiteral(" = ") + values.at(i));
        params.bind(QStringLiteral("key"), d->original.at(keyIndex));
        m_connection->execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                .arg(quoteName(m_tableName), assignments.join(QStringLiteral(", ")), quoteName(m_keyField)),
            params);
    }

    // Read the saved row back: defaults, triggers and the query's own columns.
    QList<QVariant> saved = d->buffer;
    if (!key.isNull()) {
        TPrivate::TQueryShape byKey;
        byKey.where = QStringLiteral("q.%1 = :key").arg(quoteName(m_keyField));
        byKey.params.bind(QStringLiteral("key"), key);
        byKey.order = QStringLiteral("q.") + quoteName(m_keyField);
        const QList<QList<QVariant>> found = d->readRows(byKey, 0, 1);
        if (!found.isEmpty())
            saved = found.first();
        else
            saved[keyIndex] = TFieldValue::fromDb(d->fields->at(keyIndex), key);
    }
    if (!inserting && !d->original.at(keyIndex).isNull())
        d->keys.remove(d->original.at(keyIndex).toString());
    if (!saved.at(keyIndex).isNull())
        d->keys.insert(saved.at(keyIndex).toString());
    d->rows[d->cur] = saved;
    d->buffer.clear();
    d->original.clear();
    d->state = TDataSetState::Browse;
    emit rowChanged(d->cur);
    emit stateChanged(d->state);
    if (AfterPost)
        AfterPost(*this);
    emit dataChanged();
}

void TDataSet::Cancel()
{
    if (d->state == TDataSetState::Insert) {
        const qsizetype row = d->cur;
        d->rows.removeAt(row);
        d->buffer.clear();
        d->original.clear();
        d->state = TDataSetState::Browse;
        d->cur = d->rows.isEmpty() ? -1 : std::min(row, d->rows.size() - 1);
        emit rowRemoved(row);
        emit stateChanged(d->state);
        emit currentChanged(d->cur);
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
    Cancel(); // the rules and the statement see the saved row
    if (BeforeDelete)
        BeforeDelete(*this);
    d->requireConnection();
    const QVariant key = d->rows.at(d->cur).at(d->keyIndex());
    m_connection->execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(quoteName(m_tableName), quoteName(m_keyField)),
        TSqlParams {{QStringLiteral("key"), key}});
    const qsizetype row = d->cur;
    d->rows.removeAt(row);
    if (!key.isNull())
        d->keys.remove(key.toString());
    // Later pages start one row earlier now; a repeated row is skipped by its key.
    d->dbOffset = std::max<qsizetype>(0, d->dbOffset - 1);
    d->cur = d->rows.isEmpty() ? -1 : std::min(row, d->rows.size() - 1);
    d->eof = d->rows.isEmpty();
    emit rowRemoved(row);
    emit currentChanged(d->cur);
    if (AfterDelete)
        AfterDelete(*this);
    emit dataChanged();
}
