#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class TDM;

/// "Przeliczanie": asks for a date range and recalculates the value of every
/// work entry in it. Closing with the close box changes nothing.
class TFormSetDates : public QDialog
{
    Q_OBJECT

public:
    explicit TFormSetDates(TDM& dm, QWidget* parent = nullptr);

    /// Proposes the first and last day of the register, shows the dialog and
    /// returns the number of entries recalculated (0 when cancelled).
    int Run();

    /// A date editor's day; null while it shows nothing.
    QDate dateOf(const QDateEdit* edit) const;
    QDateEdit* eFrom() const { return m_eFrom; }
    QDateEdit* eTo() const { return m_eTo; }

    void bOKClick();

private:
    TDM& DM;
    QDateEdit* m_eFrom;
    QDateEdit* m_eTo;
};
