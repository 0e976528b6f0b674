#pragma once

#include <QDialog>

class QTimer;
class TAnalogClock;

/// A small analog clock that stays above the other windows. Its timer runs for
/// the whole life of the window, also while it is hidden; Escape hides it.
class TFormInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TFormInfo(QWidget* parent = nullptr);

    TAnalogClock* Clock() const { return m_clock; }
    QTimer* Timer() const { return m_timer; }
    /// Sets the clock to the current time of day.
    void TimerTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAnalogClock* m_clock = nullptr;
    QTimer* m_timer = nullptr;
    bool m_centred = false;
};
