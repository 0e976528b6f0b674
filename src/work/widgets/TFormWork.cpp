/*
 * A window over DM.mtWork, combining a TDataGrid with menus for export, record copy, multi-day
 * states, recalculation, filtering and row colouring. Every menu handler runs its body through
 * guarded, which ignores TAbort and shows TError or std::exception messages. Each window
 * activation goes event → FormActivate and re-applies write rights, the additional-fields columns,
 * the filter caption and the ID column width from DM. An application-wide event filter gives
 * Escape two steps: first leave edit mode, then close the window. rowColor is called by the grid
 * at paint time and reads the three colouring actions directly.
 */
#include "work/widgets/TFormWork.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "common/widgets/MenuKeys.h"
#include "common/widgets/TFormStatesINI.h"
#include "database/TDM.h"
#include "database/TRights.h"
#include "database/dataset/DuplicateRecord.h"
#include "grid/export/widgets/ExportGridView.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "work/widgets/TFormMultiday.h"
#include "work/widgets/TFormSetDates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

using namespace Qt::StringLiterals;
using CommonUtils::DuplicateRecordExcept;
using CommonUtils::NounForCount;

namespace {

// The plain title. setEditMode appends a marker to it while an editor is open.
const QString kTitle = u"Praca akordowa"_s;
/// The columns that follow AdditionalFieldsEnabled on every activation.
const QStringList kAdditionalFields
    = {u"State"_s, u"DefTime"_s, u"ExpTime"_s, u"Productivity"_s, u"Value"_s, u"CMod"_s};
// Format codes passed unchanged to ExportGrid by the two export entries.
constexpr int kExportXls = 3;
constexpr int kExportTxt = 4;

} // namespace

TFormWork::TFormWork(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , DM(dm)
    , m_grid(new TDataGrid(this))
{
    setObjectName(u"FormWork"_s);
    setWindowTitle(kTitle);
    resize(912, 453);
    m_grid->setObjectName(u"tvWork"_s);

    // This list fixes the grid's column order. Worker_ID and Operation_ID are loaded but hidden
    // just below.
    m_grid->setDataSet(DM.mtWork.get(),
        {u"ID"_s, u"Date"_s, u"Worker_ID"_s, u"Worker"_s, u"State"_s, u"Operation_ID"_s, u"Operation"_s, u"Time"_s,
            u"Quantity"_s, u"Rate"_s, u"DefTime"_s, u"ExpTime"_s, u"Productivity"_s, u"Value"_s, u"CMod"_s, u"Info"_s});
    m_grid->setColumnVisible(u"Worker_ID"_s, false);
    m_grid->setColumnVisible(u"Operation_ID"_s, false);
    m_grid->setColumnWidth(u"ID"_s, 48);
    m_grid->setColumnWidth(u"Time"_s, 80);
    m_grid->setColumnWidth(u"CMod"_s, 36);
    m_grid->setColumnInactive(u"ID"_s, true);
    m_grid->setColumnInactive(u"Rate"_s, true);
    m_grid->setHeaderAlignment(u"Value"_s, Qt::AlignRight | Qt::AlignVCenter);
    // ID's footer counts rows instead of summing values.
    m_grid->setFooterSum(u"ID"_s, TAggregate::Count);
    m_grid->setFooterSum(u"Time"_s, TAggregate::Sum);
    m_grid->setFooterSum(u"Value"_s, TAggregate::Sum, u"# ### ##0.00"_s);
    m_grid->setFooterSum(u"Quantity"_s, TAggregate::Sum, u"# ###"_s);
    m_grid->setNavigatorButtons(kAllNavButtons);
    m_grid->setEmptyText(u"<Brak wpisów w tabeli pracy>"_s);
    // The grid asks the window for each row's colour, so a changed option applies on the next
    // repaint.
    m_grid->rowColor = [this](qsizetype row) { return rowColor(row); };
    // Opening an editor sets edit mode. Moving to another row clears it, and both steps reset the
    // title through setEditMode.
    connect(m_grid, &TDataGrid::editorOpening, this, [this] { setEditMode(true); });
    connect(m_grid, &TDataGrid::currentRowChanged, this, [this] { setEditMode(false); });

    // A first opening shows every column where the screen is wide enough.
    SetFirstSize(this, QSize(std::max(width(), m_grid->fullWidth()), 600));
    buildMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildMenus must run first, because the bar is found here by its object name "mmWork".
    layout->setMenuBar(findChild<QMenuBar*>(u"mmWork"_s));
    layout->addWidget(m_grid);
    // The window sees keys before its controls (Escape: edit mode, then closing).
    qApp->installEventFilter(this);
}

TFormWork::~TFormWork() = default;

void TFormWork::buildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(u"mmWork"_s);
    // Each entry uses its caption as status and tool tip. Menus show those tool tips only after
    // setToolTipsVisible at the end.
    auto add = [this](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setStatusTip(caption);
        a->setToolTip(caption);
        addAction(a); // shortcuts work while the menu is closed
        return a;
    };
    QMenu* exportMenu = bar->addMenu(u"Eksport"_s);
    exportMenu->setObjectName(u"mExport"_s);
    connect(add(exportMenu, u"bExportXLS"_s, u"Plik MS Excel (XLS)"_s, QKeySequence(Qt::CTRL | Qt::Key_1)),
        &QAction::triggered, this, [this] { bExportClick(kExportXls); });
    connect(add(exportMenu, u"bExportTXT"_s, u"Plik tekstowy (TXT)"_s, QKeySequence(Qt::CTRL | Qt::Key_2)),
        &QAction::triggered, this, [this] { bExportClick(kExportTxt); });

    QMenu* operations = bar->addMenu(u"Operacje"_s);
    operations->setObjectName(u"mOperations"_s);
    QAction* copy
        = add(operations, u"bCopyRecord"_s, u"Kopiuj rekord"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QAction* multiday = add(
        operations, u"bMultiday"_s, u"Ustaw status wielodniowy"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    QAction* recalc = add(operations, u"bRecalc"_s, u"Przelicz koszty prac"_s);
    connect(copy, &QAction::triggered, this, &TFormWork::bCopyRecordClick);
    connect(multiday, &QAction::triggered, this, &TFormWork::bMultidayClick);
    connect(recalc, &QAction::triggered, this, &TFormWork::bRecalcClick);
    // Only these three and the Insert action added later depend on write rights. Export, colouring
    // and the filter stay available to every operator.
    m_writeActions = {copy, multiday, recalc};

    QMenu* options = bar->addMenu(u"Opcje"_s);
    options->setObjectName(u"mOptions"_s);
    m_bColorizeSlow = add(options, u"bColorizeSlow"_s, u"Koloruj wpisy poniżej normy"_s);
    m_bColorIllness = add(options, u"bColorIllness"_s, u"Koloruj wpisy (C)horoba"_s);
    m_bColorHolidays = add(options, u"bColorHolidays"_s, u"Koloruj wpisy (U)rlop"_s);
    for (QAction* a : {m_bColorizeSlow, m_bColorIllness, m_bColorHolidays}) {
        a->setCheckable(true);
        a->setChecked(true);
        // A toggle only repaints the viewport. rowColor reads the checked state again for every
        // row.
        connect(a, &QAction::toggled, m_grid, [this] { m_grid->view()->viewport()->update(); });
    }
    // A section's caption is not drawn by every style: a caption of its own.
    options->addSeparator();
    auto* caption = new QLabel(u"Dodatki"_s, options);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setContentsMargins(8, 2, 8, 2);
    QPalette readable = caption->palette();
    // The caption's action is disabled, which would draw it greyed. Copying the active text colour
    // into the disabled group keeps it readable.
    readable.setColor(QPalette::Disabled, QPalette::WindowText, readable.color(QPalette::Active, QPalette::WindowText));
    caption->setPalette(readable);
    auto* extras = new QWidgetAction(options);
    extras->setObjectName(u"sExtras"_s);
    extras->setText(u"Dodatki"_s);
    extras->setDefaultWidget(caption);
    extras->setEnabled(false); // a caption, not an entry to choose
    options->addAction(extras);
    // A placeholder caption. FormActivate rewrites it with the dataset's current filter on each
    // activation.
    m_bFilter = add(options, u"bFilter"_s, u"Filtr: "_s);
    m_bFilter->setCheckable(true);
    connect(m_bFilter, &QAction::triggered, this, &TFormWork::bFilterClick);
    AddMenuKeys(bar, this);
    // The keyboard's way to the navigator's Append.
    auto* append = new QAction(this);
    append->setObjectName(u"bAppend"_s);
    append->setShortcut(QKeySequence(Qt::Key_Insert));
    // The window-wide shortcut fires wherever focus is inside this window, not only inside the
    // grid.
    append->setShortcutContext(Qt::WindowShortcut);
    connect(append, &QAction::triggered, m_grid, &TDataGrid::appendRow);
    m_grid->setInsertKeyAppends(false); // the window's own Insert reaches further
    addAction(append);
    m_writeActions.append(append);
    // Applied once here with the current operator. FormActivate applies it again on each
    // activation.
    enableWriteActions();
    for (QMenu* m : {exportMenu, operations, options})
        m->setToolTipsVisible(true);
}

void TFormWork::enableWriteActions()
{
    // A read-only operator can open and read the register, nothing that writes.
    const bool canWrite = TRights::CanWrite(DM.LoggedUser);
    for (QAction* a : std::as_const(m_writeActions))
        a->setEnabled(canWrite);
}

void TFormWork::Run()
{
    // Both warnings can appear one after the other. The window is shown either way.
    const TBaseData base = DM.GetBaseData();
    const QString footer = u"Nie ma możliwości dodania nowych wpisów."_s;
    if (base.WorkersCount == 0)
        ShowWarning(u"Brak zdefiniowanych pracowników w programie."_s, footer);
    if (base.ProductsCount == 0)
        ShowWarning(u"Brak zdefiniowanych produktów w programie."_s, footer);
    // raise and activateWindow bring an already open window to the front. The resulting activation
    // runs FormActivate through event.
    show();
    raise();
    activateWindow();
}

// The property getters and setters only read and write the checkable actions, so the stored
// properties and the menu cannot disagree.
bool TFormWork::ColorizeSlow() const
{
    return m_bColorizeSlow->isChecked();
}
bool TFormWork::ColorIllness() const
{
    return m_bColorIllness->isChecked();
}
bool TFormWork::ColorHolidays() const
{
    return m_bColorHolidays->isChecked();
}
void TFormWork::setColorizeSlow(bool on)
{
    m_bColorizeSlow->setChecked(on);
}
void TFormWork::setColorIllness(bool on)
{
    m_bColorIllness->setChecked(on);
}
void TFormWork::setColorHolidays(bool on)
{
    m_bColorHolidays->setChecked(on);
}

void TFormWork::FormActivate()
{
    // The window outlives a change of the logged-in operator.
    enableWriteActions();
    // Inside guarded, a database error stops the remaining steps and shows an error box. The
    // window still activates.
    guarded([this] {
        // When DM reports the extra fields off, their columns become inactive; they are not
        // hidden.
        const bool enabled = DM.AdditionalFieldsEnabled();
        for (const QString& field : kAdditionalFields)
            m_grid->setColumnInactive(field, !enabled);
        const QString filter = u"Filtr: "_s + DM.mtWork->Filter();
        // Doubling every ampersand keeps the filter text from being read as a mnemonic, and the
        // leading one marks "F". Example: the filter A&B becomes "&Filtr: A&&B".
        m_bFilter->setText(u"&"_s + QString(filter).replace(u'&', u"&&"_s));
        m_bFilter->setStatusTip(filter);
        m_bFilter->setToolTip(filter);
        // The check mark follows the dataset's state, not the user's last click.
        m_bFilter->setChecked(DM.mtWork->Filtered());
        // Room for the largest ID there is (the index answers at once).
        m_grid->widenColumnFor(u"ID"_s, DM.My->Query(u"SELECT MAX(ID) FROM Work"_s).toString());
    });
}

bool TFormWork::event(QEvent* event)
{
    // FormActivate runs before the base handler, on every WindowActivate.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

bool TFormWork::eventFilter(QObject* watched, QEvent* event)
{
    // Only the key's first receiver (the focused control) counts; the same
    // press travels on to its parents.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && isVisible()
        && watched == QApplication::focusWidget() && static_cast<QWidget*>(watched)->window() == this) {
        // With an editor open, the first Escape only ends edit mode. A second Escape closes the
        // window. The event is never consumed here, because the base filter's result is returned.
        if (FEditMode)
            setEditMode(false);
        else
            close();
    }
    return QWidget::eventFilter(watched, event); // the grid still cancels as usual
}

void TFormWork::setEditMode(bool on)
{
    FEditMode = on;
    setWindowTitle(on ? kTitle + u" ###"_s : kTitle);
}

QColor TFormWork::rowColor(qsizetype row) const
{
    const TDataSet& ds = *DM.mtWork;
    // WorkRowColor combines the row's Productivity and State with the three switches and DM's four
    // colours.
    return WorkRowColor(ds.ValueAt(row, u"Productivity"_s), ds.ValueAt(row, u"State"_s).toString(),
        {ColorizeSlow(), ColorIllness(), ColorHolidays()}, {DM.clBelowNorm, DM.clIllness, DM.clHoliday, DM.clDayWage});
}

void TFormWork::bFilterClick()
{
    guarded([this] {
        TProgressScope progress(u"Zmiana ustawień filtrowania"_s);
        // The progress scope covers only the switch. It ends when the lambda returns or throws.
        DM.mtWork->setFiltered(m_bFilter->isChecked());
    });
    // This runs outside guarded, so after a failed switch the check mark goes back to the
    // dataset's actual state.
    m_bFilter->setChecked(DM.mtWork->Filtered());
}

void TFormWork::bCopyRecordClick()
{
    guarded([this] {
        DM.AbortIfNoRecordSelected(*DM.mtWork);
        // Every field is copied except ID.
        DuplicateRecordExcept(*DM.mtWork, {u"ID"_s});
    });
}

void TFormWork::bExportClick(int format)
{
    guarded([this, format] { ExportGrid(*m_grid, u"Brenvik S_Praca_"_s, format); });
}

void TFormWork::bMultidayClick()
{
    guarded([this] {
        TRights::RequireWrite(DM.LoggedUser);
        // A RunMultiday set by the caller is used as it is. Otherwise the window's own dialog is
        // created once, kept in m_ownMultiday and reused on later clicks.
        if (!RunMultiday) {
            if (!m_ownMultiday)
                m_ownMultiday = std::make_unique<TFormMultiday>(DM, this);
            RunMultiday = [this] { return m_ownMultiday->Run(); };
        }
        // The grid reloads only when the dialog returns true.
        if (RunMultiday())
            DM.mtWork->Refresh();
    });
}

void TFormWork::bRecalcClick()
{
    guarded([this] {
        TRights::RequireWrite(DM.LoggedUser);
        // Same lazy default as bMultidayClick: m_ownSetDates is created on first use and reused.
        if (!RunSetDates) {
            if (!m_ownSetDates)
                m_ownSetDates = std::make_unique<TFormSetDates>(DM, this);
            RunSetDates = [this] { return m_ownSetDates->Run(); };
        }
        const int n = RunSetDates();
        // The count is reported even when it is 0, for example after cancelling. NounForCount
        // chooses the word form for n.
        ShowInfo(u"Przeliczono %1 %2."_s.arg(n).arg(NounForCount(n, u"wpis"_s, u"M"_s)));
        if (n > 0)
            DM.mtWork->Refresh();
    });
}

void TFormWork::guarded(const std::function<void()>& action)
{
    // The handlers run in this order: TAbort shows nothing, TError shows its message and footer,
    // and any other std::exception shows what(). Exceptions of other types propagate to the
    // caller.
    try {
        action();
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}
