/*
 * Shows the change list in a modal dialog built on the stack. exec blocks until the user closes
 * the window, and the window and its children are destroyed when the function returns.
 */
#include "admin/widgets/TFormChanges.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

void ShowChangesWindow(const QString& text, QWidget* parent)
{
    QDialog window(parent);
    window.setObjectName(u"FormChanges"_s);
    window.setWindowTitle(u"Zmiany"_s);
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(640, 400);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QPlainTextEdit(&window);
    view->setObjectName(u"mChanges"_s);
    view->setReadOnly(true);
    // Long lines without spaces still wrap, breaking at any character.
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setFont(QFont(u"Courier New"_s, 10));
    // The text arrives with "\r\n" line ends; the view wants "\n".
    view->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
    layout->addWidget(view);
    // The window is centred on its screen's available area; without a screen it stays where the
    // system puts it.
    if (QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.exec();
}
