#include "masterdata/widgets/TFormOperations.h"

#include "common/widgets/MenuKeys.h"
#include "database/TDM.h"
#include "database/TRights.h"
#include "grid/widgets/TDataGrid.h"
#include "masterdata/MasterDataEdits.h"
#include "masterdata/TProductFunctions.h"
#include "masterdata/widgets/GridWindowParts.h"
#include "masterdata/widgets/TRateSpinBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

/// A panel with a caption label above a grid.
QWidget* captionedPanel(const QString& name, QLabel* caption, TDataGrid* grid)
{
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(caption);
    layout->addWidget(grid, 1);
    return panel;
}

} // namespace

TFormOperations::TFormOperations(TDM& dm, QWidget* parent)
    : QMainWindow(parent)
    , DM(dm)
    , m_functions(std::make_unique<TProductFunctions>(dm))
{
    setObjectName(u"FormOperations"_s);
    setWindowTitle(u"Produkty i czynności"_s);
    resize(512, 613);
    buildGrids();
    buildMenu();
    updateRights();
}

TFormOperations::~TFormOperations()
{
    // The shared dataset must not keep following a master window that is gone.
    if (DM.mtOperation && DM.mtOperation->Master() == DM.mtProduct.get())
        RunCommand([this] { DM.mtOperation->clearMaster(); });
}

void TFormOperations::buildGrids()
{
    tvProducts = new TDataGrid;
    tvProducts->setObjectName(u"tvProducts"_s);
    tvProducts->setDataSet(DM.mtProduct.get(), {u"ID"_s, u"Name"_s, u"Symbol"_s, u"Date"_s, u"Active"_s});
    tvProducts->setColumnFocusable(u"ID"_s, false);
    tvProducts->setHeaderAlignment(u"ID"_s, Qt::AlignCenter);
    tvProducts->setHeaderAlignment(u"Active"_s, Qt::AlignCenter);
    // Widths that show every column in the window's initial size.
    tvProducts->setColumnWidth(u"ID"_s, 40);
    tvProducts->setColumnWidth(u"Name"_s, 200);
    tvProducts->setColumnWidth(u"Symbol"_s, 70);
    tvProducts->setColumnWidth(u"Date"_s, 80);
    tvProducts->setColumnWidth(u"Active"_s, 64);
    tvProducts->setEmptyText(u"<Brak produktów>"_s);

    tvOperations = new TDataGrid;
    tvOperations->setObjectName(u"tvOperations"_s);
    tvOperations->setDataSet(
        DM.mtOperation.get(), {u"ID"_s, u"Product_ID"_s, u"Numer"_s, u"Name"_s, u"Time"_s, u"Rate"_s, u"TxR"_s});
    tvOperations->setColumnVisible(u"ID"_s, false);
    tvOperations->setColumnVisible(u"Product_ID"_s, false);
    // "Numer" needs a little more than 40 px to be read whole in this font.
    tvOperations->setColumnWidth(u"Numer"_s, 48);
    tvOperations->setColumnWidth(u"Name"_s, 196);
    tvOperations->setColumnWidth(u"Time"_s, 80);
    tvOperations->setColumnWidth(u"Rate"_s, 66);
    tvOperations->setColumnWidth(u"TxR"_s, 66);
    tvOperations->setHeaderAlignment(u"Time"_s, Qt::AlignCenter);
    tvOperations->setHeaderAlignment(u"Rate"_s, Qt::AlignRight | Qt::AlignVCenter);
    tvOperations->setHeaderAlignment(u"TxR"_s, Qt::AlignRight | Qt::AlignVCenter);
    tvOperations->setColumnInactive(u"TxR"_s, true);
    tvOperations->setFooterSum(u"Time"_s, TAggregate::Sum);
    tvOperations->setFooterSum(u"Numer"_s, TAggregate::Count);
    tvOperations->setFooterSum(u"TxR"_s, TAggregate::Sum, u"##0.00"_s);
    tvOperations->setEmptyText(u"<Brak czynności>"_s);

    lProducts = new QLabel(u"Lista produktów"_s);
    lProducts->setObjectName(u"lProducts"_s);
    lOperations = new QLabel(u"Czynności wchodzące w skład zaznaczonego produktu"_s);
    lOperations->setObjectName(u"lOperations"_s);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(u"splitter"_s);
    splitter->setHandleWidth(8);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(captionedPanel(u"pProducts"_s, lProducts, tvProducts));
    splitter->addWidget(captionedPanel(u"pOperations"_s, lOperations, tvOperations));
    // The splitter resizes the upper panel; the lower one takes what the window gains.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 340});
    setCentralWidget(splitter);
}

void TFormOperations::buildMenu()
{
    QMenu* functions = menuBar()->addMenu(u"Funkcje"_s);
    functions->setObjectName(u"mFunctions"_s);
    bCopyProduct = AddMenuEntry(functions, u"bCopyProduct"_s, u"Skopiuj zaznaczony produkt"_s, Qt::Key_F6);
    bDelProduct = AddMenuEntry(functions, u"bDelProduct"_s, u"Usuń produkt"_s);
    functions->addSeparator();
    bDelOperations = AddMenuEntry(functions, u"bDelOperations"_s, u"Usuń wszystkie operacje"_s);
    bZeroTimes = AddMenuEntry(functions, u"bZeroTimes"_s, u"Wyzeruj czasy"_s);

    // "Ustaw stawki na:" carries its value box inside the menu.
    auto* rateEntry = new QWidget(functions);
    rateEntry->setObjectName(u"pSetRates"_s);
    auto* rateLayout = new QHBoxLayout(rateEntry);
    rateLayout->setContentsMargins(24, 2, 8, 2);
    auto* rateCaption = new QLabel(u"Ustaw stawki na:"_s, rateEntry);
    rateCaption->setObjectName(u"lSetRates"_s);
    eRates = new TRateSpinBox(rateEntry);
    eRates->setObjectName(u"eRates"_s);
    eRates->setFixedWidth(60);
    eRates->setToolTip(u"Ustaw stawki na:"_s);
    rateLayout->addWidget(rateCaption);
    rateLayout->addWidget(eRates);
    auto* rateAction = new QWidgetAction(functions);
    rateAction->setObjectName(u"bSetRates"_s);
    rateAction->setText(u"Ustaw stawki na:"_s);
    rateAction->setToolTip(u"Ustaw stawki na:"_s);
    rateAction->setStatusTip(u"Ustaw stawki na:"_s);
    rateAction->setDefaultWidget(rateEntry);
    functions->addAction(rateAction);
    bSetRates = rateAction;

    connect(bCopyProduct, &QAction::triggered, this, &TFormOperations::bCopyProductClick);
    connect(bDelProduct, &QAction::triggered, this, &TFormOperations::bDelProductClick);
    connect(bDelOperations, &QAction::triggered, this, &TFormOperations::bDelOperationsClick);
    connect(bZeroTimes, &QAction::triggered, this, &TFormOperations::bZeroTimesClick);
    // Without keyboard tracking the value changes once per settled value, not per typed character.
    connect(eRates, &QDoubleSpinBox::valueChanged, this, &TFormOperations::eRatesChange);
    // Enter applies the typed rate to the focused product, also when the box
    // held that value already (for another product), and closes the menu: it
    // must not reach the menu, whose highlighted entry would run.
    connect(eRates, &TRateSpinBox::entered, this, [this, functions](double rate) {
        functions->close();
        eRatesChange(rate);
    });

    AddExportMenu(menuBar(), tvProducts, u"Brenvik S_Produkty_"_s);
    AddMenuKeys(menuBar(), this);
}

void TFormOperations::bCopyProductClick()
{
    RunCommand([this] {
        m_functions->CopyFocusedProduct();
        tvProducts->focusField(u"Name"_s);
    });
}

void TFormOperations::bDelProductClick()
{
    RunCommand([this] { m_functions->DeleteFocusedProduct(); });
}

void TFormOperations::bDelOperationsClick()
{
    RunCommand([this] { m_functions->DeleteFocusedProductOperations(); });
}

void TFormOperations::bZeroTimesClick()
{
    RunCommand([this] { m_functions->ZeroFocusedProductTimes(); });
}

void TFormOperations::eRatesChange(double rate)
{
    RunCommand([this, rate] { m_functions->SetFocusedProductRates(rate); });
}

bool TFormOperations::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TFormOperations::showEvent(QShowEvent* event)
{
    // Rights are applied after the windows are made; the link must hold before
    // the first paint, whether or not the platform activates the window.
    updateRights();
    FormActivate();
    QMainWindow::showEvent(event);
}

void TFormOperations::FormActivate()
{
    TDataSet* operation = DM.mtOperation.get();
    if (operation->Master() != DM.mtProduct.get())
        RunCommand([&] { operation->setMaster(DM.mtProduct.get(), u"ID"_s, u"Product_ID"_s); });
}

void TFormOperations::closeEvent(QCloseEvent* event)
{
    // Rows left open are saved first; a refused one keeps the window open with it.
    const bool saved = RunCommand([this] {
        PostPendingEdit(*DM.mtOperation);
        PostPendingEdit(*DM.mtProduct);
    });
    if (!saved) {
        event->ignore();
        return;
    }
    RunCommand([this] { DM.mtOperation->clearMaster(); });
    QMainWindow::closeEvent(event);
}

void TFormOperations::updateRights()
{
    const bool canWrite = TRights::CanWrite(DM.LoggedUser);
    for (QAction* action : {bCopyProduct, bDelProduct, bDelOperations, bZeroTimes, bSetRates})
        action->setEnabled(canWrite);
    eRates->setEnabled(canWrite);
}
