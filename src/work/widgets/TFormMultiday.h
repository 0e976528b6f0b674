#pragma once

#include "common/TIntArr.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class TDM;
class TDataSet;
class TFrameDateRangeSel;
class TFrameMultiSel;

/// "Ustawianie statusu wielodniowego": a day state (holiday, illness, day
/// wage) for the ticked active workers over a range of days, one Work row per
/// worker and day, written as one all-or-nothing set.
class TFormMultiday : public QDialog
{
    Q_OBJECT

public:
    explicit TFormMultiday(TDM& dm, QWidget* parent = nullptr);
    ~TFormMultiday() override;

    /// Shows the dialog modally; true when states were written.
    bool Run();

    /// The frame's feedback: checks, asks about a past first day, writes.
    void ApplyMultidayState(const TIntArr& ids);

    TFrameDateRangeSel* FrameDate() const { return m_frameDate; }
    TFrameMultiSel* FrameMultiSel() const { return m_frameMultiSel; }
    QComboBox* cbStatus() const { return m_cbStatus; }

private:
    void centreOnParent();

    TDM& DM;
    std::unique_ptr<TDataSet> mqWorkers;
    TFrameDateRangeSel* m_frameDate;
    TFrameMultiSel* m_frameMultiSel;
    QComboBox* m_cbStatus;
    QPushButton* m_bInsert;
};
