/*
 * Shows the shared worker dataset in one grid built and bound in the constructor, adds a "Funkcje"
 * menu whose two actions hand deleting the focused worker and renumbering all workers to
 * TWorkerFunctions through RunCommand, and adds the export and key menus. The logged operator's
 * write right enables or disables both actions: it is read once at construction and again on every
 * showing.
 */
#include "masterdata/widgets/TFormWorkers.h"

#include "common/widgets/MenuKeys.h"
#include "database/TDM.h"
#include "database/TRights.h"
#include "grid/widgets/TDataGrid.h"
#include "masterdata/TWorkerFunctions.h"
#include "masterdata/widgets/GridWindowParts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

// Members initialise in declaration order (DM, m_functions, tvWorkers), which this list follows.
// The grid is parented to the window, so Qt deletes it.
TFormWorkers::TFormWorkers(TDM& dm, QWidget* parent)
    : QMainWindow(parent)
    , DM(dm)
    , m_functions(std::make_unique<TWorkerFunctions>(dm))
    , tvWorkers(new TDataGrid(this))
{
    setObjectName(u"FormWorkers"_s);
    setWindowTitle(u"Pracownicy"_s);
    resize(376, 373);

    tvWorkers->setObjectName(u"tvWorkers"_s);
    // Unlike a grid bound on first showing, this one is bound at construction; the listed fields,
    // in this order, become the columns.
    tvWorkers->setDataSet(DM.mtWorker.get(), {u"ID"_s, u"FirstName"_s, u"LastName"_s, u"Active"_s});
    // Cell focus skips the identifier column.
    tvWorkers->setColumnFocusable(u"ID"_s, false);
    tvWorkers->setHeaderAlignment(u"ID"_s, Qt::AlignCenter);
    tvWorkers->setHeaderAlignment(u"Active"_s, Qt::AlignCenter);
    // Widths that show every column in the window's initial size.
    tvWorkers->setColumnWidth(u"ID"_s, 40);
    tvWorkers->setColumnWidth(u"FirstName"_s, 116);
    tvWorkers->setColumnWidth(u"LastName"_s, 130);
    tvWorkers->setColumnWidth(u"Active"_s, 58); // 48 px cut the caption short in this font
    // Every navigator button except Filter: the Filter bit is cleared from the full mask.
    tvWorkers->setNavigatorButtons(kAllNavButtons & ~TNavButtons(TNavButton::Filter));
    tvWorkers->setEmptyText(u"<Brak zdefiniowanych pracowników>"_s);
    tvWorkers->setSearchField(u"LastName"_s);
    setCentralWidget(tvWorkers);

    QMenu* functions = menuBar()->addMenu(u"Funkcje"_s);
    functions->setObjectName(u"mFunctions"_s);
    bDelWorker = AddMenuEntry(functions, u"bDelWorker"_s, u"Usuń pracownika"_s);
    bRenumWorkers = AddMenuEntry(functions, u"bRenumWorkers"_s, u"Przenumeruj pracowników"_s);
    connect(bDelWorker, &QAction::triggered, this, &TFormWorkers::bDelWorkerClick);
    connect(bRenumWorkers, &QAction::triggered, this, &TFormWorkers::bRenumWorkersClick);
    AddExportMenu(menuBar(), tvWorkers, u"Brenvik S_Pracownicy_"_s);
    AddMenuKeys(menuBar(), this);
    // Both actions exist by now, so they can take the current rights; showEvent refreshes them
    // later.
    updateRights();
}

TFormWorkers::~TFormWorkers() = default;

void TFormWorkers::bDelWorkerClick()
{
    // RunCommand's success flag is not used: the window stays as it is whether or not the deletion
    // succeeds.
    RunCommand([this] { m_functions->DeleteFocusedWorker(); });
}

void TFormWorkers::bRenumWorkersClick()
{
    RunCommand([this] { m_functions->RenumberWorkers(); });
}

void TFormWorkers::showEvent(QShowEvent* event)
{
    // Rights are applied after the windows are made, so they are read on showing.
    updateRights();
    QMainWindow::showEvent(event);
}

void TFormWorkers::updateRights()
{
    // Read once, so both actions always agree.
    const bool canWrite = TRights::CanWrite(DM.LoggedUser);
    bDelWorker->setEnabled(canWrite);
    bRenumWorkers->setEnabled(canWrite);
}
