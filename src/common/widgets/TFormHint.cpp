/*
 * Builds a fixed-size modal hint window: a read-only text area above a strip with a "don't show
 * again" box, a copy button and OK. Text reaches the area only through SetContents, either
 * directly (Run) or decoded from a file's bytes (LoadFile, RunFile). Run and RunFile block in
 * exec() and return true however the window was closed, so the caller reads DontShowAgain
 * afterwards. The window centres itself on its first show unless something positioned it before.
 */
#include "common/widgets/TFormHint.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/widgets/ShellLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFont hintFont()
{
    QFont font = TahomaFont(11);
    // Lucida Sans is tried first, then whatever family TahomaFont settled on, so the 11-pixel size
    // holds for either.
    font.setFamilies({u"Lucida Sans"_s, font.family()});
    return font;
}

QString decodeText(const QByteArray& bytes)
{
    // Files written on Polish desktops are cp1250; newer ones are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A stateless decoder reports any invalid UTF-8 sequence, so a file that is not valid UTF-8 is
    // read as cp1250 instead. Pure ASCII gives the same text either way.
    return utf8.hasError() ? Cp1250::decode(bytes) : text;
}

} // namespace

TFormHint::TFormHint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormHint"_s);
    setWindowTitle(u"Podpowiedzi"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* body = new QWidget(this);
    body->setObjectName(u"pBody"_s);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    re = new QTextEdit(body);
    re->setObjectName(u"re"_s);
    re->setReadOnly(true);
    // The area takes no focus and allows no selection, so Enter and Escape reach the dialog's
    // keyPressEvent.
    re->setFocusPolicy(Qt::NoFocus);
    re->setTextInteractionFlags(Qt::NoTextInteraction);
    re->setFrameShape(QFrame::NoFrame);
    re->setFont(hintFont());
    bodyLayout->addWidget(re);
    layout->addWidget(body, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(u"pBottom"_s);
    bottom->setFixedHeight(41);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 4, 8, 4);
    cbDontShowAgain = new QCheckBox(u"  Nie pokazuj więcej tego komunikatu"_s, bottom);
    cbDontShowAgain->setObjectName(u"cbDontShowAgain"_s);
    bottomLayout->addWidget(cbDontShowAgain);
    bottomLayout->addStretch(1);
    bCopyTo = new QPushButton(u"Skopiuj do schowka"_s, bottom);
    bCopyTo->setObjectName(u"bCopyTo"_s);
    // Without autoDefault the copy button never becomes the default when it has focus, so Enter
    // stays with OK.
    bCopyTo->setAutoDefault(false);
    bottomLayout->addWidget(bCopyTo);
    bOK = new QPushButton(u"OK"_s, bottom);
    bOK->setObjectName(u"bOK"_s);
    bOK->setDefault(true);
    bottomLayout->addWidget(bOK);
    layout->addWidget(bottom);

    connect(bCopyTo, &QPushButton::clicked, this, &TFormHint::bCopyToClick);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(645, 350);
}

void TFormHint::SetContents(const QString& contents)
{
    // mightBeRichText looks for a tag near the start; text such as "<html>…" is rendered as HTML,
    // and anything else is shown literally.
    if (Qt::mightBeRichText(contents))
        re->setHtml(contents);
    else
        re->setPlainText(contents);
}

void TFormHint::LoadFile(const QString& fileName)
{
    SetContents(decodeText(CommonUtils::LoadFileBytes(fileName)));
}

bool TFormHint::Run(const QString& contents)
{
    SetContents(contents);
    exec();
    // The exec() result is ignored, so OK, Enter, Escape and the close box all give the same true.
    return true;
}

bool TFormHint::RunFile(const QString& fileName)
{
    LoadFile(fileName);
    exec();
    return true;
}

QString TFormHint::Text() const
{
    return re->toPlainText();
}

bool TFormHint::DontShowAgain() const
{
    return cbDontShowAgain->isChecked();
}

void TFormHint::bCopyToClick()
{
    // Copying works on the selection, so the whole text is selected, copied and then deselected,
    // leaving the window unhighlighted.
    re->selectAll();
    re->copy();
    QTextCursor cursor = re->textCursor();
    cursor.clearSelection();
    re->setTextCursor(cursor);
}

void TFormHint::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Escape accepts rather than rejects, so every key that closes the window ends it like OK.
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFormHint::showEvent(QShowEvent* event)
{
    // WA_Moved is set once the window has been positioned, for example from restored geometry.
    // m_centred keeps later shows from pulling a moved window back to the centre.
    if (!m_centred && !testAttribute(Qt::WA_Moved)) {
        CentreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}
