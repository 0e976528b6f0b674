#include "common/widgets/PasswordEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// A line edit reads its mask character only on a style change, and under an
// application style sheet its own sheet is not in force until the window
// shows; so the mask is read again whenever the box is shown.
class TMaskRefresher : public QObject
{
public:
    explicit TMaskRefresher(QLineEdit* edit)
        : QObject(edit)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(watched, &styleChange);
        }
        return false;
    }
};

} // namespace

void MakePasswordEdit(QLineEdit* edit)
{
    edit->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    edit->setEchoMode(QLineEdit::Password);
    new TMaskRefresher(edit);
}
