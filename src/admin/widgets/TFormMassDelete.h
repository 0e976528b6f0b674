#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDM;

/// Empties the work register, the workers and the products, or deletes the
/// work entries of a date range, after two questions (whole tables) or one
/// (range). The dates are refilled from the work table on every showing.
class TFormMassDelete : public QDialog
{
    Q_OBJECT

public:
    /// dm is not owned and outlives the window.
    explicit TFormMassDelete(TDM& dm, QWidget* parent = nullptr);

    /// Shows the window modally; returns 1.
    int Run();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cbDelMasterClick();
    void bDelAllClick();
    void bDelForRangeClick();

    TDM& DM;
    QCheckBox* cbDelWork = nullptr;
    QCheckBox* cbDelWorkers = nullptr;
    QCheckBox* cbDelProducts = nullptr;
    QPushButton* bDelAll = nullptr;
    QLineEdit* eDate1 = nullptr;
    QLineEdit* eDate2 = nullptr;
    QPushButton* bDelForRange = nullptr;
};
