/*
 * Paints its own text, elided in the middle to fit the content area, and reports small size hints
 * so layouts can shrink it.
 */
#include "admin/widgets/TElidedLabel.h"

#include <QPainter>
#include <QStyle>

QSize TElidedLabel::sizeHint() const
{
    // A long text asks for no more room: it is shortened instead.
    return {qMin(QLabel::sizeHint().width(), 100), QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const
{
    return {10, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The label's margin is taken off every side before eliding, so the text never runs into it.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
