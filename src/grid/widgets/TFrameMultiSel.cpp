/*
 * Shows a dataset's rows through TMultiSelModel with a tick per row, behind a proxy that sorts
 * without regard to case and can hide unticked rows. Clicks and Space map proxy rows back to
 * source rows before toggling a tick, and the model's ticksChanged signal drives recount, which
 * updates the counter and filters the list again. Run must bind a dataset first: it resets both
 * check boxes and the filter, rebuilds the columns and drops every tick. SetFilter copies the
 * ticked identifiers into Selected, may filter the dataset and then calls Feedback; ClearFilter
 * undoes the filter and ticks Selected again.
 */
#include "grid/widgets/TFrameMultiSel.h"

#include "database/dataset/TDataSet.h"
#include "grid/TMultiSelModel.h"
#include "grid/widgets/TRecordNavigator.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// The focused row stays readable in black: on a ticked row it keeps the
/// row's orange (a deeper shade of it), on others a light highlight.
class TMultiSelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Clearing State_Selected keeps the style from painting its own selection colours, so the
    // brush set here shows instead. A row for which the model returns any background counts as
    // ticked and gets the deeper orange.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QVariant ticked = index.data(Qt::BackgroundRole);
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = ticked.isValid() ? QColor(255, 140, 0) : QColor(204, 228, 247);
        option->palette.setColor(QPalette::Text, Qt::black);
    }
};

} // namespace

/// Sorts without regard to letter case and, on demand, shows only ticked rows.
class TMultiSelProxy : public QSortFilterProxyModel
{
public:
    // With dynamic sorting and filtering off, toggling a tick neither moves nor hides a row by
    // itself; recount must re-apply the filter.
    explicit TMultiSelProxy(TMultiSelModel* source, QObject* parent)
        : QSortFilterProxyModel(parent)
        , m_source(source)
    {
        setSourceModel(source);
        setSortCaseSensitivity(Qt::CaseInsensitive);
        setDynamicSortFilter(false);
    }
    void setOnlyTicked(bool only)
    {
        m_onlyTicked = only;
        invalidateFilter();
    }
    bool onlyTicked() const { return m_onlyTicked; }

protected:
    // Proxy rows are not used here: `row` is already the source row, because the proxy asks about
    // source rows.
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        return !m_onlyTicked || m_source->isTicked(row);
    }

private:
    TMultiSelModel* m_source;
    bool m_onlyTicked = false;
};

namespace {

/// Space in the list ticks the focused row instead of selecting it.
class TSpaceFilter : public QObject
{
public:
    TSpaceFilter(std::function<void()> onSpace, QObject* parent)
        : QObject(parent)
        , m_onSpace(std::move(onSpace))
    { }

protected:
    // Only key presses are caught; the press is consumed so the view never changes its selection
    // on Space.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            m_onSpace();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onSpace;
};

} // namespace

TFrameMultiSel::TFrameMultiSel(QWidget* parent)
    : QWidget(parent)
    , m_model(new TMultiSelModel(this))
    , m_proxy(new TMultiSelProxy(m_model, this))
    , m_cbSelectAll(new QCheckBox(u"Zaznacz/odznacz wszystko"_s, this))
    , m_cbFilterSelected(new QCheckBox(u"Pokaż zaznaczone"_s, this))
    , m_lCnt(new QLabel(u"0"_s, this))
    , m_bRun(new QPushButton(u"Zastosuj"_s, this))
    , m_tv(new QTableView(this))
    , m_navigator(new TRecordNavigator(this))
{
    setObjectName(u"FrameMultiSel"_s);
    resize(600, 128);
    m_cbSelectAll->setObjectName(u"cbSelectAll"_s);
    m_cbFilterSelected->setObjectName(u"cbFilterSelected"_s);
    m_lCnt->setObjectName(u"lCnt"_s);
    m_lCnt->setToolTip(u"Liczba zaznaczonych rekordów"_s);
    m_lCnt->setFrameShape(QFrame::StyledPanel);
    m_lCnt->setAlignment(Qt::AlignCenter);
    m_lCnt->setMinimumWidth(48);
    m_bRun->setObjectName(u"bRun"_s);
    m_tv->setObjectName(u"tv"_s);
    m_navigator->setObjectName(u"navigator"_s);
    m_navigator->setVisibleButtons(kMoveNavButtons);

    auto* gb = new QWidget(this);
    gb->setObjectName(u"gb"_s);
    gb->setFixedHeight(33);
    auto* top = new QHBoxLayout(gb);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(m_cbSelectAll);
    top->addWidget(m_cbFilterSelected);
    top->addWidget(m_lCnt);
    top->addStretch();
    top->addWidget(m_bRun);

    m_tv->setModel(m_proxy);
    m_tv->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tv->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the dataset's order until the user sorts by a header.
    m_tv->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tv->setSortingEnabled(true);
    m_tv->verticalHeader()->setDefaultSectionSize(20);
    m_tv->verticalHeader()->setFixedWidth(16); // the row indicator
    m_tv->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The focused row keeps black text, also on the orange of a ticked row.
    m_tv->setItemDelegate(new TMultiSelDelegate(m_tv));
    // The filter object is owned by the frame and calls back into tvKeySpace.
    m_tv->installEventFilter(new TSpaceFilter([this] { tvKeySpace(); }, this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gb);
    layout->addWidget(m_tv, 1);
    layout->addWidget(m_navigator);

    connect(m_tv, &QTableView::clicked, this, &TFrameMultiSel::tvCellClick);
    connect(m_cbFilterSelected, &QCheckBox::clicked, this, &TFrameMultiSel::cbFilterSelectedClick);
    // toggled also fires on setChecked, so Run clears m_selectAllAttached while it resets the box;
    // otherwise that reset would untick or tick every row.
    connect(m_cbSelectAll, &QCheckBox::toggled, this, [this] {
        if (m_selectAllAttached)
            cbSelectAllPropertiesChange();
    });
    connect(m_bRun, &QPushButton::clicked, this, &TFrameMultiSel::bRunClick);
    connect(m_model, &TMultiSelModel::ticksChanged, this, &TFrameMultiSel::recount);
    // Moves the current proxy row and starts from row 0 when none is current; for example, with 5
    // rows and row 4 current, Next gives min(4, 5) = 4 and the cursor stays put. An empty list
    // ignores every button.
    connect(m_navigator, &TRecordNavigator::clicked, this, [this](TNavButton which) {
        const int rows = m_proxy->rowCount();
        if (rows == 0)
            return;
        int row = m_tv->currentIndex().isValid() ? m_tv->currentIndex().row() : 0;
        if (which == TNavButton::First)
            row = 0;
        else if (which == TNavButton::Prior)
            row = qMax(0, row - 1);
        else if (which == TNavButton::Next)
            row = qMin(rows - 1, row + 1);
        else if (which == TNavButton::Last)
            row = rows - 1;
        m_tv->setCurrentIndex(m_proxy->index(row, 0));
    });
}

// The guard goes down before the check boxes are reset, and the ticked-only filter is switched off
// before the model is bound again.
void TFrameMultiSel::Run(TDataSet* ds)
{
    m_selectAllAttached = false;
    m_cbSelectAll->setChecked(false);
    m_cbFilterSelected->setChecked(false);
    m_proxy->setOnlyTicked(false);
    m_model->setDataSet(ds); // the columns are built anew and every tick dropped

    QHeaderView* header = m_tv->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Column 0 gets a fixed 64 px and the other columns share the rest; column 1 is hidden unless
    // ShowID, and every later column is shown again.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 64);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tv->setColumnHidden(c, c == 1 && !ShowID);
    m_tv->setWordWrap(UseMemoForStrings);
    m_tv->verticalHeader()->setSectionResizeMode(
        UseMemoForStrings ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    // Drops any sort left from an earlier Run, so the rows come back in the dataset's order.
    m_tv->sortByColumn(-1, Qt::AscendingOrder);
    if (m_proxy->rowCount() > 0)
        m_tv->setCurrentIndex(m_proxy->index(0, 0));
    recount();
    m_selectAllAttached = true;
}

// Feedback is called even when no dataset is bound or AutoFilterField is empty; only the dataset
// filter depends on both.
void TFrameMultiSel::SetFilter()
{
    Selected = m_model->Collect();
    if (!AutoFilterField.isEmpty() && m_model->dataSet()) {
        m_model->dataSet()->setFilter(Selected.ImplodeSQL(AutoFilterField));
        m_model->dataSet()->setFiltered(true);
    }
    if (Feedback)
        Feedback(Selected);
}

// The filter is switched off before its text is cleared. Ticks added since the last SetFilter
// stay, because SetSelected only adds ticks.
void TFrameMultiSel::ClearFilter()
{
    if (!AutoFilterField.isEmpty() && m_model->dataSet()) {
        m_model->dataSet()->setFiltered(false);
        m_model->dataSet()->setFilter(QString());
    }
    SetSelected(Selected);
}

void TFrameMultiSel::SetSelected(const TIntArr& R)
{
    m_model->Tick(R);
}

// Uses the current ticks, not Selected, so ticks made after the last SetFilter are included.
void TFrameMultiSel::Iterate(const TIterateFeedback& ItF) const
{
    for (qint32 id : m_model->Collect().a)
        ItF(id);
}

// Built from the current ticks: ticked identifiers 3 and 7, collected in that order, give "3,7".
QString TFrameMultiSel::ProduceInString() const
{
    return m_model->Collect().Implode(u","_s);
}

void TFrameMultiSel::Off()
{
    m_model->setDataSet(nullptr);
}

// Without a Feedback the button closes the window and does not update Selected.
void TFrameMultiSel::bRunClick()
{
    if (Feedback)
        SetFilter();
    else
        window()->close();
}

void TFrameMultiSel::cbFilterSelectedClick()
{
    m_proxy->setOnlyTicked(m_cbFilterSelected->isChecked());
}

void TFrameMultiSel::cbSelectAllPropertiesChange()
{
    m_model->setAllTicked(m_cbSelectAll->isChecked());
}

// A click on any cell toggles its row; the proxy row must be mapped because sorting and the
// ticked-only filter change row numbers.
void TFrameMultiSel::tvCellClick(const QModelIndex& index)
{
    if (index.isValid())
        m_model->toggle(m_proxy->mapToSource(index).row());
}

// The next row is found before toggling, since the toggle can filter the list again and remove the
// current row. It is kept as a source index so it survives that. Example: with only ticked rows A,
// B, C shown and A current, unticking A hides it and B becomes current. On the last row next
// equals current, so the mapped target is invalid and the cursor is left alone.
void TFrameMultiSel::tvKeySpace()
{
    const QModelIndex current = m_tv->currentIndex();
    if (!current.isValid())
        return;
    const int sourceRow = m_proxy->mapToSource(current).row();
    const int next = qMin(current.row() + 1, m_proxy->rowCount() - 1);
    const QModelIndex nextSource = m_proxy->mapToSource(m_proxy->index(next, current.column()));
    m_model->toggle(sourceRow);
    // The list may have lost the row just unticked while it shows ticked rows only.
    const QModelIndex target = m_proxy->mapFromSource(nextSource);
    if (target.isValid())
        m_tv->setCurrentIndex(target);
}

// setOnlyTicked(true) invalidates the filter, which dynamic filtering would not do.
void TFrameMultiSel::recount()
{
    if (m_proxy->onlyTicked())
        m_proxy->setOnlyTicked(true); // a row unticked leaves the list of ticked rows
    m_lCnt->setText(QString::number(m_model->tickedCount()));
}
