#pragma once

#include <QTimeEdit>

/// A time field ("HH:mm") that takes a time typed after a click as the whole
/// time. A plain QTimeEdit leaves the cursor where the mouse put it, so
/// "07:30" typed after a click on the minutes fills the minutes alone and
/// keeps the old hour. Here the click that brings the focus selects the
/// hours, so typing starts from the first digit; a drag keeps its selection
/// and a click while the field already has the focus places the cursor as usual.
class TTypedTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit TTypedTimeEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_selectOnRelease = false;
};
