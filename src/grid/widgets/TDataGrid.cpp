/*
 * Binds a TDataSet to a table view through TDataSetModel and keeps the view's current cell and the
 * dataset's cursor in step. A move in the view asks moveTo, which commits the open editor and
 * moves the dataset; dataset moves come back to the view through syncCurrent. The flags m_syncing
 * and m_entering stop the two paths from feeding each other. Every dataset call that can fail goes
 * through guarded, which shows a TError and swallows TAbort. The grid also lays out columns,
 * drives the navigator and the Insert key, and offers search and column filters. Footer sums are
 * recomputed through a zero-interval timer.
 */
#include "grid/widgets/TDataGrid.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/ShellLook.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TColumnFilterMenu.h"
#include "grid/widgets/TGridDelegate.h"
#include "grid/widgets/TGridFooterBar.h"
#include "grid/widgets/TGridView.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDataGrid::TDataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new TDataSetModel(this))
    , m_view(new TGridView(this))
    , m_delegate(new TGridDelegate(this))
    , m_footerBar(new TGridFooterBar(m_view, this))
    , m_navigator(new TRecordNavigator(this))
    , m_searchPanel(new QWidget(this))
    , m_searchLabel(new QLabel(u"Szukaj:"_s, m_searchPanel))
    , m_searchBox(new QLineEdit(m_searchPanel))
    , m_footerTimer(new QTimer(this))
{
    setObjectName(u"grid"_s);
    m_view->setObjectName(u"view"_s);
    m_searchPanel->setObjectName(u"searchPanel"_s);
    m_searchLabel->setObjectName(u"searchLabel"_s);
    m_searchBox->setObjectName(u"searchBox"_s);
    m_model->setObjectName(u"model"_s);
    m_footerTimer->setObjectName(u"footerTimer"_s);

    auto* searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(4, 2, 2, 2);
    searchLayout->addWidget(m_searchLabel);
    searchLayout->addWidget(m_searchBox, 1);
    m_searchPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footerBar);
    layout->addWidget(m_navigator);
    m_footerBar->hide();

    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    // The selection model asks before each move; false keeps the view on its current cell.
    m_view->gridSelectionModel()->canMoveTo = [this](const QModelIndex& index) { return moveTo(index); };
    m_view->lastCommitOk = [this] { return m_delegate->lastCommitOk(); };
    m_insertKey = new QAction(this);
    m_insertKey->setObjectName(u"gridInsertKey"_s);
    m_insertKey->setShortcut(QKeySequence(Qt::Key_Insert));
    m_insertKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_insertKey->setEnabled(false);
    connect(m_insertKey, &QAction::triggered, this, &TDataGrid::appendRow);
    addAction(m_insertKey);
    // A new row typed to its end: Tab saves it and starts the next one.
    m_view->tabPastLastRow = [this] {
        // Only a modified row being inserted goes on to a new one.
        if (!m_dataSet || m_dataSet->State() != TDataSetState::Insert || !m_dataSet->Modified())
            return false;
        const int before = m_model->rowCount();
        appendRow();
        // The view learns whether a new row now exists: the row count grew and the dataset is
        // inserting again. A post that fails leaves the count unchanged and gives false.
        return m_model->rowCount() > before && m_dataSet->State() == TDataSetState::Insert;
    };
    m_delegate->currentRow = [this] { return m_dataSet ? int(m_dataSet->RecNo()) : -1; };
    // A cell colour wins over the row colour; if both are invalid the delegate's default remains.
    m_delegate->background = [this](const QModelIndex& index) {
        const QString field = m_model->fieldAt(index.column());
        QColor colour = cellColor ? cellColor(index.row(), field) : QColor();
        if (!colour.isValid() && rowColor)
            colour = rowColor(index.row());
        return colour;
    };
    m_footerBar->textOf = [this](int column) { return m_footer.text(m_model->fieldAt(column)); };
    m_footerBar->alignmentOf = [this](int column) {
        const TFieldDef* def = m_model->fieldDefAt(column);
        // Columns without a field definition are aligned right.
        return def ? TDataSetModel::CellAlignment(*def) : Qt::AlignRight;
    };

    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, &TDataGrid::showHeaderMenu);
    connect(header, &QHeaderView::sectionClicked, this, &TDataGrid::sortByHeader);

    m_footerTimer->setSingleShot(true);
    // With a zero interval the footer is read once control is back in the event loop, however many
    // times it was scheduled before that.
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, &TDataGrid::refreshFooter);

    connect(m_model, &QAbstractItemModel::modelReset, this, &TDataGrid::onModelReset);
    connect(m_model, &TDataSetModel::currentRowChanged, this, [this] { syncCurrent(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The view only needs to move when the inserted rows include the dataset's cursor.
        if (m_dataSet && m_dataSet->RecNo() >= first && m_dataSet->RecNo() <= last)
            syncCurrent();
        updateNavigator();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        syncCurrent();
        updateNavigator();
    });
    connect(m_view, &TGridView::cancelRequested, this, &TDataGrid::cancelRow);
    connect(m_view, &TGridView::deleteRequested, this, &TDataGrid::deleteRow);
    connect(m_view, &TGridView::lastRowRequested, this, [this] { onNavigator(TNavButton::Last); });
    connect(m_view, &TGridView::editorOpening, this, [this] {
        // Typing into a cell edits the row: the navigator offers to save or cancel it.
        if (m_dataSet && m_dataSet->Active() && m_dataSet->State() == TDataSetState::Browse && !m_dataSet->ReadOnly())
            guarded([this] { m_dataSet->Edit(); });
        emit editorOpening();
    });
    connect(m_navigator, &TRecordNavigator::clicked, this, &TDataGrid::onNavigator);
    connect(m_searchBox, &QLineEdit::textEdited, this, &TDataGrid::search);
    updateNavigator();
}

void TDataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Closing the window is one more way of leaving the row being edited.
    if (m_closeWatch != window()) {
        if (m_closeWatch)
            m_closeWatch->removeEventFilter(this);
        m_closeWatch = window();
        m_closeWatch->installEventFilter(this);
    }
}

bool TDataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Each activation of the window re-reads the rows in view.
    if (watched == m_closeWatch && event->type() == QEvent::WindowActivate)
        refreshShownRows();
    if (watched == m_closeWatch && event->type() == QEvent::Close && m_dataSet && m_dataSet->Active()) {
        const TDataSetState state = m_dataSet->State();
        // An inserted row nobody typed into (not modified and no editor open) is cancelled instead
        // of posted. Any other state goes through postRow, which returns true when there is
        // nothing to post.
        const bool saved = state == TDataSetState::Insert && !m_dataSet->Modified() && !m_view->openEditor()
            ? guarded([this] { m_dataSet->Cancel(); })
            : postRow();
        if (!saved) {
            // The row stays open with the user's values; so does the window.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDataGrid::refreshShownRows()
{
    // Other operators' changes to the rows in view, read by key: one small
    // query per activation, never while the clerk is typing.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->State() != TDataSetState::Browse || m_view->openEditor())
        return;
    const int first = m_view->rowAt(0);
    // rowAt(0) is negative when no row is in view, for example when the dataset is empty.
    if (first < 0)
        return;
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    // rowAt at the viewport's bottom is -1 when the rows end above it; the refresh then runs to
    // the model's last row.
    if (last < 0)
        last = m_model->rowCount() - 1;
    guarded([&] { m_dataSet->RefreshRows(first, last); });
}

TDataGrid::~TDataGrid()
{
    if (m_closeWatch)
        m_closeWatch->removeEventFilter(this);
    // The selection model calls back into the grid while the view goes.
    m_view->gridSelectionModel()->canMoveTo = nullptr;
}

void TDataGrid::setDataSet(TDataSet* dataSet, const QStringList& fields)
{
    // The previous dataset's signals must stop reaching this grid before the new one is bound.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    // Clearing this forces applyColumnLayout to apply widths and hidden flags again, even if the
    // new field list matches the old one.
    m_laidOutColumns.clear();
    m_model->setDataSet(dataSet, fields);
    if (dataSet) {
        // After the model's own connections, so its rows are up to date here.
        m_connections << connect(dataSet, &TDataSet::stateChanged, this, &TDataGrid::onStateChanged)
                      << connect(dataSet, &TDataSet::dataChanged, this, &TDataGrid::scheduleFooter)
                      << connect(dataSet, &TDataSet::rowsReset, this, &TDataGrid::onRowsReset)
                      << connect(dataSet, &TDataSet::opened, this, &TDataGrid::scheduleFooter)
                      << connect(dataSet, &TDataSet::closed, this, &TDataGrid::scheduleFooter)
                      << connect(dataSet, &TDataSet::currentChanged, this, &TDataGrid::updateNavigator);
    }
    // onModelReset lays out columns and places the cursor; the footer is then read at once instead
    // of through the timer.
    onModelReset();
    refreshFooter();
}

TDataSet* TDataGrid::dataSet() const
{
    return m_dataSet;
}

QStringList TDataGrid::visibleFieldNames() const
{
    QStringList names;
    QHeaderView* header = m_view->horizontalHeader();
    // Walks the header in visual order, so the list follows columns the user dragged and leaves
    // hidden ones out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            names << m_model->fieldAt(column);
    }
    return names;
}

// ---- columns --------------------------------------------------------------

void TDataGrid::setColumnVisible(const QString& field, bool visible)
{
    // Kept under the lower-case name so that case does not matter, and remembered for
    // applyColumnLayout if the column appears only later.
    m_hidden[field.toLower()] = !visible;
    const int column = m_model->columnOf(field);
    if (column >= 0)
        m_view->setColumnHidden(column, !visible);
    m_footerBar->update();
}

void TDataGrid::setColumnEditable(const QString& field, bool editable)
{
    m_model->setColumnEditable(field, editable);
}

void TDataGrid::setColumnFocusable(const QString& field, bool focusable)
{
    m_model->setColumnFocusable(field, focusable);
}

void TDataGrid::setColumnInactive(const QString& field, bool inactive)
{
    m_model->setColumnInactive(field, inactive);
    m_view->viewport()->update();
}

void TDataGrid::setColumnMasked(const QString& field, bool masked)
{
    m_model->setColumnMasked(field, masked);
}

void TDataGrid::setColumnWidth(const QString& field, int pixels)
{
    m_widths[field.toLower()] = pixels;
    const int column = m_model->columnOf(field);
    if (column >= 0)
        m_view->setColumnWidth(column, pixels);
}

void TDataGrid::setHeaderAlignment(const QString& field, Qt::Alignment alignment)
{
    m_model->setHeaderAlignment(field, alignment);
}

void TDataGrid::widenColumnFor(const QString& field, const QString& text)
{
    const int column = m_model->columnOf(field);
    if (column < 0)
        return;
    // Inactive columns are measured with TahomaFont(11) and others with the view's font; 12 pixels
    // of padding are added. The column is only ever widened here.
    const QFont font = m_model->isColumnInactive(field) ? TahomaFont(11) : m_view->font();
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 12;
    if (m_view->columnWidth(column) < needed)
        setColumnWidth(field, needed);
}

int TDataGrid::fullWidth() const
{
    // Before the window is first shown its parts are not "visible" yet, only not hidden.
    const int header = m_view->verticalHeader()->isHidden() ? 0 : m_view->verticalHeader()->width();
    const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    // For example, sections 400 + vertical header 30 + scroll bar 17 + 2 × frame 1 = 449, and then
    // the widget's and layout's side margins are added.
    const int grid = m_view->horizontalHeader()->length() + header + scrollBar + 2 * m_view->frameWidth();
    const QMargins margins = contentsMargins() + (layout() ? layout()->contentsMargins() : QMargins());
    return grid + margins.left() + margins.right();
}

int TDataGrid::displayWidthPixels(const TFieldDef& field) const
{
    int chars = field.displayWidth;
    // A field without a display width gets a default character count by kind.
    if (chars <= 0) {
        switch (field.kind) {
        case TFieldKind::Int64:
        case TFieldKind::Integer:
        case TFieldKind::Time:
            chars = 8;
            break;
        case TFieldKind::Float:
        case TFieldKind::Date:
            chars = 10;
            break;
        case TFieldKind::FixedChar:
        case TFieldKind::Boolean:
            chars = 6;
            break;
        case TFieldKind::Text:
            // For text the field size is kept between 8 and 30: size 50 gives 30, size 3 gives 8.
            chars = qBound(8, field.size, 30);
            break;
        }
    }
    // Digits are wider than the average letter in most fonts; dates and times are all digits.
    const QFontMetrics metrics = m_view->fontMetrics();
    const int unit = qMax(metrics.averageCharWidth(), metrics.horizontalAdvance(u'0'));
    const int caption = m_view->horizontalHeader()->fontMetrics().horizontalAdvance(field.caption()) + 12;
    // With a unit of 7 pixels a date column is 10 × 7 + 8 = 78 pixels, unless its caption plus 12
    // pixels needs more.
    return qMax(chars * unit + 8, caption);
}

void TDataGrid::applyColumnLayout()
{
    const QStringList columns = m_model->fieldNames();
    if (columns == m_laidOutColumns)
        return; // keep what the user resized after a refresh, filter or sort
    m_laidOutColumns = columns;
    for (int column = 0; column < columns.size(); ++column) {
        const QString key = columns.at(column).toLower();
        const TFieldDef* def = m_model->fieldDefAt(column);
        // A width set through setColumnWidth wins over the computed one.
        m_view->setColumnWidth(column, m_widths.contains(key) ? m_widths.value(key) : displayWidthPixels(*def));
        m_view->setColumnHidden(column, m_hidden.value(key, false));
    }
}

void TDataGrid::onModelReset()
{
    applyColumnLayout();
    syncCurrent();
    updateNavigator();
    m_view->viewport()->update();
}

// ---- cursor ---------------------------------------------------------------

bool TDataGrid::guarded(const std::function<void()>& action)
{
    // Returns true only when the action finished. A TAbort is silent, a TError is shown, and any
    // other exception leaves through the caller.
    try {
        action();
        return true;
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
    return false;
}

bool TDataGrid::moveTo(const QModelIndex& index)
{
    // While syncCurrent moves the view (m_syncing), or without an active dataset, every move is
    // allowed and the dataset is left alone.
    if (m_syncing || !m_dataSet || !m_dataSet->Active())
        return true;
    // The cell being left keeps what it shows; the row is saved with it.
    if (!m_view->commitOpenEditor())
        return false;
    if (index.row() == m_dataSet->RecNo())
        return true;
    // SetRecNo can emit signals that reach syncCurrent; m_entering keeps that from moving the view
    // while this move is in progress.
    m_entering = true;
    const bool moved = guarded([&] { m_dataSet->SetRecNo(index.row()); });
    m_entering = false;
    if (!moved) {
        // After a failed move the view goes back to the dataset's row, keeping the current column.
        syncCurrent(m_view->currentIndex().column());
        return false;
    }
    if (m_dataSet->RecNo() != index.row()) {
        // The post re-read the rows and the cursor ended elsewhere.
        syncCurrent(index.column());
        return false;
    }
    emit currentRowChanged(index.row());
    return true;
}

void TDataGrid::syncCurrent(int preferredColumn)
{
    // Re-entrant calls made during moveTo or during this method's own setCurrentIndex do nothing.
    if (m_entering || m_syncing)
        return;
    const int row = m_dataSet && m_dataSet->Active() ? int(m_dataSet->RecNo()) : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        emit currentRowChanged(-1);
        return;
    }
    int column = preferredColumn >= 0 ? preferredColumn : m_view->currentIndex().column();
    // A column that is disabled in this row, or hidden, is replaced by the first focusable column,
    // and by column 0 if there is none.
    if (column < 0 || !(m_model->flags(m_model->index(row, column)) & Qt::ItemIsEnabled)
        || m_view->isColumnHidden(column)) {
        column = m_view->firstFocusableColumn();
    }
    if (column < 0)
        column = 0;
    const QModelIndex target = m_model->index(row, column);
    if (target != m_view->currentIndex()) {
        // m_syncing lets moveTo pass this move without touching the dataset.
        m_syncing = true;
        m_view->setCurrentIndex(target);
        m_syncing = false;
        m_view->scrollTo(target);
    }
    emit currentRowChanged(row);
}

void TDataGrid::onStateChanged(TDataSetState state)
{
    updateNavigator();
    if (state != TDataSetState::Insert)
        return;
    // A new row starts on its first editable cell.
    syncCurrent();
    const int row = int(m_dataSet->RecNo());
    QHeaderView* header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!m_view->isColumnHidden(column) && (m_model->flags(m_model->index(row, column)) & Qt::ItemIsEditable)) {
            syncCurrent(column);
            break;
        }
    }
    m_view->setFocus(Qt::OtherFocusReason);
}

void TDataGrid::focusField(const QString& field)
{
    const int column = m_model->columnOf(field);
    if (column >= 0)
        syncCurrent(column);
    m_view->setFocus(Qt::OtherFocusReason);
}

QString TDataGrid::currentField() const
{
    return m_model->fieldAt(m_view->currentIndex().column());
}

// ---- actions --------------------------------------------------------------

bool TDataGrid::commitEditor()
{
    return m_view->commitOpenEditor();
}

void TDataGrid::appendRow()
{
    // The row being left is posted with what its open cell shows.
    if (m_dataSet && commitEditor())
        guarded([this] { m_dataSet->Append(); });
}

void TDataGrid::deleteRow()
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return;
    if (m_dataSet->ReadOnly()) {
        // Refused before the question: the dataset says why.
        guarded([this] { m_dataSet->Delete(); });
        return;
    }
    if (!AskOkCancel(u"Usunąć rekord?"_s))
        return;
    // The typed text is discarded before the row goes, so it cannot land in another row.
    m_view->discardOpenEditor();
    guarded([this] {
        // A row still being inserted is cancelled instead of deleted.
        if (m_dataSet->State() == TDataSetState::Insert)
            m_dataSet->Cancel();
        else
            m_dataSet->Delete();
    });
}

bool TDataGrid::postRow()
{
    if (!m_dataSet)
        return true;
    // A rejected editor value leaves the row unposted and reports false.
    if (!commitEditor())
        return false;
    // Outside Edit and Insert there is nothing to post, which counts as success.
    if (m_dataSet->State() != TDataSetState::Edit && m_dataSet->State() != TDataSetState::Insert)
        return true;
    return guarded([this] { m_dataSet->Post(); });
}

void TDataGrid::cancelRow()
{
    // The typed text goes with the row: an editor left open would write it into
    // whichever row becomes current.
    m_view->discardOpenEditor();
    if (!m_dataSet || (m_dataSet->State() != TDataSetState::Edit && m_dataSet->State() != TDataSetState::Insert))
        return;
    guarded([this] { m_dataSet->Cancel(); });
    syncCurrent();
    // Emitted here as well, because syncCurrent returns without emitting while one of its flags is
    // set.
    emit currentRowChanged(m_dataSet && m_dataSet->Active() ? int(m_dataSet->RecNo()) : -1);
}

void TDataGrid::refreshRows()
{
    if (m_dataSet && m_dataSet->Active() && commitEditor())
        guarded([this] { m_dataSet->Refresh(); });
}

void TDataGrid::onNavigator(TNavButton which)
{
    if (!m_dataSet)
        return;
    TDataSet* ds = m_dataSet;
    // Moving posts the row being left: first with what its open cell shows.
    const bool moves = which == TNavButton::First || which == TNavButton::Prior || which == TNavButton::Next
        || which == TNavButton::Last || which == TNavButton::Filter;
    if (moves && !commitEditor())
        return;
    switch (which) {
    case TNavButton::First:
        guarded([ds] { ds->First(); });
        break;
    case TNavButton::Prior:
        guarded([ds] { ds->Prior(); });
        break;
    case TNavButton::Next:
        guarded([ds] { ds->Next(); });
        break;
    case TNavButton::Last:
        guarded([ds] { ds->Last(); });
        break;
    case TNavButton::Append:
        appendRow();
        break;
    case TNavButton::Delete:
        deleteRow();
        break;
    case TNavButton::Edit:
        // The editor opens only when Edit succeeded and a cell is current.
        if (guarded([ds] { ds->Edit(); }) && m_view->currentIndex().isValid())
            m_view->edit(m_view->currentIndex());
        break;
    case TNavButton::Post:
        postRow();
        break;
    case TNavButton::Cancel:
        cancelRow();
        break;
    case TNavButton::Refresh:
        refreshRows();
        break;
    case TNavButton::Filter:
        if (m_view->currentIndex().isValid()) {
            QToolButton* button = m_navigator->button(TNavButton::Filter);
            TColumnFilterMenu* menu = createColumnFilterMenu(currentField());
            if (menu)
                menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        }
        break;
    }
    // The buttons are re-enabled after every press, whatever the outcome.
    updateNavigator();
}

void TDataGrid::updateNavigator()
{
    m_navigator->updateState(m_dataSet);
    const QToolButton* append = m_navigator->button(TNavButton::Append);
    if (m_insertKey)
        m_insertKey->setEnabled(m_insertKeyWanted && append && append->isEnabled());
}

void TDataGrid::setInsertKeyAppends(bool on)
{
    m_insertKeyWanted = on;
    updateNavigator();
}

void TDataGrid::setNavigatorButtons(TNavButtons buttons)
{
    m_navigator->setVisibleButtons(buttons);
}

TNavButtons TDataGrid::navigatorButtons() const
{
    return m_navigator->visibleButtons();
}

void TDataGrid::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

void TDataGrid::setEmptyText(const QString& text)
{
    m_view->setEmptyText(text);
}

QString TDataGrid::emptyText() const
{
    return m_view->emptyText();
}

// ---- footer ---------------------------------------------------------------

void TDataGrid::setFooterSum(const QString& field, TAggregate kind, const QString& format)
{
    m_footer.set(field, kind, format);
    // The footer bar appears with the first sum and disappears after the last one is removed.
    m_footerBar->show();
    // Once for all the sums a window sets up in a row: over a million rows each reading counts.
    scheduleFooter();
}

void TDataGrid::removeFooterSum(const QString& field)
{
    m_footer.remove(field);
    m_footerBar->setVisible(!m_footer.isEmpty());
    m_footerBar->update();
}

QString TDataGrid::footerText(const QString& field)
{
    // Sums still waiting to be read are read now, so that the text is current.
    if (m_footerTimer->isActive())
        refreshFooter();
    return m_footer.text(field);
}

void TDataGrid::scheduleFooter()
{
    // Without sums nothing is scheduled.
    if (!m_footer.isEmpty())
        m_footerTimer->start();
}

void TDataGrid::onRowsReset()
{
    // Sorting a million rows must not sum them all again: the same rows, the same sums.
    if (m_dataSet && m_dataSet->Active() && !m_footerRows.isEmpty()) {
        try {
            // An unchanged row-set key, as after a sort, keeps the sums. A key that cannot be read
            // falls through to a new reading.
            if (m_dataSet->RowSetKey() == m_footerRows)
                return;
        } catch (const TError&) {
            // Cannot tell: read the sums again.
        }
    }
    scheduleFooter();
}

void TDataGrid::refreshFooter()
{
    m_footerTimer->stop();
    // The key is cleared first, so a failed reading leaves no key that could let onRowsReset skip
    // later.
    m_footerRows.clear();
    if (m_footer.isEmpty())
        return;
    if (m_dataSet) {
        try {
            if (m_dataSet->Active())
                m_footerRows = m_dataSet->RowSetKey();
        } catch (const TError&) {
            m_footerRows.clear();
        }
        // A failure is only logged; the bar shows whatever texts the footer holds.
        const QString failure = m_footer.refresh(*m_dataSet);
        if (!failure.isEmpty())
            qWarning("Grid footer: %s", qUtf8Printable(failure));
    }
    m_footerBar->update();
}

// ---- search, filters, sorting ---------------------------------------------

void TDataGrid::setSearchField(const QString& field)
{
    m_searchField = field;
    m_searchPanel->setVisible(!field.isEmpty());
    // The label shows the column's header caption followed by a colon.
    if (const int column = m_model->columnOf(field); column >= 0)
        m_searchLabel->setText(m_model->headerData(column, Qt::Horizontal).toString() + u':');
}

void TDataGrid::search(const QString& text)
{
    if (!m_dataSet || !m_dataSet->Active() || m_searchField.isEmpty() || text.isEmpty() || !commitEditor())
        return;
    bool found = false;
    guarded([&] { found = m_dataSet->Locate(m_searchField, text, true); });
    QPalette palette = m_searchBox->palette();
    // The text turns red when nothing was found, including when Locate raised an error.
    palette.setColor(QPalette::Text, found ? this->palette().color(QPalette::Text) : QColor(Qt::red));
    m_searchBox->setPalette(palette);
}

TColumnFilterMenu* TDataGrid::createColumnFilterMenu(const QString& field)
{
    if (!m_dataSet || !m_dataSet->Active())
        return nullptr;
    const qsizetype at = m_dataSet->Fields().indexOf(field);
    if (at < 0)
        return nullptr;
    TColumnFilterMenu* menu = nullptr;
    const TFieldDef def = m_dataSet->Fields().at(at);
    // Building the menu reads the dataset's distinct values, which can fail; guarded then shows
    // the error and no menu is returned. Ticked values are stored under the lower-case name, and a
    // field without them gets an empty list.
    if (!guarded([&] { menu = new TColumnFilterMenu(*m_dataSet, def, m_ticked.value(field.toLower()), this); }))
        return nullptr;
    connect(menu, &TColumnFilterMenu::conditionChosen, this,
        [this, name = def.name](
            const QString& condition, const QList<QVariant>& ticked) { applyColumnFilter(name, condition, ticked); });
    return menu;
}

void TDataGrid::applyColumnFilter(const QString& field, const QString& condition, const QList<QVariant>& ticked)
{
    if (!m_dataSet || !commitEditor())
        return;
    if (guarded([&] { m_dataSet->setColumnFilter(field, condition); }))
        m_ticked[field.toLower()] = ticked;
    // The footer is read again after every attempt, because the rows may have changed.
    refreshFooter();
}

void TDataGrid::showHeaderMenu(const QPoint& pos)
{
    const int column = m_view->horizontalHeader()->logicalIndexAt(pos);
    TColumnFilterMenu* menu = createColumnFilterMenu(m_model->fieldAt(column));
    if (!menu)
        return;
    // A header menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->horizontalHeader()->mapToGlobal(pos));
}

void TDataGrid::sortByHeader(int column)
{
    if (!commitEditor())
        return;
    // Clicking the same column while it is ascending sorts it descending; any other click sorts
    // ascending, so repeated clicks on one column alternate.
    m_sortOrder
        = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_model->sort(column, m_sortOrder);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_sortOrder);
}
