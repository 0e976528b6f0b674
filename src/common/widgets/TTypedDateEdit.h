#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

/// A date field that takes the date as typed (the forms of TypedDate: dd.mm.rrrr,
/// rrrr-mm-dd, eight digits), with a calendar that drops down from its button,
/// F4 or Alt+Down. It shows dates as "yyyy-MM-dd" and, once editing finishes on
/// a text it understands, writes that text in the same form, so the user sees
/// which date was taken. A text it does not understand stays as typed: the
/// owner refuses it (typedDate gives the reason) and nothing is guessed.
///
/// A click into the field while it does not have the focus selects the whole
/// text, so a date typed after that click replaces the old one.
class TTypedDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TTypedDateEdit(QWidget* parent = nullptr);

    /// Shows the date; a null date empties the field.
    void setDate(const QDate& date);
    /// The date typed; null for an empty field and for a text that is no date.
    QDate date() const;
    /// True when the text is a date (in `date`) or empty (`date` null); false
    /// with the Polish reason otherwise.
    bool typedDate(QDate& date, QString* reason = nullptr) const;

    /// Drops the calendar down on the typed date (or today).
    void showCalendar();
    /// The drop-down calendar, created on first use (tests pick dates in it).
    QCalendarWidget* calendar();

signals:
    /// A date was picked in the calendar.
    void dateChosen(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showUnderstood();
    void choose(const QDate& date);

    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    bool m_selectOnRelease = false;
};
