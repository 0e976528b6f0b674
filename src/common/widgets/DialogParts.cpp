/*
 * Builds the pieces that the message window and the task dialog share: the grey button bar, its
 * buttons, the kind icons and the copy icon. CreateButtonBar hands back its row layout through the
 * reference argument, and AddDialogButtons then fills that row, so the bar is made first. Each
 * button closes the dialog with its TModalResult as an int. The icons are painted in code at the
 * requested size.
 */
#include "common/widgets/DialogParts.h"

#include "common/widgets/ShellLook.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString DialogText(QString text)
{
    // Only the pair is replaced; a lone carriage return stays in the text.
    return text.replace(u"\r\n"_s, u"\n"_s);
}

void PaintBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill the widget does not paint its Window colour, so the palette change alone
    // would not show.
    widget->setAutoFillBackground(true);
}

// Two overlapping sheets: the usual picture of "copy".
QPixmap CopyPixmap()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor ink(0x50, 0x5A, 0x6E);
    painter.setPen(ink);
    painter.setBrush(QColor(0xE4, 0xE8, 0xEE));
    // The grey back sheet sits at 1,1. The white front sheet at 5,4 covers its lower right, and
    // the four short lines drawn on it stand for text.
    painter.drawRect(1, 1, 9, 11);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 4, 9, 11);
    for (int y : {7, 9, 11, 13})
        painter.drawLine(7, y, 12, y);
    return pixmap;
}

// Objects are named after their place: the message window's four buttons by
// number (the fourth answers 5), the task dialog's by the standard button.
QString DialogButtonName(TDialogStyle style, TModalResult result)
{
    if (style == TDialogStyle::Message) {
        // Every result except Ignore is numbered by its own enum value.
        const int number = result == TModalResult::Ignore ? 4 : int(result);
        return u"bButton%1"_s.arg(number);
    }
    switch (result) {
    case TModalResult::Yes:
        return u"bYes"_s;
    case TModalResult::No:
        return u"bNo"_s;
    case TModalResult::Ok:
        return u"bOK"_s;
    case TModalResult::Cancel:
        return u"bCancel"_s;
    case TModalResult::Abort:
        return u"bAbort"_s;
    case TModalResult::Retry:
        return u"bRetry"_s;
    case TModalResult::Ignore:
        return u"bIgnore"_s;
    case TModalResult::All:
        return u"bAll"_s;
    case TModalResult::NoToAll:
        return u"bNoToAll"_s;
    case TModalResult::YesToAll:
        return u"bYesToAll"_s;
    case TModalResult::None:
    case TModalResult::Close:
        break;
    }
    // None and Close fall through to bNone.
    return u"bNone"_s;
}

// Buttons answer with their result; the default one is focused so that Enter presses it.
QList<QPushButton*> AddDialogButtons(QDialog* dialog, QHBoxLayout* layout, const TDialogRequest& request, QSize minimum)
{
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < request.buttons.size(); ++i) {
        const TDialogButton& spec = request.buttons[i];
        auto* button = new QPushButton(spec.caption, dialog);
        button->setObjectName(DialogButtonName(request.style, spec.result));
        button->setFont(TahomaFont(13));
        button->setMinimumSize(minimum);
        const int result = int(spec.result);
        // The result is captured as a plain int because QDialog::done takes an int, and that value
        // is what exec returns.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
        layout->addWidget(button);
        buttons << button;
    }
    // A default index outside the list, such as -1, leaves every button without the default flag
    // and without focus.
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size()) {
        QPushButton* button = buttons[request.defaultButton];
        button->setDefault(true);
        button->setFocus();
    }
    return buttons;
}

QWidget* CreateButtonBar(QWidget* parent, QHBoxLayout*& buttons)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(u"pnButtons"_s);
    // The one-pixel edge plus a row with 6 px margins above and below fill this fixed height.
    bar->setFixedHeight(47);
    PaintBackground(bar, QColor(0xF0, 0xF0, 0xF0));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* edge = new QFrame(bar);
    edge->setObjectName(u"bvButtons"_s);
    edge->setFixedHeight(1);
    PaintBackground(edge, QColor(0xDF, 0xDF, 0xDF));
    column->addWidget(edge);
    // The row has no parent until addLayout below, which makes it part of the bar's layout tree.
    buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 6);
    buttons->setSpacing(10);
    // The stretch goes in before any button, so the buttons added later line up at the right end.
    buttons->addStretch(1);
    column->addLayout(buttons, 1);
    return bar;
}

QPixmap DialogKindPixmap(DialogKind kind, int size, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels: size 32 at ratio 2 gives 64 x 64 pixels that still
    // count as 32 logical ones.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0); // drawn on a 64 x 64 grid
    painter.setPen(Qt::NoPen);

    // All coordinates below are on the 64-unit grid, so size 16 shrinks every shape to a quarter.
    switch (kind) {
    case DialogKind::Warning: {
        const QPointF triangle[] {{32, 4}, {62, 58}, {2, 58}};
        painter.setPen(QPen(QColor(0xB0, 0x7A, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(0xFF, 0xC8, 0x1E));
        painter.drawPolygon(triangle, 3);
        // The dark outline belongs to the triangle only; the bar and the dot are filled without a
        // pen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x20, 0x20));
        painter.drawRoundedRect(QRectF(28.5, 20, 7, 24), 3, 3);
        painter.drawEllipse(QPointF(32, 51), 4, 4);
        break;
    }
    case DialogKind::Error:
        painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 6, 6);
        painter.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(20, 20), QPointF(44, 44));
        painter.drawLine(QPointF(44, 20), QPointF(20, 44));
        break;
    case DialogKind::Information:
        painter.setBrush(QColor(0x1E, 0x6F, 0xD9));
        painter.drawEllipse(QRectF(3, 3, 58, 58));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(32, 17), 5, 5);
        painter.drawRoundedRect(QRectF(27.5, 26, 9, 24), 3, 3);
        break;
    case DialogKind::Confirmation: {
        painter.setBrush(QColor(0x1E, 0x6F, 0xD9));
        painter.drawEllipse(QRectF(3, 3, 58, 58));
        // Pixel size 42 is also in grid units, so the question mark scales with the circle.
        QFont font = TahomaFont(42, true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(3, 3, 58, 58), Qt::AlignCenter, u"?"_s);
        break;
    }
    }
    return pixmap;
}
