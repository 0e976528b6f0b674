#pragma once

#include <QMainWindow>

class TDM;
class TDataGrid;

/// "Operatorzy": the grid over the data module's shared mtOperator, for
/// administrators only. Passwords show as asterisks; a typed password is stored
/// as its digest by the operator rules when the row is saved, and deleting the
/// last administrator asks first (also the rules). Escape cancels a cell edit
/// in progress, otherwise closes the window. Made once at start-up and hidden
/// when closed.
class TFormOperators : public QMainWindow
{
    Q_OBJECT

public:
    /// dm is borrowed and outlives the window.
    explicit TFormOperators(TDM& dm, QWidget* parent = nullptr);
    ~TFormOperators() override;

    TDataGrid* grid() const { return tvOperators; }
    bool EditMode() const { return FEditMode; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// The window sees keys before its controls (Escape).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindGrid();
    void onEditorOpening();
    void followFocusedColumn();

    TDM& DM;
    TDataGrid* tvOperators;
    /// Set when a cell editor is about to open, cleared when the focused row changes.
    bool FEditMode = false;
    bool m_bound = false;
};
