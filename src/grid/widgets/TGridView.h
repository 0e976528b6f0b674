#pragma once

#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>

#include <functional>

/// Keeps the grid's cursor where the dataset's cursor is: every change of the
/// current index to another row is first offered to `canEnterRow`, which posts
/// the row being left and may refuse; the selection is always the current row.
class TGridSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    explicit TGridSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    std::function<bool(const QModelIndex& index)> canEnterRow;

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
};
