/*
 * Presents a borrowed TDataSet as a flat Qt table model. It keeps a list of columns, each mapped
 * to a dataset field index, and a cached copy of the dataset's loaded row count. The dataset
 * signals wired in connectDataSet drive the on* handlers. Each handler compares the cached count
 * with the dataset's and announces a precise insert, removal or data change, or falls back to a
 * full reset when the counts have drifted apart. data and setData read and write straight through
 * the dataset. Column options live in a hash keyed by lower-case field name that neither
 * setDataSet nor reload clears.
 */
#include "grid/TDataSetModel.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"

using namespace Qt::StringLiterals;

TDataSetModel::TDataSetModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

TDataSetModel::~TDataSetModel() = default;

// Old connections are cut inside the reset, so the previous dataset's signals can no longer reach
// the handlers. The current row comes from RecNo only for an active dataset, else -1. Unlike
// onReset, this emits no currentRowChanged.
void TDataSetModel::setDataSet(TDataSet* dataSet, const QStringList& fields)
{
    // The guard sets m_notifying for the whole method and restores the previous value on return.
    // Nested guards, such as onRowsAppended falling back to onReset, therefore leave the flag true
    // until the outermost one ends.
    const TNotifying notifying(m_notifying);
    beginResetModel();
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    m_chosenFields = fields;
    connectDataSet();
    computeColumns();
    m_rowCount = int(dataSetRows());
    m_currentRow = m_dataSet && m_dataSet->Active() ? int(m_dataSet->RecNo()) : -1;
    endResetModel();
}

void TDataSetModel::setFields(const QStringList& fields)
{
    // Names the dataset lacks are skipped by computeColumns rather than shown as empty columns.
    m_chosenFields = fields;
    reload();
}

void TDataSetModel::reload()
{
    // The same full rebuild that the dataset's own reset signals trigger.
    onReset();
}

void TDataSetModel::connectDataSet()
{
    if (!m_dataSet)
        return;
    TDataSet* ds = m_dataSet;
    // Every connection is recorded so that setDataSet can disconnect exactly these. Destruction of
    // the dataset also lands in onReset, where the guarded pointer lets the rebuild see that the
    // dataset is gone.
    m_connections << connect(ds, &TDataSet::opened, this, &TDataSetModel::onReset)
                  << connect(ds, &TDataSet::closed, this, &TDataSetModel::onReset)
                  << connect(ds, &TDataSet::rowsReset, this, &TDataSetModel::onReset)
                  << connect(ds, &TDataSet::rowsAppended, this, &TDataSetModel::onRowsAppended)
                  << connect(ds, &TDataSet::rowChanged, this, &TDataSetModel::onRowChanged)
                  << connect(ds, &TDataSet::rowRemoved, this, &TDataSetModel::onRowRemoved)
                  << connect(ds, &TDataSet::currentChanged, this, &TDataSetModel::onCurrentChanged)
                  << connect(ds, &TDataSet::stateChanged, this, &TDataSetModel::onStateChanged)
                  << connect(ds, &TDataSet::lookupsChanged, this, &TDataSetModel::onLookupsChanged)
                  << connect(ds, &QObject::destroyed, this, &TDataSetModel::onReset);
}

// m_columns and m_fieldIndex are rebuilt together and stay parallel. Example: with fields [Id
// hidden, Name, Date] and no chosen list, the columns are Name, Date with indexes [1, 2]. With the
// chosen list [Date, Missing, Id], they are Date, Id with indexes [2, 0].
void TDataSetModel::computeColumns()
{
    m_columns.clear();
    m_fieldIndex.clear();
    if (!m_dataSet)
        return;
    const TFieldList& fields = m_dataSet->Fields();
    if (m_chosenFields.isEmpty()) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).visible) {
                // The name is taken from the field definition, so a column carries the dataset's
                // own spelling.
                m_columns << fields.at(i).name;
                m_fieldIndex << int(i);
            }
        }
        return;
    }
    for (const QString& name : std::as_const(m_chosenFields)) {
        const qsizetype i = fields.indexOf(name);
        if (i >= 0) {
            m_columns << fields.at(i).name;
            m_fieldIndex << int(i);
        }
    }
}

qsizetype TDataSetModel::dataSetRows() const
{
    // An absent or inactive dataset counts as zero rows, which every handler compares against
    // m_rowCount.
    return m_dataSet && m_dataSet->Active() ? m_dataSet->RecordCount() : 0;
}

// ---- dataset signals ------------------------------------------------------

void TDataSetModel::onReset()
{
    // This is the fallback of every handler that cannot reconcile the counts. It also emits
    // currentRowChanged after the reset, even when the row number is unchanged.
    const TNotifying notifying(m_notifying);
    beginResetModel();
    computeColumns();
    m_rowCount = int(dataSetRows());
    m_currentRow = m_dataSet && m_dataSet->Active() ? int(m_dataSet->RecNo()) : -1;
    endResetModel();
    emit currentRowChanged(m_currentRow);
}

void TDataSetModel::onRowsAppended(qsizetype first, qsizetype last)
{
    // Only the counts matter. The announced range runs from the cached count to the dataset's new
    // count.
    Q_UNUSED(last);
    const int rows = int(dataSetRows());
    if (rows == m_rowCount)
        return;
    // Rows only ever grow at the end; anything else means we lost track.
    if (rows < m_rowCount || first > m_rowCount) {
        onReset();
        return;
    }
    const TNotifying notifying(m_notifying);
    beginInsertRows({}, m_rowCount, rows - 1);
    m_rowCount = rows;
    endInsertRows();
}

void TDataSetModel::onRowChanged(qsizetype row)
{
    const int rows = int(dataSetRows());
    // A change that came with growth is announced as an append before the change notice; a shrink
    // has no single position to remove, so it resets.
    if (rows > m_rowCount) {
        onRowsAppended(m_rowCount, rows - 1);
    } else if (rows < m_rowCount) {
        onReset();
        return;
    }
    if (row >= 0 && row < m_rowCount)
        emitRowChanged(int(row));
}

void TDataSetModel::onRowRemoved(qsizetype row)
{
    const int rows = int(dataSetRows());
    // Only a drop of exactly one row at a valid position is announced as a removal. Example: with
    // 10 cached rows and row 3, a dataset at 9 removes row 3, while a dataset at 8 resets.
    if (rows != m_rowCount - 1 || row < 0 || row >= m_rowCount) {
        onReset();
        return;
    }
    const TNotifying notifying(m_notifying);
    // The dataset has dropped the row already; until the removal is announced
    // the rows below it still answer for their old positions.
    m_removedRow = int(row);
    beginRemoveRows({}, int(row), int(row));
    // Cleared before the count update, because from here on model rows match dataset rows again.
    m_removedRow = -1;
    m_rowCount = rows;
    // The cursor is clamped to the new last row; an emptied table gives -1.
    if (m_currentRow >= m_rowCount)
        m_currentRow = m_rowCount - 1;
    endRemoveRows();
}

void TDataSetModel::onCurrentChanged(qsizetype row)
{
    const int old = m_currentRow;
    m_currentRow = int(row);
    // Both headers repaint because the row marker moves. emitHeaderRow ignores -1 and out-of-range
    // rows.
    emitHeaderRow(old);
    emitHeaderRow(m_currentRow);
    emit currentRowChanged(m_currentRow);
}

void TDataSetModel::onStateChanged()
{
    if (!m_dataSet)
        return;
    // Cancel puts the saved values back; Post re-reads calculated ones.
    if (int(dataSetRows()) != m_rowCount) {
        onRowChanged(m_dataSet->RecNo());
        return;
    }
    if (m_currentRow >= 0 && m_currentRow < m_rowCount)
        emitRowChanged(m_currentRow);
    // The header marker depends on the dataset state, so it repaints even when the row values did
    // not change.
    emitHeaderRow(m_currentRow);
}

void TDataSetModel::onLookupsChanged()
{
    // A lookup change can alter any cell, so the whole table is announced.
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

void TDataSetModel::emitRowChanged(int row)
{
    // Also guards against -1 from a cleared cursor and against having no columns, where index(row,
    // -1) would be invalid.
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void TDataSetModel::emitColumnChanged(const QString& field)
{
    // Nothing is emitted when the option names a field without a column, or when there are no
    // rows.
    const int column = columnOf(field);
    if (m_rowCount > 0 && column >= 0)
        emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

void TDataSetModel::emitHeaderRow(int row)
{
    if (row >= 0 && row < m_rowCount)
        emit headerDataChanged(Qt::Vertical, row, row);
}

// ---- column options -------------------------------------------------------

int TDataSetModel::columnOf(const QString& field) const
{
    // Case-insensitive and first match wins, so "name" finds a column "Name".
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : QString();
}

const TFieldDef* TDataSetModel::fieldDefAt(int column) const
{
    // The stored index is checked against the current field count as well, because the fields may
    // have changed since computeColumns ran.
    if (!m_dataSet || column < 0 || column >= m_fieldIndex.size())
        return nullptr;
    const qsizetype i = m_fieldIndex.at(column);
    return i < m_dataSet->Fields().size() ? &m_dataSet->Fields().at(i) : nullptr;
}

TDataSetModel::ColumnOptions TDataSetModel::options(const QString& field) const
{
    // An unknown field yields default options without adding an entry.
    return m_options.value(field.toLower());
}

TDataSetModel::ColumnOptions& TDataSetModel::optionsFor(const QString& field)
{
    // Inserts a default entry on first use. The lower-casing makes the option calls ignore case,
    // as columnOf does.
    return m_options[field.toLower()];
}

void TDataSetModel::setColumnEditable(const QString& field, bool editable)
{
    optionsFor(field).editable = editable ? 1 : 0;
    emitColumnChanged(field);
}

bool TDataSetModel::isColumnEditable(const QString& field) const
{
    // Precedence: inactive or unfocusable always blocks, then an explicit override (editable 0 or
    // 1), and only at -1 the field definition decides.
    const ColumnOptions opt = options(field);
    if (opt.inactive || !opt.focusable)
        return false;
    if (opt.editable >= 0)
        return opt.editable == 1;
    const int column = columnOf(field);
    const TFieldDef* def = fieldDefAt(column);
    if (!def)
        return false;
    return def->isEditable() || (def->role == TFieldRole::Lookup && !def->readOnly);
}

void TDataSetModel::setColumnFocusable(const QString& field, bool focusable)
{
    optionsFor(field).focusable = focusable;
    emitColumnChanged(field);
}

bool TDataSetModel::isColumnFocusable(const QString& field) const
{
    const ColumnOptions opt = options(field);
    return opt.focusable && !opt.inactive;
}

void TDataSetModel::setColumnInactive(const QString& field, bool inactive)
{
    optionsFor(field).inactive = inactive;
    emitColumnChanged(field);
}

bool TDataSetModel::isColumnInactive(const QString& field) const
{
    return options(field).inactive;
}

void TDataSetModel::setColumnMasked(const QString& field, bool masked)
{
    optionsFor(field).masked = masked;
    emitColumnChanged(field);
}

void TDataSetModel::setHeaderAlignment(const QString& field, Qt::Alignment alignment)
{
    optionsFor(field).headerAlignment = alignment;
    const int column = columnOf(field);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment TDataSetModel::CellAlignment(const TFieldDef& field)
{
    // The field's own horizontal bits win and its vertical bits are dropped. AlignRight|AlignTop
    // gives AlignRight; data() adds AlignVCenter.
    if (field.alignment & Qt::AlignHorizontal_Mask)
        return field.alignment & Qt::AlignHorizontal_Mask;
    switch (field.kind) {
    case TFieldKind::Int64:
    case TFieldKind::Integer:
    case TFieldKind::Float:
        return Qt::AlignRight;
    case TFieldKind::Boolean:
        return Qt::AlignHCenter;
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
    case TFieldKind::Date:
    case TFieldKind::Time:
        break;
    }
    return Qt::AlignLeft;
}

// ---- model interface ------------------------------------------------------

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    // An index from before a reset can fail this check, which yields an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_dataSet)
        return {};
    const TFieldDef* def = fieldDefAt(index.column());
    if (!def)
        return {};
    int row = index.row();
    // Inside a removal announcement, model rows past the removed one sit one below their dataset
    // row.
    if (m_removedRow >= 0 && row >= m_removedRow) {
        if (row == m_removedRow)
            return {};
        --row;
    }
    const QString& field = m_columns.at(index.column());
    const bool isBool = def->kind == TFieldKind::Boolean;
    const auto rawValue = [&] {
        // While editing or inserting, the cursor's row reads the edit buffer, so unposted changes
        // show in the grid.
        const bool editing = m_dataSet->State() == TDataSetState::Edit || m_dataSet->State() == TDataSetState::Insert;
        if (editing && row == m_dataSet->RecNo())
            return m_dataSet->Value(field); // the edit buffer
        return m_dataSet->ValueAt(row, m_fieldIndex.at(index.column()));
    };
    try {
        switch (role) {
        case Qt::DisplayRole: {
            // Booleans show no text; their value reaches the view as a check state instead.
            if (isBool)
                return {};
            const QString text = m_dataSet->DisplayText(row, field);
            // One asterisk per character, so "abc" shows as "***" and only the length is revealed.
            return options(field).masked ? QString(text.size(), u'*') : text;
        }
        case Qt::EditRole: {
            if (def->role == TFieldRole::Lookup)
                return m_dataSet->DisplayText(row, field);
            return rawValue();
        }
        case Qt::CheckStateRole:
            if (!isBool)
                return {};
            return rawValue().toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(CellAlignment(*def) | Qt::AlignVCenter);
        case FieldNameRole:
            return field;
        case InactiveRole:
            return options(field).inactive;
        case FieldKindRole:
            return int(def->kind);
        default:
            return {};
        }
    } catch (const TError&) {
        // A row that went away while the view painted: show nothing.
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole || section < 0 || section >= m_rowCount)
            return {};
        // Only the cursor's row carries a marker. The other rows get an empty string.
        if (section != m_currentRow || !m_dataSet)
            return QString();
        switch (m_dataSet->State()) {
        case TDataSetState::Insert:
            return u"*"_s;
        case TDataSetState::Edit:
            return u"I"_s;
        case TDataSetState::Browse:
        case TDataSetState::Inactive:
            break;
        }
        return u"►"_s;
    }
    const TFieldDef* def = fieldDefAt(section);
    if (!def)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return def->caption();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(options(def->name).headerAlignment);
    case FieldNameRole:
        return def->name;
    default:
        return {};
    }
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const QString field = fieldAt(index.column());
    // An unfocusable column is neither enabled nor selectable, so clicks pass it by.
    if (!isColumnFocusable(field))
        return Qt::ItemNeverHasChildren;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!m_dataSet || m_dataSet->ReadOnly() || !isColumnEditable(field))
        return f;
    const TFieldDef* def = fieldDefAt(index.column());
    // Editable Booleans are toggled through the check box, not through an editor.
    if (def && def->kind == TFieldKind::Boolean)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_dataSet || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // The same flags the view sees gate the write, so read-only datasets and locked columns refuse
    // it here as well.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant newValue = value;
    if (role == Qt::CheckStateRole)
        newValue = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    const QString field = fieldAt(index.column());
    try {
        // The cursor moves first. Edit is started only from Browse, so a row being inserted stays
        // in Insert state.
        if (m_dataSet->RecNo() != index.row())
            m_dataSet->SetRecNo(index.row());
        if (m_dataSet->State() == TDataSetState::Browse)
            m_dataSet->Edit();
        m_dataSet->SetValue(field, newValue);
    } catch (const TAbort&) {
        return false;
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
        emit editRefused(e.message());
        return false;
    }
    // Calculated fields of the row may follow the new value.
    emitRowChanged(int(m_dataSet->RecNo()));
    return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // A listener of our own change notices may ask; rows arrive after it.
    if (parent.isValid() || !m_dataSet || !m_dataSet->Active() || m_notifying)
        return false;
    return m_dataSet->CanFetchMore();
}

void TDataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        m_dataSet->FetchMore();
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
    // The dataset announces the new rows; catch up if it did not.
    if (int(dataSetRows()) > m_rowCount)
        onRowsAppended(m_rowCount, dataSetRows() - 1);
}

void TDataSetModel::sort(int column, Qt::SortOrder order)
{
    const QString field = fieldAt(column);
    // An out-of-range column gives an empty field name, and the request is ignored.
    if (!m_dataSet || field.isEmpty())
        return;
    try {
        // The Boolean in the sort key is true for descending order.
        m_dataSet->setSort({TSortKey {field, order == Qt::DescendingOrder}});
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}
