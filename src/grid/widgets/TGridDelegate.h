#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>

class TDataSetModel;

/// Cell editors by field kind (date with a calendar, hh:mm:ss time, whole and
/// decimal numbers, one upper-case letter, a lookup combo box, free text), the
/// grey style of inactive columns and the row and cell colouring hooks.
///
/// An editor writes to the model only when its value changed. When the model
/// refuses the value (it has told the user why), Tab and Enter leave the editor
/// open so the user can correct it or press Escape.
class TGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TGridDelegate(QObject* parent = nullptr);

    /// Background of a cell that is not in the current row; invalid: none.
    std::function<QColor(const QModelIndex& index)> background;
    /// The row that keeps the grid's own focus colours.
    std::function<int()> currentRow;

    /// Text colour of the inactive style (silver).
    static QColor InactiveTextColor();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    /// A date editor is at least as wide as a whole date beside its calendar button.
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    /// The value an editor holds, as it goes to the dataset (null for empty).
    static QVariant EditorValue(QWidget* editor);
    /// Whether the last write of an editor's value was taken (or had nothing to write).
    bool lastCommitOk() const { return m_lastCommitOk; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable bool m_lastCommitOk = true;
    mutable bool m_committing = false;
};
