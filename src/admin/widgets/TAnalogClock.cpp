/*
 * Draws a clock face scaled to a 200-unit square centred in the widget. SetTime stores the time
 * and asks for a repaint only when the time has changed.
 */
#include "admin/widgets/TAnalogClock.h"

#include <QPainter>
#include <QPainterPath>

TAnalogClock::TAnalogClock(QWidget* parent)
    : QWidget(parent)
    , m_time(0, 0)
{
    setObjectName(QStringLiteral("Clock"));
    setMinimumSize(40, 40);
}

void TAnalogClock::SetTime(const QTime& time)
{
    if (time == m_time)
        return;
    m_time = time;
    update();
}

void TAnalogClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // Scaling by the shorter side keeps the face round. A 300 × 150 widget draws 0.75 pixels per
    // unit, so the 94-unit dial has a radius of 70.5 pixels.
    p.scale(side / 200.0, side / 200.0);

    p.setPen(QPen(QColor(0x5A, 0x3A, 0x20), 4));
    p.setBrush(QColor(0xFF, 0xF8, 0xE8));
    p.drawEllipse(QPointF(0, 0), 94, 94);
    // Sixty ticks are drawn 6 degrees apart, and every fifth is longer and thicker to mark the
    // hours.
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(0x40, 0x30, 0x20), i % 5 == 0 ? 4 : 1.5));
        p.drawLine(QPointF(0, i % 5 == 0 ? -76 : -82), QPointF(0, -88));
        p.rotate(6);
    }

    const double seconds = m_time.second() + m_time.msec() / 1000.0;
    const double minutes = m_time.minute() + seconds / 60.0;
    // Fractions carry down so the hands move smoothly: at 3:30 the hour hand stands at 3.5 × 30 =
    // 105 degrees.
    const double hours = (m_time.hour() % 12) + minutes / 60.0;
    auto hand = [&p](double angle, double length, double width, const QColor& colour) {
        p.save();
        p.rotate(angle);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 12), QPointF(0, -length));
        p.restore();
    };
    hand(hours * 30.0, 50, 8, QColor(0x30, 0x20, 0x10));
    hand(minutes * 6.0, 74, 5, QColor(0x30, 0x20, 0x10));
    hand(seconds * 6.0, 80, 2, QColor(0xC0, 0x30, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x30, 0x20));
    p.drawEllipse(QPointF(0, 0), 5, 5);
}
