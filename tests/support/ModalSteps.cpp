/*
 * Lets a test act on windows that block in their own event loop, by queuing the steps before the
 * blocking call. RunInModalLoop uses a zero-delay timer tied to a known dialog. WhenModal polls
 * the active modal widget every 10 ms until one with the right name appears. WhenShown watches
 * every object's Show event through an application-wide filter. PressKey and TypeText deliver
 * input to whatever has the focus.
 */
#include "ModalSteps.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

void RunInModalLoop(QDialog* dialog, std::function<void()> steps, bool& ran)
{
    // A zero-delay timer fires only once an event loop runs, that is, inside the dialog's exec.
    // With the dialog as context, the lambda is dropped if the dialog is deleted first. `ran` is
    // captured by reference, so it must outlive the dialog's loop.
    QTimer::singleShot(0, dialog, [dialog, steps = std::move(steps), &ran] {
        // If the window never appears, QVERIFY leaves the lambda here, so the steps do not run and
        // `ran` stays false.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        steps();
        ran = true;
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

void WhenModal(const QString& objectName, std::function<void(QDialog*)> steps)
{
    // The timer has no parent and deletes itself only after a match. Until then it keeps polling.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, steps = std::move(steps)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A modal window with any other name is skipped, and the timer keeps waiting.
        if (!dialog || dialog->objectName() != objectName || !dialog->isVisible())
            return;
        // Stopping before the steps keeps nested event loops started by the steps from running
        // this match again.
        timer->stop();
        timer->deleteLater();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        steps(dialog);
        if (dialog->isVisible())
            dialog->done(-1);
    });
    timer->start();
}

namespace {

class TShowWatcher : public QObject
{
public:
    TShowWatcher(const QString& objectName, std::function<void(QWidget*)> steps)
        : m_name(objectName)
        , m_steps(std::move(steps))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name) {
            // The filter is removed at the first match, so a later show of the same name does not
            // run the steps twice.
            qApp->removeEventFilter(this);
            auto* widget = static_cast<QWidget*>(watched);
            // Queued so the steps run after the show has finished. With the widget as context,
            // they are dropped if the widget is deleted before then.
            QTimer::singleShot(0, widget, [widget, steps = m_steps] { steps(widget); });
            deleteLater();
        }
        // Returning false lets the event continue to the widget unchanged.
        return false;
    }

private:
    QString m_name;
    std::function<void(QWidget*)> m_steps;
};

} // namespace

void WhenShown(const QString& objectName, std::function<void(QWidget*)> steps)
{
    new TShowWatcher(objectName, std::move(steps));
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
        // Key_unknown with the character as text: the receiving widget takes the character from
        // the event's text, whatever it is.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(window->focusWidget(), &press);
        QApplication::sendEvent(window->focusWidget(), &release);
    }
}
