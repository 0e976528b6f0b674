/*
 * Provides a table view and selection model for editing dataset rows cell by cell.
 * TGridSelectionModel lets a canMoveTo callback veto a move of the current cell and always selects
 * the current cell's whole row; TGridView installs it in setModel. Tab walks visible, enabled
 * cells in visual order across rows, and moving past the last loaded row calls fetchMore. An open
 * editor is tracked in m_editorIndex from edit until closeEditor, and commitOpenEditor asks the
 * lastCommitOk callback whether the model took the value.
 */
#include "grid/widgets/TGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

TGridSelectionModel::TGridSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{ }

void TGridSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // Clearing the current index or setting the same one again is never vetoed; a move elsewhere
    // is dropped, leaving the current cell as it was, when canMoveTo returns false.
    if (index.isValid() && index != currentIndex() && canMoveTo && !canMoveTo(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void TGridSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    Q_UNUSED(selection);
    Q_UNUSED(command);
    // Whatever was clicked or dragged, the selection is the cursor's row.
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model()) {
        QItemSelectionModel::select(QItemSelection(), QItemSelectionModel::Clear);
        return;
    }
    // Example: with the current cell in row 4, the selection becomes row 4 from column 0 to the
    // last column, replacing whatever was selected.
    const QModelIndex left = model()->index(current.row(), 0);
    const QModelIndex right = model()->index(current.row(), model()->columnCount() - 1);
    QItemSelectionModel::select(QItemSelection(left, right), QItemSelectionModel::ClearAndSelect);
}

TGridView::TGridView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(16);
    horizontalHeader()->setHighlightSections(false);
}

void TGridView::setModel(QAbstractItemModel* model)
{
    // QTableView::setModel installs a selection model of its own. Once TGridSelectionModel is in
    // place, both that one and the previous one are deleted, and the check stops one object from
    // being deleted twice.
    QItemSelectionModel* old = selectionModel();
    QTableView::setModel(model);
    QItemSelectionModel* interim = selectionModel();
    setSelectionModel(new TGridSelectionModel(model, this));
    if (interim != old)
        delete interim;
    delete old;
    // Painting a column title, the header asks whether its neighbours are
    // selected as whole columns, and for a column of disabled cells that means
    // asking every row: seconds at a million rows. It highlights nothing here,
    // so it gets a selection that stays empty.
    delete m_headerSelection;
    if (model) {
        m_headerSelection = new QItemSelectionModel(model, this);
        horizontalHeader()->setSelectionModel(m_headerSelection);
    }
}

void TGridView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The current cell was scrolled into view while the view was still small,
    // which left the first columns (and their footer texts) out on the left.
    horizontalScrollBar()->setValue(0);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

TGridSelectionModel* TGridView::gridSelectionModel() const
{
    return qobject_cast<TGridSelectionModel*>(selectionModel());
}

void TGridView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

bool TGridView::isFocusable(int row, int column) const
{
    if (!model() || isColumnHidden(column))
        return false;
    // Only visibility and the enabled flag count, so Tab skips a disabled cell but stops on an
    // enabled read-only one.
    return model()->flags(model()->index(row, column)) & Qt::ItemIsEnabled;
}

int TGridView::firstFocusableColumn() const
{
    if (!model() || model()->rowCount() == 0)
        return -1;
    const int row = qMax(0, currentIndex().row());
    for (int visual = 0; visual < model()->columnCount(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (isFocusable(row, column))
            return column;
    }
    return -1;
}

QModelIndex TGridView::nextCell(const QModelIndex& from, bool forward) const
{
    QAbstractItemModel* m = model();
    const int columns = m->columnCount();
    int row = from.row();
    int visual = horizontalHeader()->visualIndex(from.column());
    // Walks visual positions. Past the last column it wraps to the first column of the next row,
    // loading more rows first when at the last loaded row. Before the first column it wraps to the
    // last column of the previous row. With three columns and from at visual 2, forward looks next
    // at visual 0 of the following row. Reaching either end of the data returns from unchanged.
    for (;;) {
        visual += forward ? 1 : -1;
        if (visual >= columns) {
            if (row + 1 >= m->rowCount() && m->canFetchMore({}))
                m->fetchMore({});
            if (row + 1 >= m->rowCount())
                return from;
            ++row;
            visual = 0;
        } else if (visual < 0) {
            if (row == 0)
                return from;
            --row;
            visual = columns - 1;
        }
        const int column = horizontalHeader()->logicalIndex(visual);
        if (isFocusable(row, column))
            return m->index(row, column);
    }
}

QModelIndex TGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    switch (cursorAction) {
    case MoveNext:
    case MovePrevious: {
        const QModelIndex next = nextCell(current, cursorAction == MoveNext);
        // When Tab finds no cell past the last row, the tabPastLastRow callback may move the
        // cursor itself; the cell it set is returned so that the table does not move the cursor
        // back.
        if (next == current && cursorAction == MoveNext && current.row() == model()->rowCount() - 1 && tabPastLastRow
            && tabPastLastRow() && currentIndex() != current)
            return currentIndex();
        return next;
    }
    case MoveEnd:
        if ((modifiers & Qt::ControlModifier) && model()->canFetchMore({})) {
            // Ctrl+End with rows still to fetch asks for the last row by signal. It then goes to
            // the last loaded row in the same column, or stays put when that row lies above the
            // current one.
            emit lastRowRequested();
            const int last = model()->rowCount() - 1;
            return last < current.row() ? current : model()->index(last, current.column());
        }
        break;
    case MoveDown:
    case MovePageDown:
        // Scrolling down by keys loads the next page, as the scroll bar does.
        if (current.row() >= model()->rowCount() - 1 && model()->canFetchMore({}))
            model()->fetchMore({});
        break;
    default:
        break;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TGridView::keyPressEvent(QKeyEvent* event)
{
    if (state() == EditingState) {
        // Keys the editor leaves to the table move the cursor: the cell keeps
        // what it shows first, or the cursor stays (a refused value).
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!commitOpenEditor()) {
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    if (state() != EditingState) {
        // Outside editing, plain Escape and Ctrl+Delete become signals, and Enter on an editable
        // cell opens its editor instead of moving the cursor.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            emit cancelRequested();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            emit deleteRequested();
            event->accept();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()
            && (model()->flags(currentIndex()) & Qt::ItemIsEditable)) {
            edit(currentIndex(), EditKeyPressed, event);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool TGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // After a refused post the view may still try to open the next row's cell.
    if (index.isValid() && currentIndex().isValid() && index.row() != currentIndex().row())
        return false;
    // editorOpening is emitted only on the step from not editing to editing, and m_editorIndex is
    // set only when the view really holds a widget at the index.
    const bool wasEditing = state() == EditingState;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && state() == EditingState && indexWidget(index))
        m_editorIndex = index;
    if (opened && !wasEditing && state() == EditingState)
        emit editorOpening(index);
    return opened;
}

QWidget* TGridView::openEditor() const
{
    if (state() != EditingState || !m_editorIndex.isValid())
        return nullptr;
    return indexWidget(m_editorIndex);
}

bool TGridView::commitOpenEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return true;
    // commitData hands the editor to the delegate, which writes its value to the model. The
    // lastCommitOk callback, when set, reports a refused write; the editor then keeps the focus
    // and false is returned.
    commitData(editor);
    if (lastCommitOk && !lastCommitOk()) {
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The write may have re-read the rows and closed the editor already.
    if (openEditor() == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TGridView::discardOpenEditor()
{
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // The index is dropped only once no editor is open any more. An end hint of RevertModelCache
    // is also passed on as a cancel request.
    if (state() != EditingState)
        m_editorIndex = QPersistentModelIndex();
    if (hint == QAbstractItemDelegate::RevertModelCache)
        emit cancelRequested();
}

void TGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The empty text shows only when the model has no rows at all. It is centred in a band at the
    // top of the viewport that is at most three default rows high.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QRect band = viewport()->rect();
    band.setHeight(qMin(band.height(), 3 * verticalHeader()->defaultSectionSize()));
    painter.drawText(band, Qt::AlignCenter, m_emptyText);
}
