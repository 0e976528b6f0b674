/*
 * Holds the rows a query reads through a connection, a cursor over them and an edit state, with
 * the working state in TPrivate. Open reads the first page, FetchMore and FetchAll read further,
 * and Refresh and reload read again while keeping the cursor on the same key where it can. Moving
 * the cursor first calls checkBrowseMode, which brings this dataset and its details back to Browse
 * by posting or cancelling their edits. The rowsReset, rowsAppended and currentChanged signals
 * tell views what changed.
 */
#include "database/dataset/TDataSet.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSetPrivate.h"

TDataSet::TDataSet(const QString& name, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>(this))
{
    setObjectName(name);
}

TDataSet::~TDataSet()
{
    for (const QPointer<TDataSet>& detail : std::as_const(d->details)) {
        if (!detail)
            continue;
        try {
            detail->clearMaster();
        } catch (const std::exception&) {
            detail->Close(); // it cannot show its rows without this master
        }
    }
    // Each signal connection to the master is cut and this dataset is removed from the master's
    // list of details, so the master no longer reaches it.
    if (d->master) {
        for (const QMetaObject::Connection& link : std::as_const(d->masterLinks))
            QObject::disconnect(link);
        d->master->d->details.removeAll(QPointer<TDataSet>(this));
    }
}

// ---- definition ----

void TDataSet::setConnection(TMyConnection* connection)
{
    m_connection = connection;
}

void TDataSet::setTableName(const QString& table)
{
    m_tableName = table;
}

void TDataSet::setSelectSql(const QString& sql)
{
    d->selectSql = sql;
}

QString TDataSet::SelectSql() const
{
    return d->selectSql;
}

void TDataSet::setKeyField(const QString& field)
{
    m_keyField = field;
}

void TDataSet::addField(const TFieldDef& field)
{
    if (d->active)
        throw TError(QStringLiteral("Pola zbioru danych %1 można dodawać tylko przy zamkniętym zbiorze.").arg(Name()));
    d->fields->append(field);
}

const TFieldList& TDataSet::Fields() const
{
    return *d->fields;
}

TFieldDef& TDataSet::FieldDef(const QString& name)
{
    return (*d->fields)[d->fields->requireIndex(name, Name())];
}

void TDataSet::setFetchAll(bool all)
{
    d->fetchAll = all;
}

void TDataSet::setPageSize(int rows)
{
    // A size below 1 becomes 1, so 0 or -5 reads one row per page.
    d->pageSize = std::max(1, rows);
}

// ---- opening ----

void TDataSet::Open()
{
    if (d->active)
        return;
    d->requireConnection();
    // keyIndex and requireIndex are called only for their effect, before anything is read.
    d->keyIndex();
    for (qsizetype i = 0; i < d->fields->size(); ++i) {
        const TFieldDef& field = d->fields->at(i);
        if (field.role == TFieldRole::Lookup && !field.lookupSql.isEmpty())
            d->fields->requireIndex(field.keyField, Name());
    }
    d->lookups.clear();
    d->masterValue = d->currentMasterValue();
    d->shape = d->buildShape();
    // When reading fails, the partial rows and keys are dropped and active stays false, so the
    // dataset remains closed.
    try {
        d->readTableColumns();
        d->rows.clear();
        d->sparse = false;
        d->keys.clear();
        d->strays.clear();
        d->dbOffset = 0;
        d->fetchRows(d->fetchAll ? -1 : d->pageSize);
    } catch (...) {
        d->rows.clear();
        d->keys.clear();
        throw;
    }
    ++d->generation;
    d->active = true;
    d->state = TDataSetState::Browse;
    // The cursor goes to the first row, or to -1 when nothing was read. bof is true after opening;
    // eof is true only when there are no rows.
    d->cur = d->rows.isEmpty() ? -1 : 0;
    d->bof = true;
    d->eof = d->rows.isEmpty();
    emit opened();
    emit stateChanged(d->state);
    emit rowsReset();
    emit currentChanged(d->cur);
}

void TDataSet::Close()
{
    if (!d->active)
        return;
    d->active = false;
    d->state = TDataSetState::Inactive;
    d->rows.clear();
    d->sparse = false;
    d->keys.clear();
    d->strays.clear();
    d->buffer.clear();
    d->original.clear();
    d->dbOffset = 0;
    d->moreRows = false;
    d->cur = -1;
    d->bof = d->eof = true;
    ++d->generation;
    emit stateChanged(d->state);
    emit rowsReset();
    emit currentChanged(-1);
    emit closed();
}

bool TDataSet::Active() const
{
    return d->active;
}

void TDataSet::Refresh()
{
    if (!d->active)
        return;
    d->checkBrowseMode();
    d->lookups.clear();
    // Unless the store is sparse, at least as many rows as were read before are read again. For
    // example, after three pages of 50, dbOffset is 150 and 150 rows come back.
    if (d->sparse)
        d->reloadSparse();
    else
        d->reload(d->fetchAll ? -1 : std::max<qsizetype>(d->dbOffset, d->pageSize), true);
    emit lookupsChanged();
    emit dataChanged();
}

TDataSetState TDataSet::State() const
{
    return d->state;
}

void TDataSet::TPrivate::checkBrowseMode()
{
    // A new row of this dataset is saved before its details' new rows, which need its key.
    if (state == TDataSetState::Insert) {
        for (const QPointer<TDataSet>& detail : std::as_const(details)) {
            if (detail && detail->d->waitsForMasterKey()) {
                q->Post();
                break;
            }
        }
    }
    // Every detail is brought back to Browse, recursively, before this dataset is.
    for (const QPointer<TDataSet>& detail : std::as_const(details)) {
        if (detail)
            detail->d->checkBrowseMode();
    }
    if (!editing())
        return;
    // A new row nobody typed into is dropped when left, not saved with its defaults.
    if (state == TDataSetState::Insert && !touched)
        q->Cancel();
    else
        q->Post();
}

void TDataSet::TPrivate::reload(qsizetype atLeast, bool keepKey)
{
    TQueryShape newShape = buildShape();
    const QString key = keepKey && cur >= 0 && cur < rows.size() ? keyText(rows.at(cur)) : QString();
    const qsizetype oldCur = cur;
    checkBrowseMode();
    readFirstRows(std::move(newShape), atLeast);
    // The cursor keeps its index, clamped to the new row count, and then moves to the row with the
    // old key if one is found. For example, at row 7 with 5 rows read back, it stays at 4 unless
    // the key turns up.
    cur = rows.isEmpty() ? -1 : std::clamp<qsizetype>(oldCur, 0, rows.size() - 1);
    if (!keepKey)
        cur = rows.isEmpty() ? -1 : 0;
    if (!key.isEmpty()) {
        const qsizetype k = keyIndex();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).at(k).isNull() && rows.at(i).at(k).toString() == key) {
                cur = i;
                break;
            }
        }
    }
    bof = cur <= 0;
    eof = rows.isEmpty();
    emit q->rowsReset();
    emit q->currentChanged(cur);
}

void TDataSet::TPrivate::readFirstRows(TQueryShape newShape, qsizetype atLeast)
{
    // Every field that fetchRows changes is saved first, so a failed read puts back the old rows,
    // shape, master value, keys and offsets. generation moves on only when the read succeeds.
    const QVariant oldMasterValue = masterValue;
    const TQueryShape oldShape = shape;
    TRowStore oldRows;
    oldRows.swap(rows);
    const QSet<QString> oldKeys = keys;
    const qsizetype oldOffset = dbOffset;
    const bool oldMore = moreRows;
    const bool oldSparse = sparse;
    try {
        masterValue = currentMasterValue();
        shape = std::move(newShape);
        keys.clear();
        dbOffset = 0;
        sparse = false;
        fetchRows(atLeast == 0 ? pageSize : atLeast);
    } catch (...) {
        masterValue = oldMasterValue;
        shape = oldShape;
        rows.swap(oldRows);
        keys = oldKeys;
        dbOffset = oldOffset;
        moreRows = oldMore;
        sparse = oldSparse;
        throw;
    }
    ++generation;
}

qsizetype TDataSet::TPrivate::fetchRows(qsizetype count)
{
    // One row more than asked is requested, to learn whether more exist: a count of 50 asks for
    // 51, and a 51st row sets moreRows and is dropped. A count of -1 reads everything and leaves
    // moreRows false.
    const qsizetype limit = count < 0 ? -1 : count + 1;
    QList<QList<QVariant>> page;
    if (shape.walkField >= 0) {
        prepareWalk(shape);
        page = readWalk(shape, limit);
    } else {
        page = readRows(shape, dbOffset, limit);
    }
    moreRows = count >= 0 && page.size() > count;
    if (moreRows)
        page.removeLast();
    if (shape.walk && !page.isEmpty())
        walkPast(shape, page.last());
    // dbOffset counts every row read from the server, skipped duplicates included, so the next
    // page starts after them.
    dbOffset += page.size();
    const qsizetype k = keyIndex();
    qsizetype added = 0;
    for (QList<QVariant>& row : page) {
        // Rows with a null or empty key are always added. Skipped duplicates can make the returned
        // count smaller than the page.
        const QString key = row.at(k).isNull() ? QString() : row.at(k).toString();
        if (!key.isEmpty()) {
            if (keys.contains(key))
                continue; // already loaded: the rows moved since the earlier page
            keys.insert(key);
        }
        rows.append(std::move(row));
        ++added;
    }
    return added;
}

// ---- cursor ----

qsizetype TDataSet::RecordCount() const
{
    return d->rows.size();
}

bool TDataSet::CanFetchMore() const
{
    return d->active && d->moreRows && d->state != TDataSetState::Insert;
}

void TDataSet::FetchMore()
{
    if (!CanFetchMore())
        return;
    const qsizetype first = d->rows.size();
    if (d->fetchRows(d->pageSize) > 0)
        emit rowsAppended(first, d->rows.size() - 1);
}

void TDataSet::FetchAll()
{
    if (!CanFetchMore())
        return;
    const qsizetype first = d->rows.size();
    if (d->fetchRows(-1) > 0)
        emit rowsAppended(first, d->rows.size() - 1);
}

bool TDataSet::IsEmpty() const
{
    return d->rows.isEmpty();
}

qsizetype TDataSet::RecNo() const
{
    return d->cur;
}

void TDataSet::TPrivate::readToEnd()
{
    if (!q->CanFetchMore())
        return;
    const qsizetype first = rows.size();
    // When jumpToEnd reports false, the remaining rows are read with FetchAll.
    if (jumpToEnd())
        emit q->rowsAppended(first, rows.size() - 1);
    else
        q->FetchAll();
}

void TDataSet::TPrivate::setCursor(qsizetype row)
{
    if (rows.isEmpty())
        return;
    // The target is clamped to the loaded rows: 10 with 4 rows becomes 3. It is clamped again
    // after checkBrowseMode, because posting or cancelling may change the row count.
    row = std::clamp<qsizetype>(row, 0, rows.size() - 1);
    if (row == cur)
        return;
    checkBrowseMode();
    row = std::clamp<qsizetype>(row, 0, rows.size() - 1);
    ensureRow(row);
    cur = row;
    emit q->currentChanged(cur);
}

void TDataSet::SetRecNo(qsizetype row)
{
    if (!d->active)
        return;
    d->setCursor(row);
    // SetRecNo clears both bof and eof, even on the first or last row.
    d->bof = d->eof = false;
}

void TDataSet::First()
{
    if (!d->active)
        return;
    d->setCursor(0);
    d->bof = true;
    d->eof = d->rows.isEmpty();
}

void TDataSet::Next()
{
    if (!d->active)
        return;
    // At the last loaded row, Next first settles any edits and fetches another page. If no row
    // arrives, the cursor stays where it is and eof becomes true.
    if (d->cur + 1 >= d->rows.size() && CanFetchMore()) {
        d->checkBrowseMode();
        FetchMore();
    }
    if (d->cur + 1 < d->rows.size()) {
        d->setCursor(d->cur + 1);
        d->bof = false;
    } else {
        d->checkBrowseMode();
        d->eof = true;
    }
}

void TDataSet::Prior()
{
    if (!d->active)
        return;
    if (d->cur > 0) {
        d->setCursor(d->cur - 1);
        d->eof = false;
    } else {
        d->checkBrowseMode();
        d->bof = true;
    }
}

void TDataSet::Last()
{
    if (!d->active)
        return;
    d->checkBrowseMode();
    // Last reads every remaining row first. On an empty dataset setCursor does nothing, and bof
    // and eof both end up true.
    d->readToEnd();
    d->setCursor(d->rows.size() - 1);
    d->eof = true;
    d->bof = d->rows.isEmpty();
}

bool TDataSet::Eof() const
{
    return !d->active || d->eof;
}

bool TDataSet::Bof() const
{
    return !d->active || d->bof;
}
