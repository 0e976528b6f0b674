/*
 * Wraps a table view over a report result model, with a group-by combo above it and a footer bar
 * of column sums below it. Header clicks, double clicks, key presses and a header context menu all
 * become model calls: sort, set the group column, expand or collapse groups, or toggle a column's
 * mark. After each such call, and after the model's reset and layout signals, updateSpans rebuilds
 * the spans that stretch group header rows across the grid. resultChanged must follow every new
 * result, because it refills the combo, resets the sort state and fits the widths. m_sortColumn
 * and m_sortOrder remember the last sort so that a repeated click can flip it.
 */
#include "reports/widgets/TReportResultGrid.h"

#include "grid/widgets/TGridFooterBar.h"
#include "reports/browser/TReportResultModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Spans make a group header readable across the row; past this many groups
// the view would slow down, and the text stays in the first column.
constexpr int kMaxSpans = 2000;
// The footer bar's padding on both sides of a sum, and a little air.
constexpr int kFooterRoom = 12;

} // namespace

TReportResultGrid::TReportResultGrid(TReportResultModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_groupBy(new QComboBox(this))
    , m_view(new QTableView(this))
{
    setObjectName(u"grResult"_s);
    auto* groupBar = new QHBoxLayout;
    auto* groupLabel = new QLabel(u"&Grupuj według:"_s, this);
    groupLabel->setBuddy(m_groupBy);
    m_groupBy->setObjectName(u"cbGroupBy"_s);
    m_groupBy->setMinimumWidth(200);
    groupBar->addWidget(groupLabel);
    groupBar->addWidget(m_groupBy);
    groupBar->addStretch();

    m_view->setObjectName(u"tvResult"_s);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setWordWrap(false);
    // Rows are the font's height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setVisible(false);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the view reach eventFilter first, so Enter, + and - on a group header toggle
    // it before the view handles them.
    m_view->installEventFilter(this);

    m_footer = new TGridFooterBar(m_view, this);
    m_footer->setObjectName(u"tvResultFooter"_s);
    // The footer asks the model for each column's text whenever it paints, so update() is enough
    // to show new sums.
    m_footer->textOf = [this](int column) { return m_model->footerText(column); };
    m_footer->alignmentOf = [](int) { return Qt::AlignRight | Qt::AlignVCenter; };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(groupBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &TReportResultGrid::headerClicked);
    connect(m_view->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &TReportResultGrid::headerMenu);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { toggleGroupAt(index.row()); });
    // Combo entry 0 is "(bez grupowania)", so index 0 becomes column -1 (no grouping) and index 1
    // becomes column 0.
    connect(m_groupBy, &QComboBox::activated, this, [this](int index) { groupBy(index - 1); });
    // Group rows move whenever the rows are rebuilt; their spans follow.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TReportResultGrid::updateSpans);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TReportResultGrid::updateSpans);
}

void TReportResultGrid::resultChanged()
{
    m_groupBy->clear();
    // Entry 0 always means no grouping, which keeps combo index minus one equal to the model
    // column.
    m_groupBy->addItem(u"(bez grupowania)"_s);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_groupBy->addItem(m_model->headerData(c, Qt::Horizontal).toString());
    m_groupBy->setCurrentIndex(0);
    // -1 means nothing is sorted, so the next click on any column sorts it ascending.
    m_sortColumn = -1;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnHidden(c, false);
    // Spans left from the previous result would cover the wrong rows of the new one.
    m_view->clearSpans();
    // This must run before fitFooter, which only widens columns; resizing afterwards could shrink
    // a column below its sum again.
    m_view->resizeColumnsToContents();
    fitFooter();
    m_footer->update();
}

void TReportResultGrid::fitFooter()
{
    // A column is at least as wide as its sum, or the footer cuts the number.
    const QFontMetrics metrics = m_footer->fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString sum = m_model->footerText(c);
        if (sum.isEmpty())
            continue;
        // For example, a sum 60 pixels wide wants 72: a 50-pixel column grows to 72, while a
        // 90-pixel column stays as it is.
        const int wanted = metrics.horizontalAdvance(sum) + kFooterRoom;
        if (m_view->columnWidth(c) < wanted)
            m_view->setColumnWidth(c, wanted);
    }
}

void TReportResultGrid::setColumnSelectionMode(bool on)
{
    m_selectionMode = on;
    // The sort indicator is hidden while columns are being marked, since clicks then do not sort.
    m_view->horizontalHeader()->setSortIndicatorShown(!on);
}

QList<int> TReportResultGrid::visibleColumns() const
{
    QList<int> columns;
    const QHeaderView* header = m_view->horizontalHeader();
    // Walks the visual positions and maps each one to its logical column, so moved sections come
    // out in screen order; with column 2 dragged to the front, the result is 2, 0, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

QList<int> TReportResultGrid::highlightedColumnsInOrder() const
{
    QList<int> columns = visibleColumns();
    // Filters the visible list, so the marks keep the display order and hidden marked columns are
    // left out.
    columns.removeIf([this](int c) { return !m_model->isHighlighted(c); });
    return columns;
}

void TReportResultGrid::headerClicked(int section)
{
    if (m_selectionMode) {
        // In marking mode the click only toggles the mark; the sort state stays as it was.
        m_model->toggleHighlight(section);
        return;
    }
    // Only a click on the column already sorted ascending turns it descending. Clicking column 3
    // three times gives ascending, descending, ascending; a later click on column 1 starts again
    // with ascending.
    m_sortOrder
        = section == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = section;
    m_view->horizontalHeader()->setSortIndicator(section, m_sortOrder);
    m_model->sort(section, m_sortOrder);
    // Sorting moves the group header rows, so their spans have to be rebuilt.
    updateSpans();
}

void TReportResultGrid::groupBy(int column)
{
    m_model->setGroupColumn(column);
    // The combo is set from the model's group column rather than the argument, so it shows the
    // column the model actually took.
    m_groupBy->setCurrentIndex(m_model->groupColumn() + 1);
    updateSpans();
}

void TReportResultGrid::toggleGroupAt(int row)
{
    // Only group header rows open and close; a double click or key on any other row does nothing.
    if (m_model->rowKind(row) != TReportResultModel::RowKind::GroupHeader)
        return;
    const int group = m_model->groupOf(row);
    m_model->setGroupExpanded(group, !m_model->isGroupExpanded(group));
    updateSpans();
    // The current cell goes back to the header row, so the keyboard carries on from it after the
    // rows below it change.
    m_view->setCurrentIndex(m_model->index(row, 0));
}

void TReportResultGrid::updateSpans()
{
    m_view->clearSpans();
    // No spans are made when the grid is ungrouped, when there are more than kMaxSpans groups, or
    // when there is a single column and a span would gain nothing.
    if (m_model->groupColumn() < 0 || m_model->groupCount() > kMaxSpans || m_model->columnCount() < 2)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->rowKind(row) == TReportResultModel::RowKind::GroupHeader)
            m_view->setSpan(row, 0, 1, m_model->columnCount());
}

void TReportResultGrid::headerMenu(const QPoint& pos)
{
    // logicalIndexAt gives -1 outside any section, and then the "group by this column" item is
    // left out.
    const int section = m_view->horizontalHeader()->logicalIndexAt(pos);
    QMenu menu(this);
    // Adds one action to the menu, sets whether it is enabled and connects it to its handler. The
    // actions belong to the local menu and go with it after exec.
    auto item = [&](const QString& text, bool enabled, const std::function<void()>& run) {
        QAction* action = menu.addAction(text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, run);
    };
    // The ungroup, expand-all and collapse-all items are shown but disabled while nothing is
    // grouped.
    const bool grouped = m_model->groupColumn() >= 0;
    if (section >= 0) {
        const QString caption = m_model->headerData(section, Qt::Horizontal).toString();
        item(u"Grupuj według kolumny „%1”"_s.arg(caption), true, [this, section] { groupBy(section); });
    }
    item(u"Usuń grupowanie"_s, grouped, [this] { groupBy(-1); });
    item(u"Rozwiń wszystkie grupy"_s, grouped, [this] {
        m_model->setAllGroupsExpanded(true);
        updateSpans();
    });
    item(u"Zwiń wszystkie grupy"_s, grouped, [this] {
        m_model->setAllGroupsExpanded(false);
        updateSpans();
    });
    QMenu* columns = menu.addMenu(u"Widoczne kolumny"_s);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QAction* action = columns->addAction(m_model->headerData(c, Qt::Horizontal).toString());
        action->setCheckable(true);
        // Each tick shows whether its column is shown at the moment the menu opens.
        action->setChecked(!m_view->isColumnHidden(c));
        connect(action, &QAction::toggled, this, [this, c](bool shown) {
            // The last shown column stays: a grid without columns shows nothing to bring one back.
            if (!shown && visibleColumns().size() <= 1)
                return;
            m_view->setColumnHidden(c, !shown);
        });
    }
    // exec blocks until the menu closes, so the local menu and its lambdas live long enough for
    // any triggered action.
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
}

bool TReportResultGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_view->currentIndex().row();
        const bool header = m_model->rowKind(row) == TReportResultModel::RowKind::GroupHeader;
        // Only unmodified keys count. Enter toggles either way, + only opens a collapsed group and
        // - only closes an expanded one. A handled key returns true so the view does not act on it
        // as well; every other key goes to the base filter.
        if (header && key->modifiers() == Qt::NoModifier) {
            const int group = m_model->groupOf(row);
            const bool expanded = m_model->isGroupExpanded(group);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                || (key->key() == Qt::Key_Plus && !expanded) || (key->key() == Qt::Key_Minus && expanded)) {
                toggleGroupAt(row);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
