/*
 * Shows a borrowed dataset as a checklist table. reload copies each row's first field, read as an
 * integer identifier, into m_ids and every field's display text into m_texts, so views read only
 * these caches. Column 0 carries the check state and column c > 0 shows field c - 1. Ticks live in
 * m_ticked and are keyed by identifier rather than by row, so a reload triggered by the dataset's
 * rowsReset or closed signal leaves them untouched. Each tick change emits dataChanged, then
 * ticksChanged.
 */
#include "grid/TMultiSelModel.h"

#include "database/dataset/TDataSet.h"

#include <QColor>

#include <utility>

using namespace Qt::StringLiterals;

TMultiSelModel::TMultiSelModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void TMultiSelModel::setDataSet(TDataSet* dataSet)
{
    // Connections to the previous dataset are cut first, so its resets no longer reload this model
    // once it is replaced or unbound.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    // The old dataset's identifiers mean nothing for the new one, so ticks are dropped here;
    // reload alone would keep them.
    m_ticked.clear();
    if (dataSet) {
        m_connections.append(connect(dataSet, &TDataSet::rowsReset, this, &TMultiSelModel::reload));
        m_connections.append(connect(dataSet, &TDataSet::closed, this, &TMultiSelModel::reload));
    }
    reload();
    emit ticksChanged();
}

void TMultiSelModel::reload()
{
    beginResetModel();
    m_ids.clear();
    m_texts.clear();
    // An unbound or inactive dataset leaves the model empty while m_ticked stays, so identifiers
    // held again at a later reload show as ticked once more.
    if (m_dataSet && m_dataSet->Active()) {
        m_dataSet->FetchAll();
        const TFieldList& fields = m_dataSet->Fields();
        for (qsizetype r = 0; r < m_dataSet->RecordCount(); ++r) {
            // Field 0 is narrowed to 32 bits as the identifier; rows with the same identifier
            // share one tick.
            m_ids.append(qint32(m_dataSet->ValueAt(r, qsizetype(0)).toLongLong()));
            QList<QString> texts;
            texts.reserve(fields.size());
            for (const TFieldDef& f : fields.all())
                texts.append(m_dataSet->DisplayText(r, f.name));
            // m_texts stays index-aligned with m_ids, one list of texts per row.
            m_texts.append(texts);
        }
    }
    endResetModel();
}

int TMultiSelModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

int TMultiSelModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    // One tick column sits before the fields, so 3 fields give 4 columns.
    return 1 + int(m_dataSet->Fields().size());
}

QVariant TMultiSelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const bool ticked = isTicked(index.row());
    if (role == Qt::BackgroundRole)
        return ticked ? QVariant(QColor(255, 165, 0)) : QVariant();
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return ticked ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_texts.at(index.row()).value(index.column() - 1);
    if (role == Qt::TextAlignmentRole && m_dataSet)
        return (m_dataSet->Fields().at(index.column() - 1).alignment | Qt::AlignVCenter).toInt();
    return {};
}

QVariant TMultiSelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_dataSet)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == 0 ? u"Zaznacz"_s : m_dataSet->Fields().at(section - 1).caption();
    if (role == Qt::TextAlignmentRole && section == 0)
        return int(Qt::AlignCenter);
    return {};
}

bool TMultiSelModel::isTicked(int row) const
{
    // Rows outside the held range count as unticked, not as errors.
    return row >= 0 && row < m_ids.size() && m_ticked.contains(m_ids.at(row));
}

void TMultiSelModel::setTicked(int row, bool ticked)
{
    // Asking for the state a row already has does nothing and emits no signal.
    if (row < 0 || row >= m_ids.size() || isTicked(row) == ticked)
        return;
    if (ticked)
        m_ticked.insert(m_ids.at(row));
    else
        m_ticked.remove(m_ids.at(row));
    // The whole row is repainted because the background role spans every column.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit ticksChanged();
}

void TMultiSelModel::setAllTicked(bool ticked)
{
    // Ticking all keeps only identifiers held now; ticks of identifiers not held are lost.
    if (ticked)
        m_ticked = QSet<qint32>(m_ids.cbegin(), m_ids.cend());
    else
        m_ticked.clear();
    // An empty model would give invalid indexes, so dataChanged is skipped, but ticksChanged is
    // still emitted.
    if (!m_ids.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit ticksChanged();
}

int TMultiSelModel::tickedCount() const
{
    int n = 0;
    // Counting walks m_ids, so ticked identifiers no longer held are ignored and each duplicate
    // row counts.
    for (qint32 id : m_ids)
        n += m_ticked.contains(id) ? 1 : 0;
    return n;
}

TIntArr TMultiSelModel::Collect() const
{
    TIntArr out;
    for (qint32 id : m_ids)
        if (m_ticked.contains(id))
            out.Add(id);
    return out;
}

void TMultiSelModel::Tick(const TIntArr& ids)
{
    for (qint32 id : ids.a) {
        // indexOf finds only the first row with the identifier; an already ticked row makes
        // setTicked a no-op.
        const qsizetype row = m_ids.indexOf(id);
        if (row >= 0)
            setTicked(int(row), true);
    }
}

bool TMultiSelModel::isTextColumn(int column) const
{
    // Column 0 and columns past the last field are never text columns.
    if (!m_dataSet || column < 1 || column > m_dataSet->Fields().size())
        return false;
    const TFieldKind kind = m_dataSet->Fields().at(column - 1).kind;
    return kind == TFieldKind::Text || kind == TFieldKind::FixedChar;
}
