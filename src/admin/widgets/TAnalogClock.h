#pragma once

#include <QTime>
#include <QWidget>

/// A round clock face with hour, minute and second hands, drawn to fit its size.
class TAnalogClock : public QWidget
{
    Q_OBJECT

public:
    explicit TAnalogClock(QWidget* parent = nullptr);

    QTime Time() const { return m_time; }
    void SetTime(const QTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTime m_time;
};
