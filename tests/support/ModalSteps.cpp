#include "ModalSteps.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

void RunInModalLoop(QDialog* dialog, std::function<void()> steps, bool& ran)
{
    QTimer::singleShot(0, dialog, [dialog, steps = std::move(steps), &ran] {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        steps();
        ran = true;
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

void PressKey(QWidget* window, Qt::Key key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

void TypeText(QWidget* window, const QString& text)
{
    // Each character arrives as the text of a key press, as an input method delivers it.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(window->focusWidget(), &press);
        QApplication::sendEvent(window->focusWidget(), &release);
    }
}
