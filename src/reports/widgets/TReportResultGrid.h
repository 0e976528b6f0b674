#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QTableView;
class TGridFooterBar;
class TReportResultModel;

/// The report browser's table: the result rows with the sums under their
/// columns, a bar to group by a column (header rows that Enter, a double
/// click or +/- open and close, with the group's sums under its rows), and a
/// header whose clicks sort, or, while chart columns are chosen, mark columns.
/// The header's context menu groups by a column and hides or shows columns.
class TReportResultGrid : public QWidget
{
    Q_OBJECT

public:
    /// The model is borrowed and must outlive the grid.
    explicit TReportResultGrid(TReportResultModel* model, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    /// While on, a header click toggles the column's mark instead of sorting.
    void setColumnSelectionMode(bool on);
    bool columnSelectionMode() const { return m_selectionMode; }
    /// The shown columns in their display order.
    QList<int> visibleColumns() const;
    /// The marked columns in their display order, for the chart.
    QList<int> highlightedColumnsInOrder() const;
    /// Groups by a column (-1: no grouping), as the group bar does.
    void groupBy(int column);
    /// Called after a new result: the group list, the spans and the widths.
    void resultChanged();

private:
    void headerClicked(int section);
    void toggleGroupAt(int row);
    void updateSpans();
    /// Widens the columns whose sum is wider than their contents.
    void fitFooter();
    void headerMenu(const QPoint& pos);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TReportResultModel* m_model;
    QComboBox* m_groupBy;
    QTableView* m_view;
    TGridFooterBar* m_footer;
    bool m_selectionMode = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
