/*
 * Filters events for the whole application and counts Show events of widgets with the given object
 * name. Each dialog shown past the expected count is closed with done(-1) on the next event-loop
 * turn.
 */
#include "ShownCounter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

TShownCounter::TShownCounter(const QString& objectName, int expected)
    : m_name(objectName)
    , m_expected(expected)
{
    qApp->installEventFilter(this);
}

TShownCounter::~TShownCounter()
{
    qApp->removeEventFilter(this);
}

bool TShownCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name) {
        if (++m_count > m_expected)
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                QTimer::singleShot(0, dialog, [dialog] { dialog->done(-1); });
    }
    return false;
}
