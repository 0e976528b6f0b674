#pragma once

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

#include <functional>

/// Keeps the grid's cursor where the dataset's cursor is: every change of the
/// current index is first offered to `canMoveTo`, which writes the open
/// editor's value and, for another row, posts the row being left; either may
/// refuse. The selection is always the current row.
class TGridSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    explicit TGridSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    std::function<bool(const QModelIndex& index)> canMoveTo;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
};

/// The table part of TDataGrid: Tab walks the focusable cells and wraps to the
/// next row, Escape asks to cancel, Ctrl+Delete asks to delete, editors open on
/// a key press or a click (never on focus) and only in the current row, and an
/// empty table shows a text instead of rows.
class TGridView : public QTableView
{
    Q_OBJECT

public:
    explicit TGridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    TGridSelectionModel* gridSelectionModel() const;
    using QTableView::edit;

    void setEmptyText(const QString& text);
    const QString& emptyText() const { return m_emptyText; }

    /// The first focusable column in display order; -1 when there is none.
    int firstFocusableColumn() const;

    /// The cell editor open now, or null.
    QWidget* openEditor() const;
    /// Writes the open editor's value into its row and closes it. False when the
    /// value was refused: the editor stays open with the user's text (the user
    /// has been told why).
    bool commitOpenEditor();
    /// Closes the open editor without writing its value.
    void discardOpenEditor();

    /// Whether the delegate's last write of an editor's value was taken.
    std::function<bool()> lastCommitOk;
    /// Tab went past the last cell of the last row; true when the owner added
    /// a row and put the cursor on it (a register's next entry).
    std::function<bool()> tabPastLastRow;

signals:
    void cancelRequested();
    void deleteRequested();
    /// Ctrl+End: the last row of the whole set, not only of the rows read so far.
    void lastRowRequested();
    /// A cell editor is about to open.
    void editorOpening(const QModelIndex& index);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool isFocusable(int row, int column) const;
    QModelIndex nextCell(const QModelIndex& from, bool forward) const;

    QString m_emptyText;
    QPointer<QItemSelectionModel> m_headerSelection; // owned by the view
    QPersistentModelIndex m_editorIndex; // where the open editor belongs
};
