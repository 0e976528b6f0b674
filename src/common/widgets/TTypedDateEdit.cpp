/*
 * A line edit for dates typed by hand in several forms. The text is parsed by TypedDate::Parse
 * whenever a date is asked for, and date() is null when the text does not parse. When editing
 * finishes, a parsable text is rewritten in the canonical form. A calendar popup is built on first
 * use and opened by F4, Alt+Down or the trailing button. Picking a day writes it into the text and
 * emits dateChosen.
 */
#include "common/widgets/TTypedDateEdit.h"

#include "common/TClock.h"
#include "common/TypedDate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTypedDateEdit::TTypedDateEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // "dd.mm.rrrr" with room for blanks around; the longest form accepted.
    setMaxLength(16);
    setPlaceholderText(u"dd.mm.rrrr"_s);
    setToolTip(u"Data: dd.mm.rrrr, rrrr-mm-dd albo same cyfry (ddmmrrrr, rrrrmmdd); F4 otwiera kalendarz."_s);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(u"calendarButton"_s);
    drop->setToolTip(u"Kalendarz (F4)"_s);
    connect(drop, &QAction::triggered, this, &TTypedDateEdit::showCalendar);
    // Every finished edit passes through showUnderstood, which shows the user how the text was
    // read.
    connect(this, &QLineEdit::editingFinished, this, &TTypedDateEdit::showUnderstood);
}

void TTypedDateEdit::setDate(const QDate& date)
{
    setText(TypedDate::Text(date));
}

QDate TTypedDateEdit::date() const
{
    QDate date;
    // An empty or unparsable text gives a null date.
    return typedDate(date) ? date : QDate();
}

bool TTypedDateEdit::typedDate(QDate& date, QString* reason) const
{
    return TypedDate::Parse(text(), date, reason);
}

void TTypedDateEdit::showUnderstood()
{
    QDate date;
    // Only a valid parse is rewritten, so a wrong text stays for the user to correct. Text already
    // in canonical form is not set again.
    if (typedDate(date) && date.isValid() && text() != TypedDate::Text(date))
        setDate(date);
}

QCalendarWidget* TTypedDateEdit::calendar()
{
    // Built once; later calls reuse the same popup and calendar.
    if (m_calendar)
        return m_calendar;
    // A Qt::Popup frame closes by itself on a click outside it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(u"calendarPopup"_s);
    m_popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(u"calendar"_s);
    m_calendar->setLocale(QLocale(QLocale::Polish));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar offers only the years that TypedDate accepts.
    m_calendar->setMinimumDate(QDate(TypedDate::kFirstYear, 1, 1));
    m_calendar->setMaximumDate(QDate(TypedDate::kLastYear, 12, 31));
    layout->addWidget(m_calendar);
    // A click on a day, or Enter on it, takes that day.
    connect(m_calendar, &QCalendarWidget::clicked, this, &TTypedDateEdit::choose);
    connect(m_calendar, &QCalendarWidget::activated, this, &TTypedDateEdit::choose);
    return m_calendar;
}

void TTypedDateEdit::showCalendar()
{
    QCalendarWidget* days = calendar();
    const QDate typed = date();
    // Opens on the typed date, or on today when the text does not parse.
    days->setSelectedDate(typed.isValid() ? typed : TClock::today());
    m_popup->adjustSize();
    // Placed just under the edit, in screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    days->setFocus(Qt::PopupFocusReason);
}

void TTypedDateEdit::choose(const QDate& date)
{
    // The popup is hidden and focus comes back to the edit before dateChosen is emitted.
    if (m_popup)
        m_popup->hide();
    setDate(date);
    setFocus(Qt::PopupFocusReason);
    // Emitted only for a calendar pick; typing a date does not emit it.
    emit dateChosen(date);
}

void TTypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    // F4 or Alt+Down open the calendar; every other key is handled by QLineEdit.
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTypedDateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Only focus gained by a mouse click arms the select-all for the next release.
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
}

void TTypedDateEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The click that brought the focus: the whole date, unless the user dragged a selection.
    if (m_selectOnRelease && !hasSelectedText())
        selectAll();
    // Disarmed after one release, so later clicks place the caret normally.
    m_selectOnRelease = false;
}
