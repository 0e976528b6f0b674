#pragma once

#include "work/TWorkRowColor.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class TDM;
class TDataGrid;
class TFormMultiday;
class TFormSetDates;

/// The work register: the shared Work dataset in a grid, entries appended and
/// edited through the record rules, rows coloured below the norm and by day
/// state, the date filter switch, copying an entry, export, the multi-day
/// states and the recalculation of values. Created once and hidden on close.
///
/// The three colouring switches are properties, so the main window can keep
/// them in the INI file without knowing this class.
class TFormWork : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool ColorizeSlow READ ColorizeSlow WRITE setColorizeSlow)
    Q_PROPERTY(bool ColorIllness READ ColorIllness WRITE setColorIllness)
    Q_PROPERTY(bool ColorHolidays READ ColorHolidays WRITE setColorHolidays)

public:
    explicit TFormWork(TDM& dm, QWidget* parent = nullptr);
    ~TFormWork() override;

    /// Warns when there is no worker or no product, then shows the window.
    void Run();

    /// The two dialogs of the "Operacje" menu; by default the window's own.
    std::function<bool()> RunMultiday;
    std::function<int()> RunSetDates;

    bool ColorizeSlow() const;
    bool ColorIllness() const;
    bool ColorHolidays() const;
    void setColorizeSlow(bool on);
    void setColorIllness(bool on);
    void setColorHolidays(bool on);

    bool EditMode() const { return FEditMode; }
    TDataGrid* tvWork() const { return m_grid; }

    void FormActivate();
    void bCopyRecordClick();
    void bMultidayClick();
    void bRecalcClick();
    void bFilterClick();
    void bExportClick(int format);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void enableWriteActions();
    void setEditMode(bool on);
    QColor rowColor(qsizetype row) const;
    void guarded(const std::function<void()>& action);

    TDM& DM;
    TDataGrid* m_grid;
    QAction* m_bColorizeSlow = nullptr;
    QAction* m_bColorIllness = nullptr;
    QAction* m_bColorHolidays = nullptr;
    QAction* m_bFilter = nullptr;
    QList<QAction*> m_writeActions; ///< disabled for a read-only operator
    std::unique_ptr<TFormMultiday> m_ownMultiday;
    std::unique_ptr<TFormSetDates> m_ownSetDates;
    bool FEditMode = false;
};
