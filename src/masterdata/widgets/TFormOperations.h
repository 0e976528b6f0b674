#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QSplitter;
class TDM;
class TDataGrid;
class TProductFunctions;
class TRateSpinBox;

/// "Produkty i czynności": products above, the focused product's operations
/// below, both grids over the data module's shared mtProduct and mtOperation,
/// with the product functions of the "Funkcje" menu and the products export.
///
/// While the window is open mtOperation is linked to mtProduct as its detail
/// (set on every activation, removed on closing), so every other user of
/// mtOperation sees only the focused product's operations meanwhile. Made once
/// at start-up and hidden when closed.
class TFormOperations : public QMainWindow
{
    Q_OBJECT

public:
    /// dm is borrowed and outlives the window.
    explicit TFormOperations(TDM& dm, QWidget* parent = nullptr);
    ~TFormOperations() override;

    TDataGrid* productsGrid() const { return tvProducts; }
    TDataGrid* operationsGrid() const { return tvOperations; }
    TRateSpinBox* rateBox() const { return eRates; }

    void bCopyProductClick();
    void bDelProductClick();
    void bDelOperationsClick();
    void bZeroTimesClick();
    void eRatesChange(double rate);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGrids();
    void buildMenu();
    void FormActivate();
    void updateRights();

    TDM& DM;
    std::unique_ptr<TProductFunctions> m_functions;
    QSplitter* splitter = nullptr;
    QLabel* lProducts = nullptr;
    QLabel* lOperations = nullptr;
    TDataGrid* tvProducts = nullptr;
    TDataGrid* tvOperations = nullptr;
    QAction* bCopyProduct = nullptr;
    QAction* bDelProduct = nullptr;
    QAction* bDelOperations = nullptr;
    QAction* bZeroTimes = nullptr;
    QAction* bSetRates = nullptr;
    TRateSpinBox* eRates = nullptr;
};
