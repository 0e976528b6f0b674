#include "common/widgets/TTypedTimeEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TTypedTimeEdit::TTypedTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
    setDisplayFormat(u"HH:mm"_s);
    setToolTip(u"Czas: gg:mm, np. 07:30"_s);
    // The mouse reaches the inner line edit, not the spin box.
    lineEdit()->installEventFilter(this);
}

void TTypedTimeEdit::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
}

bool TTypedTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
        m_selectOnRelease = false;
        // The line edit finishes the click first; then the hours replace where it put the cursor.
        watched->event(event);
        if (!lineEdit()->hasSelectedText())
            setSelectedSection(QDateTimeEdit::HourSection);
        return true;
    }
    return QTimeEdit::eventFilter(watched, event);
}
