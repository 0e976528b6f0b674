/*
 * A modal login dialog that builds its controls at fixed positions and wraps each login attempt in
 * Run. Run fills the login list from EnlistUsersFN and sets the login and focus. It starts a
 * one-second clock in the status bar, then runs exec. bOKClick calls CheckLoginFN and accepts only
 * on a non-zero ID. UserID is the state these share: Run zeroes it before exec and again on any
 * exit other than acceptance. An event filter on the dialog and on each input control sends Enter
 * to EnterPressed and Escape to reject before any control sees them.
 */
#include "shell/widgets/TFormLogin.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TClock.h"
#include "common/widgets/PasswordEdit.h"
#include "common/widgets/ShellLook.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Client area in pixels; the status bar is placed from the bottom edge, at y = 234 - 22 = 212.
constexpr int kClientWidth = 394;
constexpr int kClientHeight = 234;
// Field column; labels take what is left of it: x 16, width 145 - 24 = 121, so a label ends 8
// pixels before its field.
constexpr int kFieldLeft = 145;
constexpr int kFieldWidth = 233;
constexpr int kStatusHeight = 22;

// The label is owned by parent; the returned pointer is only used to set its object name.
QLabel* FieldLabel(const QString& text, int top, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(TahomaFont(13));
    label->setGeometry(16, top, kFieldLeft - 24, 24);
    return label;
}

} // namespace

// Every control is placed by absolute geometry, with no layout, which the fixed size keeps valid.
TFormLogin::TFormLogin(QWidget* parent)
    : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(u"FormLogin"_s);
    setWindowTitle(u"Logowanie"_s);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(TahomaFont(13));

    lTitle = new QLabel(u"Logowanie do programu"_s, this);
    lTitle->setObjectName(u"lTitle"_s);
    lTitle->setFont(TahomaFont(13, true));
    lTitle->setAlignment(Qt::AlignCenter);
    // Spans the client width less 16 pixels on each side: 394 - 32 = 362.
    lTitle->setGeometry(16, 12, kClientWidth - 32, 22);

    FieldLabel(u"Użytkownik"_s, 50, this)->setObjectName(u"lUser"_s);
    cbUser = new QComboBox(this);
    cbUser->setObjectName(u"cbUser"_s);
    cbUser->setEditable(true);
    // The list only offers logins; typing one that is not there must not add it.
    cbUser->setInsertPolicy(QComboBox::NoInsert);
    cbUser->setGeometry(kFieldLeft, 50, kFieldWidth, 24);

    FieldLabel(u"Hasło"_s, 86, this)->setObjectName(u"lPass"_s);
    ePass = new QLineEdit(this);
    ePass->setObjectName(u"ePass"_s);
    MakePasswordEdit(ePass);
    ePass->setGeometry(kFieldLeft, 86, kFieldWidth, 24);

    bCancel = new QPushButton(u"Anuluj"_s, this);
    bCancel->setObjectName(u"bCancel"_s);
    bCancel->setGeometry(16, 130, 82, 42);
    bOK = new QPushButton(u"Zaloguj"_s, this);
    bOK->setObjectName(u"bOK"_s);
    bOK->setGeometry(kFieldLeft, 130, kFieldWidth, 42);
    // Enter is the window's own business (see EnterPressed), not a default button's.
    for (QPushButton* button : {bCancel, bOK}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);
    StatusBar->setSizeGripEnabled(false);
    // Placed by hand because a QDialog has no status-bar slot: y = 212, full width.
    StatusBar->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
    StatusPanel = new QLabel(StatusBar);
    StatusPanel->setObjectName(u"StatusPanel"_s);
    StatusPanel->setFixedWidth(256);
    StatusBar->addWidget(StatusPanel);

    m_clock = new QTimer(this);
    m_clock->setObjectName(u"ClockTimer"_s);
    // Not started here: Run starts it just before exec and stops it after, so it ticks only while
    // the window is open.
    m_clock->setInterval(1000);

    setTabOrder(cbUser, ePass);
    setTabOrder(ePass, bOK);
    setTabOrder(bOK, bCancel);

    // For an editable combo the key presses go to its embedded line edit, so that edit is watched
    // as well as the combo.
    for (QObject* watched : std::initializer_list<QObject*> {this, cbUser, cbUser->lineEdit(), ePass, bOK, bCancel})
        watched->installEventFilter(this);

    connect(bOK, &QPushButton::clicked, this, &TFormLogin::bOKClick);
    // Cancel rejects directly, so Run returns 0.
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clock, &QTimer::timeout, this, &TFormLogin::UpdateClock);
}

TFormLogin::~TFormLogin() = default;

void TFormLogin::SetTitle(const QString& title)
{
    lTitle->setText(title);
}

QString TFormLogin::Title() const
{
    return lTitle->text();
}

QString TFormLogin::ClockText(const QDateTime& moment)
{
    // "MMMM" beside a day gives the genitive month ("12 grudnia"), as Polish writes dates.
    return QLocale(QLocale::Polish).toString(moment, u"dddd, d MMMM yyyy, H:mm:ss"_s);
}

void TFormLogin::UpdateClock()
{
    // Called once by Run before the timer starts, so the panel shows the time at once rather than
    // after a second.
    StatusPanel->setText(ClockText(TClock::now()));
}

qlonglong TFormLogin::Run(const QString& defaultLogin)
{
    // Checked before anything is shown, so a caller that set no check function fails without a
    // window appearing.
    if (!CheckLoginFN)
        throw std::logic_error("TFormLogin::Run called without CheckLoginFN");
    UpdateClock();
    // Cleared first so that repeated Run calls do not pile up duplicate list entries.
    cbUser->clear();
    if (EnlistUsersFN) {
        QStringList logins;
        EnlistUsersFN(logins);
        cbUser->addItems(logins);
    }
    // Set after addItems: adding to an empty editable combo makes the first login current, and
    // this overrides it, so an empty defaultLogin leaves the box empty.
    cbUser->setEditText(defaultLogin);
    ePass->clear();
    // With a remembered login only the password is left to type.
    if (defaultLogin.trimmed().isEmpty())
        cbUser->setFocus();
    else
        ePass->setFocus();
    // A previous run's ID must not survive into this one.
    UserID = 0;
    m_clock->start();
    const int result = exec();
    m_clock->stop();
    // Only bOKClick accepts, and only with a non-zero ID. Escape, Cancel and the close button all
    // reject and return 0 whatever the last check left.
    if (result != QDialog::Accepted)
        UserID = 0;
    return UserID;
}

// Three outcomes. A TError shows the error and keeps the window open with UserID 0. A non-zero ID
// accepts. Zero shows a message and keeps the window open. Exceptions other than TError leave this
// method.
void TFormLogin::bOKClick()
{
    try {
        UserID = CheckLoginFN(cbUser->currentText(), ePass->text());
    } catch (const TError& e) {
        UserID = 0;
        ShowError(e.message(), e.footer());
        return;
    }
    if (UserID != 0) {
        accept();
        return;
    }
    // The toolkit's own box with one OK button, not the program's message window.
    ShowPlainMessage(u"Nieprawidłowe dane."_s, DialogKind::Error);
}

// Either the combo or its line edit may hold focus, so both count as the login box. With a blank
// login ("  " trims to empty) or focus on a button, Enter changes nothing, but the filter still
// consumes it.
void TFormLogin::EnterPressed()
{
    QWidget* focus = focusWidget();
    if (focus == ePass) {
        bOKClick();
    } else if ((focus == cbUser || focus == cbUser->lineEdit()) && !cbUser->currentText().trimmed().isEmpty()) {
        ePass->setFocus();
    }
}

bool TFormLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Enter is the keypad key; both Enter keys behave alike.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EnterPressed();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // Other keys and every other event go on to their widget as usual.
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the first show only, after the base class has shown it; later shows keep the
    // position the user chose.
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(this);
    }
}
