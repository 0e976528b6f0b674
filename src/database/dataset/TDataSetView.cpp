// What a dataset shows: its filter, column filters, order and master link.
// Each change reads the rows again; a change that cannot be applied is undone.
#include "database/dataset/TDataSet.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "database/dataset/TDataSetPrivate.h"
#include "database/dataset/TFieldValue.h"

#include <utility>

// ---- filter and order ----

template<typename T> void TDataSet::TPrivate::changeView(T& setting, T value, bool affectsRows)
{
    if (!active || !affectsRows) {
        setting = std::move(value);
        return;
    }
    T old = std::exchange(setting, std::move(value));
    try {
        reload(0, false);
    } catch (...) {
        setting = std::move(old);
        throw;
    }
}

void TDataSet::setFilter(const QString& filter)
{
    d->changeView(d->filter, filter, d->filtered);
}

QString TDataSet::Filter() const
{
    return d->filter;
}

void TDataSet::setFiltered(bool filtered)
{
    if (filtered != d->filtered)
        d->changeView(d->filtered, filtered, true);
}

bool TDataSet::Filtered() const
{
    return d->filtered;
}

QString TDataSet::RowSetKey() const
{
    const auto keyOf = [](const TPrivate::TQueryShape& shape) {
        // Never empty, so that "no condition" is a key of its own.
        QString key = QStringLiteral("rows:") + shape.where;
        for (const auto& [name, value] : shape.params.values())
            key += u'\x1f' + name + u'=' + (value.isNull() ? QStringLiteral("NULL") : value.toString());
        return key;
    };
    return d->active ? keyOf(d->shape) : keyOf(d->buildShape());
}

void TDataSet::setColumnFilter(const QString& field, const QString& condition)
{
    const qsizetype index = d->fields->requireIndex(field, Name());
    auto changed = d->columnFilters;
    if (condition.trimmed().isEmpty())
        changed.remove(index);
    else
        changed.insert(index, condition);
    const bool affectsRows = changed != d->columnFilters;
    d->changeView(d->columnFilters, std::move(changed), affectsRows);
}

void TDataSet::clearColumnFilters()
{
    if (!d->columnFilters.isEmpty())
        d->changeView(d->columnFilters, decltype(d->columnFilters) {}, true);
}

QString TDataSet::ColumnFilter(const QString& field) const
{
    return d->columnFilters.value(d->fields->requireIndex(field, Name()));
}

void TDataSet::setSort(const QList<TSortKey>& keys)
{
    d->changeView(d->sort, keys, true);
}

QList<TSortKey> TDataSet::Sort() const
{
    return d->sort;
}

// ---- master-detail ----

QVariant TDataSet::TPrivate::currentMasterValue() const
{
    if (!master || !master->Active() || master->RecNo() < 0)
        return {};
    return master->Value(masterField);
}

void TDataSet::TPrivate::followMaster(bool masterRowSaved)
{
    if (!active)
        return;
    if (sameValue(currentMasterValue(), masterValue))
        return;
    if (masterValue.isNull() && waitsForMasterKey()) {
        if (master->d->editing())
            return; // a key typed into the master row counts once that row is saved
        if (masterRowSaved) {
            adoptMasterKey();
            return;
        }
        // The master row it waited for was dropped: without a master it is no row to save.
        q->Cancel();
    } else if (editing()) {
        // The master normally posts its details before it moves; a change that
        // cannot be saved here cannot be kept for a master row it does not
        // belong to. A row still being made by Append is never saved half done.
        if (appending) {
            q->Cancel();
        } else {
            try {
                q->Post();
            } catch (...) {
                q->Cancel();
            }
        }
    }
    reload(0, false);
}

bool TDataSet::TPrivate::waitsForMasterKey() const
{
    if (state != TDataSetState::Insert || !master)
        return false;
    return appending || buffer.at(fields->requireIndex(detailField, q->Name())).isNull();
}

void TDataSet::TPrivate::adoptMasterKey()
{
    const qsizetype link = fields->requireIndex(detailField, q->Name());
    const QVariant key = TFieldValue::fromDb(fields->at(link), currentMasterValue());
    QList<QVariant> pending = buffer;
    pending[link] = key;
    calcRow(pending);
    const QList<QVariant> pendingRow = rows.at(cur);
    rows.removeAt(cur);
    try {
        readFirstRows(buildShape(), fetchAll ? -1 : 0);
    } catch (...) {
        rows.insert(cur, pendingRow);
        throw;
    }
    rows.append(pending);
    buffer = pending;
    original[link] = key;
    cur = rows.size() - 1;
    bof = eof = false;
    emit q->rowsReset();
    emit q->currentChanged(cur);
}

void TDataSet::TPrivate::showNoRows()
{
    const bool wasEditing = editing();
    rows.clear();
    sparse = false;
    keys.clear();
    buffer.clear();
    original.clear();
    dbOffset = 0;
    moreRows = false;
    cur = -1;
    bof = eof = true;
    ++generation;
    try {
        // The master row shown now: its next move reads the rows again.
        masterValue = currentMasterValue();
    } catch (...) {
        masterValue = QVariant();
    }
    if (wasEditing) {
        state = TDataSetState::Browse;
        emit q->stateChanged(state);
    }
    emit q->rowsReset();
    emit q->currentChanged(cur);
}

void TDataSet::TPrivate::guardedFromMaster(const std::function<void()>& step)
{
    try {
        step();
    } catch (const TAbort&) {
        if (active)
            showNoRows(); // the user was told already
    } catch (const TError& e) {
        if (active)
            showNoRows();
        ShowError(e.message(), e.footer());
    } catch (const std::exception& e) {
        if (active)
            showNoRows();
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TDataSet::setMaster(TDataSet* master, const QString& masterField, const QString& detailField)
{
    clearMaster();
    if (!master)
        return;
    d->fields->requireIndex(detailField, Name());
    d->master = master;
    d->masterField = masterField;
    d->detailField = detailField;
    master->d->details.append(QPointer<TDataSet>(this));
    // These run inside the master's signals: an error cannot travel on from there.
    const auto follow = [this] { d->guardedFromMaster([this] { d->followMaster(); }); };
    d->masterLinks = {
        connect(master, &TDataSet::currentChanged, this, follow),
        connect(master, &TDataSet::rowsReset, this, follow),
        connect(master, &TDataSet::rowChanged, this,
            [this](qsizetype row) {
                // Also the signal of a saved row: a new master row has its key from here on.
                if (d->master && row == d->master->RecNo())
                    d->guardedFromMaster([this] { d->followMaster(!d->master->d->editing()); });
            }),
        connect(master, &TDataSet::closed, this, follow),
        connect(master, &QObject::destroyed, this, [this] { d->guardedFromMaster([this] { clearMaster(); }); }),
    };
    if (d->active)
        d->reload(0, false);
}

void TDataSet::clearMaster()
{
    if (!d->master && d->masterLinks.isEmpty())
        return;
    for (const QMetaObject::Connection& link : std::as_const(d->masterLinks))
        disconnect(link);
    d->masterLinks.clear();
    if (d->master)
        d->master->d->details.removeAll(QPointer<TDataSet>(this));
    d->master = nullptr;
    d->masterValue = QVariant();
    if (d->active)
        d->reload(0, false);
}

TDataSet* TDataSet::Master() const
{
    return d->master;
}
