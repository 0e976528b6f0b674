#pragma once

#include "database/TResultSet.h"
#include "reports/browser/TReportColumns.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <memory>

/// The report browser's table over one fetched result. It keeps the rows
/// once and shows them through an order of row numbers, so sorting and
/// grouping move numbers, never values, and a result of a hundred thousand
/// rows costs the views only the rows they paint. Sums are computed once per
/// result (and once per grouping).
///
/// With a group column the rows are shown by group: a header row per group
/// ("Pracownik: Kowalski Jan (3 wiersze)"), and while the group is expanded
/// its rows and a footer row with the group's sums. Groups start collapsed.
class TReportResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class RowKind
    {
        Data,
        GroupHeader,
        GroupFooter,
    };
    static constexpr int RowKindRole = Qt::UserRole + 1;

    explicit TReportResultModel(QObject* parent = nullptr);

    /// Shows a new result; the order, grouping and highlights start afresh.
    void setResult(TResultSet result, bool addSums);
    void clear();
    const TResultSet& result() const { return *m_result; }
    const QList<TReportColumn>& columns() const { return m_columns; }
    bool isEmpty() const { return m_result->rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// Stable: rows with equal values keep their previous order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// The footer under a column: its sum over all rows, "" without one.
    QString footerText(int column) const;

    // ---- grouping ----
    /// -1 removes the grouping.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    int groupCount() const { return int(m_groups.size()); }
    RowKind rowKind(int row) const;
    /// The group a header or footer row belongs to; -1 for a data row without grouping.
    int groupOf(int row) const;
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    void setAllGroupsExpanded(bool expanded);

    /// The result row shown in a table row; -1 for a group row.
    int sourceRow(int row) const;
    /// Every result row in the shown order (groups expanded), for copies,
    /// exports, prints and the chart.
    QList<int> dataOrder() const;
    /// A cell as the grid shows it.
    QString displayText(int sourceRow, int column) const;

    // ---- columns chosen for a chart ----
    void toggleHighlight(int column);
    bool isHighlighted(int column) const { return m_highlighted.contains(column); }
    /// The highlighted columns from left to right.
    QList<int> highlightedColumns() const;
    void clearHighlights();

private:
    struct TGroup
    {
        QVariant key;
        QList<int> rows; ///< result rows in the shown order
        QList<TReportSum> sums; ///< per column
        bool expanded = false;
    };
    struct TShownRow
    {
        RowKind kind = RowKind::Data;
        int group = -1;
        int source = -1;
    };

    void computeSums();
    void rebuildGroups();
    void rebuildShownRows();
    QString groupHeaderText(const TGroup& group) const;

    std::shared_ptr<TResultSet> m_result;
    QList<TReportColumn> m_columns;
    QList<TReportSum> m_totals;
    QList<int> m_order; ///< result rows in the sorted order
    int m_groupColumn = -1;
    QList<TGroup> m_groups;
    QList<TShownRow> m_shown;
    QSet<int> m_highlighted;
};

/// Compares two result values for sorting: NULL first, numbers by value,
/// dates and times by time, texts by the Polish alphabet without regard to
/// letter case. Negative, zero or positive.
int CompareReportValues(const QVariant& a, const QVariant& b);
