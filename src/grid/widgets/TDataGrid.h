#pragma once

#include "database/dataset/TDataSet.h"
#include "grid/TFooterSums.h"
#include "grid/widgets/TRecordNavigator.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class TColumnFilterMenu;
class TDataSetModel;
class TGridDelegate;
class TGridFooterBar;
class TGridView;

/// The grid every window shows a dataset in: a table with column filters in
/// the header, an optional summary line, a record navigator and an optional
/// incremental search box.
///
/// The grid follows the dataset's cursor and moves it: leaving a row posts it;
/// a refused post (TError: shown with ShowError; TAbort: silently) keeps the
/// cursor on the row with the user's values. A new row gets the focus on its
/// first editable cell. Escape cancels the edit or the new row.
class TDataGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    /// The dataset is borrowed. An empty `fields` shows every visible field.
    void setDataSet(TDataSet* dataSet, const QStringList& fields = {});
    TDataSet* dataSet() const;
    /// Column fields in their display order, hidden columns left out (what the export writes).
    QStringList visibleFieldNames() const;

    // ---- columns ----
    void setColumnVisible(const QString& field, bool visible);
    void setColumnEditable(const QString& field, bool editable);
    /// Neither editable nor focusable, as the ID columns.
    void setColumnFocusable(const QString& field, bool focusable);
    /// The grey style (Tahoma 11 px, silver): not editable and not focusable.
    void setColumnInactive(const QString& field, bool inactive);
    void setColumnMasked(const QString& field, bool masked);
    /// Width in pixels; otherwise the field's display width in characters decides.
    void setColumnWidth(const QString& field, int pixels);
    void setHeaderAlignment(const QString& field, Qt::Alignment alignment);
    /// Widens a column (never narrows it) so that `text` fits in the column's font.
    void widenColumnFor(const QString& field, const QString& text);
    /// The width a field's column gets from its display width in characters (a digit's
    /// width each, never narrower than the caption).
    int displayWidthPixels(const TFieldDef& field) const;
    /// The grid's width that shows every visible column without scrolling.
    int fullWidth() const;

    // ---- footer ----
    /// Shows a count or sum under the column (computed in SQL); the footer
    /// appears with its first entry.
    void setFooterSum(const QString& field, TAggregate kind, const QString& format = {});
    void removeFooterSum(const QString& field);
    /// The text under the column; sums still waiting to be read are read first.
    QString footerText(const QString& field);
    /// Reads the sums again (done by itself after posts, deletes, refreshes and filters).
    void refreshFooter();

    // ---- navigator, empty text, search ----
    void setNavigatorButtons(TNavButtons buttons);
    TNavButtons navigatorButtons() const;
    /// Insert adds a row (as "+" does) while the focus is in the grid; off
    /// for a window that gives the key a wider reach of its own.
    void setInsertKeyAppends(bool on);
    void setNavigatorVisible(bool visible);
    void setEmptyText(const QString& text);
    QString emptyText() const;
    /// Shows the search box that finds rows by the start of this field's text;
    /// an empty name hides it.
    void setSearchField(const QString& field);
    QString searchField() const { return m_searchField; }

    // ---- column filters ----
    /// The header drop-down of a column (the caller shows or triggers it; it
    /// deletes itself once closed when shown by the grid).
    TColumnFilterMenu* createColumnFilterMenu(const QString& field);
    /// Applies a column condition and remembers the ticked values for the drop-down.
    void applyColumnFilter(const QString& field, const QString& condition, const QList<QVariant>& ticked = {});

    // ---- actions (what the navigator buttons do) ----
    // Every action that leaves or saves the row first writes the open cell
    // editor's value into it; a refused value stops the action (the editor stays
    // open and the user was told). Cancel and delete drop the editor's text.
    /// Writes the open cell editor's value into the row; false when it was refused.
    bool commitEditor();
    void appendRow();
    /// Asks "Usunąć rekord?" first (a read-only set refuses before asking).
    void deleteRow();
    bool postRow();
    void cancelRow();
    void refreshRows();
    /// Puts the cursor on a field of the current row and gives the grid the focus.
    void focusField(const QString& field);
    QString currentField() const;

    /// Row colour of rows other than the focused one; an invalid colour: none.
    std::function<QColor(qsizetype row)> rowColor;
    /// A cell's colour, winning over the row colour; an invalid colour: none.
    std::function<QColor(qsizetype row, const QString& field)> cellColor;

    TGridView* view() const { return m_view; }
    TDataSetModel* model() const { return m_model; }
    TRecordNavigator* navigator() const { return m_navigator; }
    QLineEdit* searchBox() const { return m_searchBox; }

signals:
    /// A cell editor is about to open (windows show their edit mode).
    void editorOpening();
    /// The focused row changed (-1: none).
    void currentRowChanged(int row);

protected:
    void showEvent(QShowEvent* event) override;
    /// Closing the window saves the row being edited; a refused save keeps the window open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool guarded(const std::function<void()>& action);
    void refreshShownRows();
    bool moveTo(const QModelIndex& index);
    void syncCurrent(int preferredColumn = -1);
    void onStateChanged(TDataSetState state);
    void onNavigator(TNavButton which);
    void onModelReset();
    void applyColumnLayout();
    void updateNavigator();
    void scheduleFooter();
    /// Rows read again: the sums only when other rows may be shown (not for a new order).
    void onRowsReset();
    void search(const QString& text);
    void showHeaderMenu(const QPoint& pos);
    void sortByHeader(int column);

    QPointer<TDataSet> m_dataSet;
    QPointer<QWidget> m_closeWatch; // the window whose closing saves the row
    TDataSetModel* m_model;
    TGridView* m_view;
    TGridDelegate* m_delegate;
    TGridFooterBar* m_footerBar;
    TRecordNavigator* m_navigator;
    QAction* m_insertKey = nullptr; ///< Insert adds a row whenever "+" can
    bool m_insertKeyWanted = true;
    QWidget* m_searchPanel;
    QLabel* m_searchLabel;
    QLineEdit* m_searchBox;
    QTimer* m_footerTimer;
    QString m_footerRows; ///< the dataset's RowSetKey the sums were read for
    TFooterSums m_footer;
    QString m_searchField;
    QStringList m_laidOutColumns;
    QHash<QString, int> m_widths; // lower-case field -> pixels
    QHash<QString, bool> m_hidden; // lower-case field -> hidden
    QHash<QString, QList<QVariant>> m_ticked; // lower-case field -> ticked filter values
    QList<QMetaObject::Connection> m_connections;
    bool m_syncing = false;
    bool m_entering = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
