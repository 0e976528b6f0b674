/*
 * Builds the first-administrator dialog: a wrapped explanation, a login field and two password
 * fields, with Enter moving through them. Run resets UserID, runs the dialog modally and returns
 * the ID that bOKClick stored. bOKClick validates the three fields with
 * TOperatorLogin::CheckFirstAdmin and calls CreateAdminFN only when they pass, then accepts the
 * dialog. showEvent centres the window once, on its first show.
 */
#include "shell/widgets/TFormFirstAdmin.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/PasswordEdit.h"
#include "common/widgets/ShellLook.h"
#include "database/TOperatorLogin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* PasswordEdit(const QString& name, QWidget* parent)
{
    // Each password field gets its object name and MakePasswordEdit's setup, and the dialog owns
    // it through parent.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    MakePasswordEdit(edit);
    return edit;
}

} // namespace

TFormFirstAdmin::TFormFirstAdmin(QWidget* parent)
    : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(u"FormFirstAdmin"_s);
    setWindowTitle(u"Pierwszy administrator"_s);
    setFont(TahomaFont(13));

    auto* title = new QLabel(u"Utworzenie konta administratora"_s, this);
    title->setObjectName(u"lTitle"_s);
    title->setFont(TahomaFont(13, true));

    lInfo = new QLabel(u"W bazie danych nie ma jeszcze żadnego operatora. Podaj login i hasło pierwszego "
                       u"administratora programu. Po zapisaniu zostaniesz zalogowany na to konto, a w oknie "
                       u"„Operatorzy” dodasz pozostałych użytkowników."_s,
        this);
    lInfo->setObjectName(u"lInfo"_s);
    lInfo->setWordWrap(true);

    eLogin = new QLineEdit(this);
    eLogin->setObjectName(u"eLogin"_s);
    eLogin->setMaxLength(32);
    ePass = PasswordEdit(u"ePass"_s, this);
    ePass2 = PasswordEdit(u"ePass2"_s, this);

    auto* fields = new QFormLayout;
    fields->addRow(u"Login"_s, eLogin);
    fields->addRow(u"Hasło"_s, ePass);
    fields->addRow(u"Powtórz hasło"_s, ePass2);

    bCancel = new QPushButton(u"Anuluj"_s, this);
    bCancel->setObjectName(u"bCancel"_s);
    bOK = new QPushButton(u"OK"_s, this);
    bOK->setObjectName(u"bOK"_s);
    // Enter walks through the fields first (below); no button presses itself.
    for (QPushButton* button : {bCancel, bOK}) {
        button->setAutoDefault(false);
        button->setMinimumSize(96, 33);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bCancel);
    buttons->addWidget(bOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(title);
    layout->addWidget(lInfo);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Fixed like the login window; the wrapped explanation decides the height.
    constexpr int width = 420;
    // With a word-wrapped label the layout can report a height for the fixed width. Otherwise the
    // size hint's height is used.
    setFixedSize(width, hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());

    // qOverload picks setFocus() without arguments, the overload the signal can call.
    connect(eLogin, &QLineEdit::returnPressed, ePass, qOverload<>(&QWidget::setFocus));
    connect(ePass, &QLineEdit::returnPressed, ePass2, qOverload<>(&QWidget::setFocus));
    connect(ePass2, &QLineEdit::returnPressed, this, &TFormFirstAdmin::bOKClick);
    connect(bOK, &QPushButton::clicked, this, &TFormFirstAdmin::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormFirstAdmin::~TFormFirstAdmin() = default;

qlonglong TFormFirstAdmin::Run()
{
    // Fails before anything is shown, so a dialog without CreateAdminFN can never accept data it
    // cannot store.
    if (!CreateAdminFN)
        throw std::logic_error("TFormFirstAdmin::Run called without CreateAdminFN");
    // UserID is reset so that a value from an earlier run is never returned.
    UserID = 0;
    eLogin->setFocus();
    // Any result but Accepted, including Escape and the close box, returns 0.
    if (exec() != QDialog::Accepted)
        UserID = 0;
    return UserID;
}

void TFormFirstAdmin::bOKClick()
{
    using Field = TFirstAdminCheck::Field;
    // The three fields are checked before anything is written, and check.field names the one to
    // fix.
    const TFirstAdminCheck check = TOperatorLogin::CheckFirstAdmin(eLogin->text(), ePass->text(), ePass2->text());
    if (!check.ok()) {
        ShowWarning(check.message, check.footer);
        // Any field other than Login or Pass means the repetition field.
        QLineEdit* wrong = check.field == Field::Login ? eLogin : check.field == Field::Pass ? ePass : ePass2;
        wrong->setFocus();
        // selectAll lets the user type the corrected value straight over the old one.
        wrong->selectAll();
        return;
    }
    try {
        UserID = CreateAdminFN(eLogin->text(), ePass->text());
    } catch (const TError& e) {
        UserID = 0;
        ShowError(e.message(), e.footer());
        return;
    }
    // accept() makes exec() in Run return Accepted, so Run returns the stored ID.
    accept();
}

void TFormFirstAdmin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag limits centring to the first show, when the frame size is known. Later shows keep
    // the place the user moved the window to.
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(this);
    }
}
