#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class TDM;

/// The settings every user of the database shares: the payment mode (written
/// at once on click), the default rate, the day wage and daily working time,
/// and how many months of work the work table loads at start. Every way of
/// closing stores what the fields show, each value only when it differs from
/// the stored one; there is no cancel. Values are reloaded on every showing.
class TFormSettings : public QDialog
{
    Q_OBJECT

public:
    /// dm is not owned and outlives the window.
    explicit TFormSettings(TDM& dm, QWidget* parent = nullptr);

    /// Selects page (0 "Stawka", 1 "Dniówka", 2 "Uruchamianie") when it is 0 or
    /// more, keeps the last page otherwise, and shows the window modally.
    void Run(int page);

    /// Reads the stored values into the fields.
    void FormActivate();
    /// Writes the fields that differ from the stored values.
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRatePage(QWidget* page);
    void buildWorkDayPage(QWidget* page);
    void buildStartingPage(QWidget* page);
    void rbModeClick();

    TDM& DM;
    QTabWidget* pc1 = nullptr;
    QRadioButton* rbM = nullptr;
    QRadioButton* rbO = nullptr;
    QDoubleSpinBox* eRate = nullptr;
    QDoubleSpinBox* eDRate = nullptr;
    QTimeEdit* eDTime = nullptr;
    QRadioButton* rbRunFilterNo = nullptr;
    QRadioButton* rbRunFilterYes = nullptr;
    QSpinBox* eRunFilterMonths = nullptr;
    QPushButton* bClose = nullptr;
};
