/*
 * Builds the first-start welcome window: an explanation panel above a row of three large picture
 * buttons. The settings button and the sample-data button each centre their dialog over this one
 * and run it modally, while the welcome stays open beneath. The close button accepts the dialog.
 * Both dialogs are held through QPointer, so one destroyed elsewhere reads as null and a click on
 * its button then does nothing.
 */
#include "admin/widgets/TFormIntro.h"

#include "admin/widgets/AdminPictures.h"
#include "admin/widgets/TFormInsertRandom.h"
#include "admin/widgets/TFormSettings.h"
#include "common/widgets/ShellLook.h"
#include "common/widgets/WindowPlacement.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

/// A large button: its 64 × 64 picture above a word-wrapped caption.
QPushButton* bigButton(QWidget* parent, const QString& name, const QString& caption, const QString& symbol, int width)
{
    // The picture and the caption are child labels laid out inside the button, and the button's
    // own text stays empty. The caption is therefore also set as the accessible name.
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // Only the width varies between the buttons; the height is fixed at 87 so the 64 × 64 picture
    // and the caption fit inside the 4 px margins.
    button->setFixedSize(width, 87);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    QLabel* picture = AdminPicture(button, name + u"Picture"_s, symbol, 44);
    // Letting mouse events pass through the picture makes a click on it land on the button, so the
    // whole face of the button is clickable.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* text = new QLabel(caption, button);
    text->setObjectName(name + u"Caption"_s);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // The caption passes mouse events through for the same reason as the picture.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(text);
    return button;
}

} // namespace

TFormIntro::TFormIntro(TFormSettings* settings, TFormInsertRandom* insertRandom, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_insertRandom(insertRandom)
{
    setObjectName(u"FormIntro"_s);
    setWindowTitle(u"Powitanie"_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));
    setFixedSize(634, 350);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    QWidget* top = nullptr;
    QHBoxLayout* topRow = ExplanationPanel(this, u"imgWelcome"_s, u"B"_s, &top);
    QLabel* text = ExplanationText(top,
        u"Witamy Państwa w programie Brenvik S.\n"
        u"\n"
        u"Wykryto pierwsze uruchomienie programu.\n"
        u"Przyciski znajdujące się na dole tego okienka pozwalają na zmianę \n"
        u"domyślnych ustawień programu.\n"
        u"\n"
        u"Można je od razu zmienić, lub wywołać w przyszłości z odpowiednich \n"
        u"opcji w menu.\n"
        u"\n"
        u"Życzymy owocnej i bezproblemowej pracy z programem. "_s);
    text->setObjectName(u"lWelcome"_s);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(text);
    auto* signature = new QLabel(u"Autorzy."_s, top);
    signature->setObjectName(u"lAuthors"_s);
    signature->setFont(TahomaFont(13));
    textColumn->addWidget(signature, 0, Qt::AlignRight);
    topRow->addLayout(textColumn, 1);
    layout->addWidget(top);

    auto* buttons = new QHBoxLayout;
    bSettings = bigButton(this, u"bSettings"_s, u"Ustawienia podstawowe"_s, u"⚙"_s, 160);
    bInsertRandom = bigButton(this, u"bInsertRandom"_s, u"Wczytanie przykładowych danych"_s, u"+"_s, 160);
    bClose = bigButton(this, u"bClose"_s, u"Zamknij to okienko"_s, u"✔"_s, 146);
    buttons->addWidget(bSettings);
    buttons->addWidget(bInsertRandom);
    buttons->addStretch();
    buttons->addWidget(bClose);
    layout->addLayout(buttons);

    // A dialog that is null at construction leaves its button disabled. The lambdas check the
    // pointer again because a QPointer turns null if its dialog is destroyed later.
    bSettings->setEnabled(m_settings != nullptr);
    bInsertRandom->setEnabled(m_insertRandom != nullptr);
    connect(bSettings, &QPushButton::clicked, this, [this] {
        if (m_settings) {
            // The dialog is centred over the welcome window before it is run, so it opens on top
            // of the window it was called from.
            CentreOver(m_settings, this);
            m_settings->Run(-1);
        }
    });
    connect(bInsertRandom, &QPushButton::clicked, this, [this] {
        if (m_insertRandom) {
            CentreOver(m_insertRandom, this);
            m_insertRandom->Run();
        }
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

int TFormIntro::Run()
{
    bClose->setFocus();
    exec();
    // The result of exec is ignored; 1 is returned whether the window was closed by its button or
    // by Escape.
    return 1;
}
