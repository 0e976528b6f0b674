/*
 * A Qt table model over a shared result set that shows rows in a sorted order, optionally gathered
 * into groups that can be opened and closed, each with a header row and a footer row of sums.
 * m_order holds the source row indexes in sorted order. rebuildGroups forms the groups from it by
 * the group column's key, and rebuildShownRows flattens these into m_shown, the rows a view sees,
 * each pointing at its group, its source row or both. Column totals are computed once per result,
 * while group sums are rebuilt with the groups. Any change to order or grouping rebuilds the
 * groups before the shown rows, inside a model reset or layout change.
 */
#include "reports/browser/TReportResultModel.h"

#include "common/CommonUtils.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QFont>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QColor kHighlight(150, 232, 187);
const QColor kGroupBack(0xEE, 0xE8, 0xDC);

// Built once: Polish alphabet, case ignored, and digits compared as numbers, so "a2" sorts before
// "a10".
const QCollator& PolishCollator()
{
    static const QCollator collator = [] {
        QCollator c {QLocale(QLocale::Polish, QLocale::Poland)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

// Bool counts as a number, so true and false sort as 1 and 0 beside other numbers.
bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

int CompareReportValues(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    // Null sorts first: a null against a value gives 0 - 1 = -1, and two nulls give 0.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    if (IsNumber(a) && IsNumber(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Strings are kept out of QVariant::compare so that they go to the collator. Values of one
    // other type that compare as unordered, and values of different types, also fall through to
    // comparing their texts.
    if (a.typeId() == b.typeId() && a.typeId() != QMetaType::QString) {
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    return PolishCollator().compare(a.toString(), b.toString());
}

// The model starts with an empty result set, so m_result is never null.
TReportResultModel::TReportResultModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_result(std::make_shared<TResultSet>())
{ }

void TReportResultModel::setResult(TResultSet result, bool addSums)
{
    beginResetModel();
    m_result = std::make_shared<TResultSet>(std::move(result));
    m_columns = ReportColumnsOf(m_result->columns, addSums);
    // The new order starts as 0, 1, …, n-1, that is, the rows as the server returned them.
    m_order.resize(m_result->rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // Grouping and highlights belong to the old columns and are dropped.
    m_groupColumn = -1;
    m_groups.clear();
    m_highlighted.clear();
    computeSums();
    rebuildShownRows();
    endResetModel();
}

void TReportResultModel::clear()
{
    setResult({}, false);
}

void TReportResultModel::computeSums()
{
    // One sum per column. Columns of kind None stay untouched, and their Text is empty.
    m_totals = QList<TReportSum>(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const TSumKind kind = m_columns.at(c).sum;
        if (kind == TSumKind::None)
            continue;
        for (const QList<QVariant>& row : std::as_const(m_result->rows))
            m_totals[c].Add(kind, row.value(c));
    }
}

int TReportResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int TReportResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TReportResultModel::displayText(int sourceRow, int column) const
{
    // The same DisplayText as the export, so grid and files show a cell alike.
    return TExportTable::DisplayText(m_columns.at(column).view, m_result->rows.at(sourceRow).value(column));
}

QString TReportResultModel::groupHeaderText(const TGroup& group) const
{
    const TReportColumn& column = m_columns.at(m_groupColumn);
    const int count = int(group.rows.size());
    // The header reads "caption: value (count noun)", with the noun picked by NounForCount; a null
    // key shows "<brak>".
    const QString value = group.key.isNull() ? u"<brak>"_s : TExportTable::DisplayText(column.view, group.key);
    return u"%1: %2 (%3 %4)"_s.arg(column.view.caption, value)
        .arg(count)
        .arg(CommonUtils::NounForCount(count, u"wiersz"_s));
}

QVariant TReportResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const TShownRow& shown = m_shown.at(index.row());
    const int column = index.column();
    // The row kind is given for every row, group rows included, so that views can tell the rows
    // apart.
    if (role == RowKindRole)
        return int(shown.kind);
    switch (shown.kind) {
    case RowKind::GroupHeader:
        // The group header's text stands in the first column only.
        if (role == Qt::DisplayRole && column == 0)
            return groupHeaderText(m_groups.at(shown.group));
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole)
            return QBrush(kGroupBack);
        return {};
    case RowKind::GroupFooter:
        if (role == Qt::DisplayRole) {
            const TSumKind kind = m_columns.at(column).sum;
            // Money columns sum in the footer under the grid only.
            if (kind == TSumKind::Integer || kind == TSumKind::Float)
                return m_groups.at(shown.group).sums.value(column).Text(kind);
            return {};
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::FontRole) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        if (role == Qt::BackgroundRole)
            return QBrush(kGroupBack);
        return {};
    case RowKind::Data:
        break;
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(shown.source, column);
    case Qt::EditRole:
        // EditRole gives the native value, for example for sorting or copying numbers as numbers.
        return m_result->rows.at(shown.source).value(column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            (m_columns.at(column).view.isRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (m_highlighted.contains(column))
            return QBrush(kHighlight);
        return {};
    default:
        return {};
    }
}

QVariant TReportResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).view.caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (m_columns.at(section).view.isRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole && m_highlighted.contains(section))
        return QBrush(kHighlight);
    return {};
}

void TReportResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    emit layoutAboutToBeChanged();
    const QList<QList<QVariant>>& rows = m_result->rows;
    // A stable sort keeps equal keys in their previous order, so sorting by one column and then
    // another leaves the first as the inner order. Descending turns the comparison round, so nulls
    // come last.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = CompareReportValues(rows.at(a).value(column), rows.at(b).value(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The groups are rebuilt because the rows inside them follow m_order.
    rebuildGroups();
    rebuildShownRows();
    // Persistent indexes would point at moved rows: the views keep none that matter.
    emit layoutChanged();
}

QString TReportResultModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // value() gives an empty sum for a column without a total.
    return m_totals.value(column).Text(m_columns.at(column).sum);
}

void TReportResultModel::setGroupColumn(int column)
{
    // A column past the end, or any negative one, means no grouping (-1).
    if (column >= m_columns.size())
        column = -1;
    beginResetModel();
    m_groupColumn = std::max(column, -1);
    // Clearing first leaves no open groups to remember, so a new grouping starts with every group
    // closed.
    m_groups.clear();
    rebuildGroups();
    rebuildShownRows();
    endResetModel();
}

void TReportResultModel::rebuildGroups()
{
    if (m_groupColumn < 0) {
        m_groups.clear();
        return;
    }
    // The keys of open groups are remembered, so that a re-sort keeps the same groups open.
    QList<QVariant> expandedKeys;
    for (const TGroup& group : std::as_const(m_groups))
        if (group.expanded)
            expandedKeys.append(group.key);

    const QList<QList<QVariant>>& rows = m_result->rows;
    // The groups in the order of their keys; inside a group the sorted order.
    QList<int> byKey = m_order;
    // Example: order [2,0,1] with keys B, A, B gives [0,2,1], so group A holds [0] and group B
    // holds [2,1], in the sorted order.
    std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        return CompareReportValues(rows.at(a).value(m_groupColumn), rows.at(b).value(m_groupColumn)) < 0;
    });
    m_groups.clear();
    for (int r : std::as_const(byKey)) {
        const QVariant& key = rows.at(r).value(m_groupColumn);
        // Keys that compare equal share a group, so 1 and 1.0 are one group.
        if (m_groups.isEmpty() || CompareReportValues(m_groups.last().key, key) != 0) {
            TGroup group;
            group.key = key;
            group.sums = QList<TReportSum>(m_columns.size());
            group.expanded = std::any_of(expandedKeys.cbegin(), expandedKeys.cend(),
                [&](const QVariant& k) { return CompareReportValues(k, key) == 0; });
            m_groups.append(group);
        }
        TGroup& group = m_groups.last();
        group.rows.append(r);
        for (int c = 0; c < m_columns.size(); ++c)
            group.sums[c].Add(m_columns.at(c).sum, rows.at(r).value(c));
    }
}

void TReportResultModel::rebuildShownRows()
{
    m_shown.clear();
    if (m_groupColumn < 0) {
        m_shown.reserve(m_order.size());
        for (int r : std::as_const(m_order))
            m_shown.append({RowKind::Data, -1, r});
        return;
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        const TGroup& group = m_groups.at(g);
        m_shown.append({RowKind::GroupHeader, g, -1});
        // A closed group shows only its header; its footer appears only when it is open.
        if (!group.expanded)
            continue;
        for (int r : group.rows)
            m_shown.append({RowKind::Data, g, r});
        m_shown.append({RowKind::GroupFooter, g, -1});
    }
}

TReportResultModel::RowKind TReportResultModel::rowKind(int row) const
{
    // Outside the shown rows the answer is Data. sourceRow gives -1 there and for group header and
    // footer rows.
    return row >= 0 && row < m_shown.size() ? m_shown.at(row).kind : RowKind::Data;
}

int TReportResultModel::groupOf(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row).group : -1;
}

int TReportResultModel::sourceRow(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown.at(row).source : -1;
}

void TReportResultModel::setGroupExpanded(int group, bool expanded)
{
    // Nothing changes, so there is no reset.
    if (group < 0 || group >= m_groups.size() || m_groups.at(group).expanded == expanded)
        return;
    beginResetModel();
    m_groups[group].expanded = expanded;
    rebuildShownRows();
    endResetModel();
}

bool TReportResultModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < m_groups.size() && m_groups.at(group).expanded;
}

void TReportResultModel::setAllGroupsExpanded(bool expanded)
{
    beginResetModel();
    for (TGroup& group : m_groups)
        group.expanded = expanded;
    rebuildShownRows();
    endResetModel();
}

QList<int> TReportResultModel::dataOrder() const
{
    // Rows of closed groups are included, so export, print and charts take every row.
    if (m_groupColumn < 0)
        return m_order;
    QList<int> order;
    order.reserve(m_order.size());
    for (const TGroup& group : m_groups)
        order.append(group.rows);
    return order;
}

void TReportResultModel::toggleHighlight(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // remove returns false when the column was not highlighted; it is then added, so each call
    // switches the highlight.
    if (!m_highlighted.remove(column))
        m_highlighted.insert(column);
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Only the background of that column's cells changes, so only that role is reported.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0, column), index(int(m_shown.size()) - 1, column), {Qt::BackgroundRole});
}

QList<int> TReportResultModel::highlightedColumns() const
{
    QList<int> columns(m_highlighted.cbegin(), m_highlighted.cend());
    std::sort(columns.begin(), columns.end());
    return columns;
}

void TReportResultModel::clearHighlights()
{
    // The columns are copied first because toggleHighlight changes m_highlighted.
    const QList<int> columns = highlightedColumns();
    for (int column : columns)
        toggleHighlight(column);
}
