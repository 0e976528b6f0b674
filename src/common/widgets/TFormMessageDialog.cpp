/*
 * Builds the program's own message window and dispatches each request to it, to a task dialog or
 * to a plain toolkit box. The constructor lays out an icon column, a scrollable message, an
 * optional wrapping footer and a copy column above a button bar. It then fixes the window's size
 * at the designed client height plus whatever extra lines the message and footer need, capped by
 * screenRoom. An event filter watches the copy icon, and a click puts the message on the
 * clipboard. ExecuteDialogWindow owns each window for one exec() and turns its result into a
 * TModalResult.
 */
#include "common/widgets/TFormMessageDialog.h"

#include "common/widgets/DialogParts.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/TFormTaskDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pixel widths and heights of the fixed parts. The footer and message widths are derived by
// subtracting them from kMessageDialogWidth.
constexpr int kIconColumn = 89;
constexpr int kCopyColumn = 46;
constexpr int kTextIndent = 32;
constexpr int kFooterHeight = 31;

} // namespace

TFormMessageDialog::TFormMessageDialog(const TDialogRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_message(request.message)
{
    setObjectName(u"FormMessageDialog"_s);
    setWindowTitle(request.caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    PaintBackground(this, Qt::white);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);

    auto* iconColumn = new QWidget(this);
    iconColumn->setObjectName(u"pnIcon"_s);
    iconColumn->setFixedWidth(kIconColumn);
    auto* icon = new QLabel(iconColumn);
    icon->setObjectName(u"imgIcon"_s);
    // The icon column has no layout, so the icon is placed absolutely: 20 + 64 = 84 pixels, within
    // the 89-pixel column.
    icon->setGeometry(20, 16, 64, 64);
    icon->setPixmap(DialogKindPixmap(request.kind, 64, devicePixelRatio()));
    body->addWidget(iconColumn);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    body->addLayout(texts, 1);

    auto* message = new QLabel(DialogText(request.message), this);
    message->setObjectName(u"lMessage"_s);
    // As plain text, "<" and "&" in a message show literally instead of being read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setFont(TahomaFont(16));
    message->setContentsMargins(kTextIndent, 18, 0, 0);
    message->setTextInteractionFlags(Qt::NoTextInteraction);
    // A text longer than the designed window (a long path, a server's error)
    // scrolls inside the window once the window has grown to the screen.
    auto* messageArea = new QScrollArea(this);
    messageArea->setObjectName(u"sbMessage"_s);
    messageArea->setFrameShape(QFrame::NoFrame);
    // With the horizontal bar off and the widget resizable, the wrapped label takes the viewport's
    // width and grows only downward, so only a vertical bar can appear.
    messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageArea->setWidgetResizable(true);
    messageArea->setWidget(message);
    // The scroll area makes its widget fill its own background, which would
    // otherwise take the program's cream window colour.
    PaintBackground(messageArea->viewport(), Qt::white);
    PaintBackground(message, Qt::white);
    texts->addWidget(messageArea, 1);

    auto* footerStrip = new QWidget(this);
    footerStrip->setObjectName(u"pnFooter"_s);
    footerStrip->setFixedHeight(kFooterHeight);
    auto* footerLayout = new QHBoxLayout(footerStrip);
    footerLayout->setContentsMargins(kTextIndent, 0, 8, 0);
    auto* footer = new QLabel(DialogText(request.footer), footerStrip);
    footer->setObjectName(u"lFooter"_s);
    footer->setTextFormat(Qt::PlainText);
    footer->setFont(TahomaFont(11));
    // A footer longer than the strip wraps instead of being cut off; the strip and
    // the window grow by the extra lines only, so a one-line footer keeps the
    // designed height.
    footer->setWordWrap(true);
    footerLayout->addWidget(footer);
    // The footer label's width is the window width less both side columns, the left indent and the
    // layout's 8-pixel right margin.
    const int footerWidth = kMessageDialogWidth - kIconColumn - kCopyColumn - kTextIndent - 8;
    // The extra height is the wrapped height less one line. With 13-pixel lines, a footer wrapping
    // to three lines measures 39, adds 26 and makes the strip 57 high.
    const int footerExtra = request.footer.isEmpty()
        ? 0
        : std::max(0, footer->heightForWidth(footerWidth) - footer->fontMetrics().height());
    footerStrip->setFixedHeight(kFooterHeight + footerExtra);
    footerStrip->setVisible(!request.footer.isEmpty());
    texts->addWidget(footerStrip);

    auto* copyColumn = new QWidget(this);
    copyColumn->setObjectName(u"pnCopy"_s);
    copyColumn->setFixedWidth(kCopyColumn);
    m_copyIcon = new QLabel(copyColumn);
    m_copyIcon->setObjectName(u"imgCopy"_s);
    // x = 46 - 16 - 12 = 18, so the 16-pixel icon sits 12 pixels from the column's top and right
    // edges.
    m_copyIcon->setGeometry(kCopyColumn - 16 - 12, 12, 16, 16);
    m_copyIcon->setPixmap(CopyPixmap());
    m_copyIcon->setCursor(Qt::PointingHandCursor);
    m_copyIcon->setToolTip(u"Skopiuj treść komunikatu do schowka"_s);
    // A QLabel has no click signal, so its mouse presses are caught in eventFilter.
    m_copyIcon->installEventFilter(this);
    body->addWidget(copyColumn);

    QWidget* bar = createButtonBar(request);
    root->addWidget(bar);

    const int designed = MessageDialogClientHeight(request.message) + footerExtra;
    // The room left for the message is the designed height less the bar's minimum height and the
    // footer strip, counted only when it will show.
    const int messageRoom
        = designed - bar->minimumHeight() - (footerStrip->isVisibleTo(this) ? footerStrip->height() : 0);
    // Measured as wide as the text is when the scroll bar shows, so a text that
    // just fits never brings the bar up.
    const int textWidth = kMessageDialogWidth - kIconColumn - kCopyColumn
        - messageArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, messageArea);
    const int messageNeeds = message->heightForWidth(textWidth);
    // The window grows only by the message's shortfall. For example, designed 200, room 120 and
    // need 150 give 230. The height is then capped at screenRoom, beyond which the message
    // scrolls. The width never changes.
    setFixedSize(kMessageDialogWidth, std::min(designed + std::max(0, messageNeeds - messageRoom), screenRoom()));
}

int TFormMessageDialog::screenRoom() const
{
    // Before showing, the window may have no screen yet, so the primary screen stands in. With no
    // screen at all the height is not capped.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return QWIDGETSIZE_MAX;
    // The title bar and the frame take their share of the screen too.
    constexpr int kFrameAllowance = 48;
    // With 1040 available pixels the cap is 992. On a smaller screen it never drops below the
    // designed height.
    return std::max(kMessageDialogHeight, shown->availableGeometry().height() - kFrameAllowance);
}

QWidget* TFormMessageDialog::createButtonBar(const TDialogRequest& request)
{
    QHBoxLayout* row = nullptr;
    QWidget* bar = CreateButtonBar(this, row);
    m_buttons = AddDialogButtons(this, row, request, QSize(96, 33));
    for (QPushButton* button : std::as_const(m_buttons))
        button->setFixedSize(96, 33);
    return bar;
}

void TFormMessageDialog::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        CentreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}

void TFormMessageDialog::reject()
{
    // done() with Close makes exec() return Close rather than QDialog's Rejected value.
    done(int(TModalResult::Close));
}

bool TFormMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_copyIcon && event->type() == QEvent::MouseButtonPress) {
        copyMessage();
        // Returning true consumes the press, so the label itself never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormMessageDialog::copyMessage()
{
    // The request's raw message is copied, not the DialogText form shown in the label.
    QGuiApplication::clipboard()->setText(m_message);
    // Focus goes back to the first button so the keyboard keeps working after a click on the icon.
    // The beep confirms that the copy was made.
    if (!m_buttons.isEmpty() && m_buttons.first()->isVisible())
        m_buttons.first()->setFocus(Qt::OtherFocusReason);
    QApplication::beep();
}

namespace {

// The toolkit's own box, as the platform shows short notices.
TModalResult ExecutePlainMessageBox(const TDialogRequest& request, QWidget* parent)
{
    // The QPointer becomes null if the box is destroyed with its parent during exec(), so the
    // delete below does nothing then.
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(u"PlainMessageBox"_s);
    box->setWindowTitle(request.caption);
    box->setText(DialogText(request.message));
    box->setTextFormat(Qt::PlainText);
    switch (request.kind) {
    case DialogKind::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case DialogKind::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case DialogKind::Confirmation:
        box->setIcon(QMessageBox::Question);
        break;
    case DialogKind::Information:
        // An information notice shows no icon.
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    box->addButton(u"OK"_s, QMessageBox::AcceptRole);
    box->exec();
    delete box;
    // One button only: Escape and the close box mean the same as OK.
    return TModalResult::Ok;
}

} // namespace

TModalResult ExecuteDialogWindow(const TDialogRequest& request, QWidget* parent)
{
    // Without a QApplication no widget can be created, so each style gets its "nothing shown"
    // answer at once.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return request.style == TDialogStyle::Task ? TModalResult::None : TModalResult::Close;

    if (request.style == TDialogStyle::Plain)
        return ExecutePlainMessageBox(request, parent);

    QPointer<QDialog> dialog;
    if (request.style == TDialogStyle::Task)
        dialog = new TFormTaskDialog(request, parent);
    else
        dialog = new TFormMessageDialog(request, parent);
    // The dialog is deleted only after exec() returns; if its parent destroyed it meanwhile, the
    // QPointer is null.
    int result = dialog->exec();
    // A window torn down with its owner counts as closed.
    if (!dialog)
        result = request.style == TDialogStyle::Task ? int(TModalResult::None) : int(TModalResult::Close);
    delete dialog;
    return TModalResult(result);
}
