/*
 * Centres a window over its owner's top-level window, then pulls it inside the available area of
 * the owner's screen, using the frame size after the layout has settled.
 */
#include "common/widgets/WindowPlacement.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOver(QWidget* window, const QWidget* owner)
{
    owner = owner ? owner->window() : nullptr;
    if (!window || !owner || owner == window || !owner->isVisible())
        return;
    // The layout may widen the window to its contents' minimum first.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // When the window is wider than the area, the upper bound would fall below area.left();
        // max keeps clamp's bounds in order and pins the left edge to the area's left.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    window->move(frame.topLeft());
}
