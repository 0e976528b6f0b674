/*
 * Builds a fixed-width white dialog from a TDialogRequest. A top row holds the kind's 32-pixel
 * icon beside a bold blue instruction and an optional content text, and a button bar filled from
 * the request sits below it. The height is worked out once, at the end of the constructor, from
 * the finished layout. Escape and the close box finish the dialog with Close rather than QDialog's
 * Rejected.
 */
#include "common/widgets/TFormTaskDialog.h"

#include "common/widgets/DialogParts.h"
#include "common/widgets/ShellLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormTaskDialog::TFormTaskDialog(const TDialogRequest& request, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormTaskDialog"_s);
    setWindowTitle(request.caption);
    // Only the help button is dropped from the title bar; the close box stays and leads to
    // reject().
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    PaintBackground(this, Qt::white);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(16, 16, 16, 20);
    body->setSpacing(12);
    root->addLayout(body, 1);

    auto* icon = new QLabel(this);
    icon->setObjectName(u"imgIcon"_s);
    icon->setPixmap(DialogKindPixmap(request.kind, 32, devicePixelRatio()));
    icon->setFixedSize(32, 32);
    body->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    body->addLayout(texts, 1);

    auto* instruction = new QLabel(DialogText(request.message), this);
    instruction->setObjectName(u"lInstruction"_s);
    // Plain text format, so anything in the message that looks like markup is shown as typed.
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);
    instruction->setFont(TahomaFont(16, true));
    QPalette palette = instruction->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
    instruction->setPalette(palette);
    texts->addWidget(instruction);

    auto* content = new QLabel(DialogText(request.content), this);
    content->setObjectName(u"lContent"_s);
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(true);
    content->setFont(TahomaFont(13));
    // A hidden label takes neither space nor spacing, so a dialog with no content text does not
    // keep an empty gap under the instruction.
    content->setVisible(!request.content.isEmpty());
    texts->addWidget(content);
    texts->addStretch(1);

    // row starts null and is handed to CreateButtonBar before AddDialogButtons puts the request's
    // buttons into it.
    QHBoxLayout* row = nullptr;
    root->addWidget(CreateButtonBar(this, row));
    AddDialogButtons(this, row, request, QSize(88, 33));

    const int width = kMessageDialogWidth;
    // This must run after every widget is added. Wrapped labels make the needed height depend on
    // the width, so the larger of the height-for-width and the minimum height is taken: 180
    // against 150 gives 180.
    setFixedSize(width, qMax(layout()->totalHeightForWidth(width), layout()->totalMinimumSize().height()));
}

void TFormTaskDialog::reject()
{
    // done() with Close instead of QDialog::reject(), so the result is a TModalResult value like
    // the buttons' results.
    done(int(TModalResult::Close));
}
