/*
 * Tests the login window: its fixed layout, asterisk echo under any style sheet, Enter walking
 * from login to password to a check, wrong data, database errors, the ways to cancel, and the
 * status-bar clock. init builds a fresh form and dialog recorder and swaps CheckLoginFN for a stub
 * that logs each login and password into checks and returns answer. A test sets answer first to
 * choose success (a non-zero id) or failure (0). runWith runs the steps inside Run with a default
 * login. The clock test fixes TClock, and cleanup undoes it.
 */
#include "ModalSteps.h"
#include "ScriptedDialogs.h"

#include "common/Errors.h"
#include "common/TClock.h"
#include "shell/widgets/TFormLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The message shown when the check answers 0; two wrong tries must produce it twice.
const QString kWrongData = u"Nieprawidłowe dane."_s;

// One call of the check stub, with the values exactly as the form passed them.
struct TCheckCall
{
    QString login;
    QString pass;
};

} // namespace

class TestFormLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout();
    void passwordShowsAsterisks_data();
    void passwordShowsAsterisks();
    void runWithoutCheckIsRefused();
    void runOffersLoginsAndDefault();
    void enterInBlankLoginKeepsFocus_data();
    void enterInBlankLoginKeepsFocus();
    void enterInLoginMovesToPassword();
    void enterInPasswordLogsIn();
    void zalogujButtonLogsIn();
    void loginNotInListIsChecked();
    void wrongDataKeepsWindowOpen();
    void databaseErrorIsShownAndWindowStays();
    void cancel_data();
    void cancel();
    void enterOnButtonDoesNothing();
    void clockText_data();
    void clockText();
    void clockShownAtOnceAndEverySecond();

private:
    // Runs the steps inside the login window's modal loop. A window the steps
    // leave open is cancelled, so a broken test fails instead of hanging.
    qlonglong runWith(const QString& defaultLogin, std::function<void()> steps);
    // Sends a key to whatever has the focus in the window, as the keyboard would.
    void press(Qt::Key key);
    // Types through whichever widget has the focus, as press does for keys.
    void type(const QString& text);
    // A missing child stops the whole run through qFatal, instead of crashing later on a null
    // pointer.
    template<typename T> T* child(const char* name) const
    {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    std::unique_ptr<TFormLogin> form;
    std::unique_ptr<TScriptedDialogs> dialogs;
    QList<TCheckCall> checks;
    qlonglong answer = 0; // what the login check answers
    bool stepsRan = false;
};

void TestFormLogin::init()
{
    dialogs = std::make_unique<TScriptedDialogs>();
    form = std::make_unique<TFormLogin>();
    checks.clear();
    answer = 0;
    stepsRan = false;
    // The stub returns whatever answer holds at the moment of the call, so a test can change it
    // between tries.
    form->CheckLoginFN = [this](const QString& login, const QString& pass) {
        checks << TCheckCall {login, pass};
        return answer;
    };
}

void TestFormLogin::cleanup()
{
    form.reset();
    dialogs.reset();
    // Undoes TClock::setFixed from the clock test, so the next test does not see a frozen time.
    TClock::reset();
}

qlonglong TestFormLogin::runWith(const QString& defaultLogin, std::function<void()> steps)
{
    RunInModalLoop(form.get(), std::move(steps), stepsRan);
    // defaultLogin is the login Run puts in the user box; an empty one leaves the box blank.
    return form->Run(defaultLogin);
}

void TestFormLogin::press(Qt::Key key)
{
    PressKey(form.get(), key);
}

void TestFormLogin::type(const QString& text)
{
    TypeText(form.get(), text);
}

void TestFormLogin::layout()
{
    QCOMPARE(form->windowTitle(), u"Logowanie"_s);
    QCOMPARE(form->size(), QSize(394, 234));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);

    auto* title = child<QLabel>("lTitle");
    QCOMPARE(title->text(), u"Logowanie do programu"_s);
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pixelSize(), 13);
    // SetTitle replaces the title label's text, and Title reads the same text back.
    form->SetTitle(u"Logowanie do programu Brenvik S"_s);
    QCOMPARE(title->text(), u"Logowanie do programu Brenvik S"_s);
    QCOMPARE(form->Title(), u"Logowanie do programu Brenvik S"_s);

    QCOMPARE(child<QLabel>("lUser")->text(), u"Użytkownik"_s);
    QCOMPARE(child<QLabel>("lPass")->text(), u"Hasło"_s);
    QCOMPARE(child<QLabel>("lUser")->font().pixelSize(), 13);
    QVERIFY(!child<QLabel>("lUser")->font().bold());

    auto* user = child<QComboBox>("cbUser");
    QVERIFY(user->isEditable());
    QCOMPARE(user->width(), 233);
    auto* pass = child<QLineEdit>("ePass");
    QCOMPARE(pass->width(), 233);
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QCOMPARE(pass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pass), int(u'*'));

    auto* cancel = child<QPushButton>("bCancel");
    auto* ok = child<QPushButton>("bOK");
    QCOMPARE(cancel->text(), u"Anuluj"_s);
    QCOMPARE(cancel->size(), QSize(82, 42));
    QCOMPARE(ok->text(), u"Zaloguj"_s);
    QCOMPARE(ok->size(), QSize(233, 42));
    // Anuluj sits to the left of Zaloguj, and the wider button ends inside the window.
    QVERIFY(cancel->x() < ok->x());
    QVERIFY(ok->geometry().right() < form->width());

    auto* statusBar = child<QStatusBar>("StatusBar");
    // The status bar's last pixel row is the window's last row, height - 1, so it sits flush with
    // the bottom edge.
    QCOMPARE(statusBar->geometry().bottom(), form->height() - 1);
    QCOMPARE(child<QLabel>("StatusPanel")->width(), 256);
}

void TestFormLogin::passwordShowsAsterisks_data()
{
    QTest::addColumn<QString>("appSheet");
    QTest::newRow("plain style") << QString();
    // The program's look comes as an application style sheet.
    QTest::newRow("application style sheet") << u"QWidget { background: #f3ead8; } QLineEdit { color: #3b2a1a; }"_s;
}

void TestFormLogin::passwordShowsAsterisks()
{
    QFETCH(QString, appSheet);
    qApp->setStyleSheet(appSheet);
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // The form is rebuilt after the sheet is set, so the new form is polished under it.
    form = std::make_unique<TFormLogin>();
    form->show();
    auto* pass = child<QLineEdit>("ePass");
    pass->setText(u"zażółć"_s);
    // The six characters give six asterisks, while text() keeps the real password.
    QCOMPARE(pass->displayText(), u"******"_s);
    QCOMPARE(pass->text(), u"zażółć"_s);
}

void TestFormLogin::runWithoutCheckIsRefused()
{
    form->CheckLoginFN = {};
    // Without a check function, Run throws std::logic_error and the window is never shown.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form->Run(u"kowalski"_s));
    QVERIFY(!form->isVisible());
}

void TestFormLogin::runOffersLoginsAndDefault()
{
    int enlisted = 0;
    // EnlistUsersFN fills the list and returns its count; Run must call it exactly once.
    form->EnlistUsersFN = [&enlisted](QStringList& list) {
        ++enlisted;
        list = QStringList {u"adam"_s, u"ewa"_s, u"Łucja"_s};
        return 3;
    };
    const qlonglong id = runWith(u"ewa"_s, [this] {
        auto* user = child<QComboBox>("cbUser");
        QCOMPARE(user->count(), 3);
        QCOMPARE(user->itemText(2), u"Łucja"_s);
        // The default login is selected from the offered list.
        QCOMPARE(user->currentText(), u"ewa"_s);
        // The remembered login leaves only the password to type.
        QTRY_COMPARE(form->focusWidget(), child<QLineEdit>("ePass"));
        // Escape cancels, so Run returns 0 without any check.
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 0);
    QCOMPARE(enlisted, 1);
    QVERIFY(checks.isEmpty());
}

void TestFormLogin::enterInBlankLoginKeepsFocus_data()
{
    QTest::addColumn<QString>("login");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << u"   "_s;
}

void TestFormLogin::enterInBlankLoginKeepsFocus()
{
    QFETCH(QString, login);
    runWith(QString(), [&] {
        auto* user = child<QComboBox>("cbUser");
        QTRY_VERIFY(user->hasFocus());
        type(login);
        // Both keys are tried; neither moves on from a blank login.
        press(Qt::Key_Return);
        press(Qt::Key_Enter);
        QVERIFY(user->hasFocus());
        QCOMPARE(user->currentText(), login); // Enter typed nothing
        QVERIFY(form->isVisible());
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QVERIFY(checks.isEmpty());
    QVERIFY(dialogs->isEmpty());
}

void TestFormLogin::enterInLoginMovesToPassword()
{
    form->EnlistUsersFN = [](QStringList& list) {
        list = QStringList {u"adam"_s};
        return 1;
    };
    runWith(QString(), [this] {
        auto* user = child<QComboBox>("cbUser");
        QTRY_VERIFY(user->hasFocus());
        // A login that is not in the list moves the focus on just the same.
        type(u" nowak"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        QCOMPARE(user->count(), 1); // the typed login is not added to the list
        QCOMPARE(child<QLineEdit>("ePass")->text(), QString());
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QVERIFY(checks.isEmpty());
}

void TestFormLogin::enterInPasswordLogsIn()
{
    // The check will accept with id 42, which Run must return and also keep in UserID.
    answer = 42;
    const qlonglong id = runWith(QString(), [this] {
        QTRY_VERIFY(child<QComboBox>("cbUser")->hasFocus());
        type(u"kowalski"_s);
        press(Qt::Key_Enter);
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        type(u"zażółć"_s);
        press(Qt::Key_Return);
        QVERIFY(!form->isVisible());
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 42);
    QCOMPARE(form->UserID, 42);
    QCOMPARE(checks.size(), 1);
    // The check receives exactly the typed login and password.
    QCOMPARE(checks.at(0).login, u"kowalski"_s);
    QCOMPARE(checks.at(0).pass, u"zażółć"_s);
    QVERIFY(dialogs->isEmpty());
}

void TestFormLogin::zalogujButtonLogsIn()
{
    answer = 7;
    // With a default login given, the focus starts in the password field.
    const qlonglong id = runWith(u"ewa"_s, [this] {
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        type(u"hasło"_s);
        QTest::mouseClick(child<QPushButton>("bOK"), Qt::LeftButton);
    });
    QCOMPARE(id, 7);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).login, u"ewa"_s);
    QCOMPARE(checks.at(0).pass, u"hasło"_s);
}

void TestFormLogin::loginNotInListIsChecked()
{
    answer = 3;
    form->EnlistUsersFN = [](QStringList& list) {
        list = QStringList {u"adam"_s, u"ewa"_s};
        return 2;
    };
    const qlonglong id = runWith(QString(), [this] {
        QTRY_VERIFY(child<QComboBox>("cbUser")->hasFocus());
        type(u"gość"_s);
        press(Qt::Key_Return);
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        // An empty password is still passed to the check; the form does not refuse it itself.
        press(Qt::Key_Return);
    });
    QCOMPARE(id, 3);
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.at(0).login, u"gość"_s);
    QCOMPARE(checks.at(0).pass, QString());
}

void TestFormLogin::wrongDataKeepsWindowOpen()
{
    // answer is still 0 from init, so the first two tries fail.
    const qlonglong id = runWith(u"kowalski"_s, [this] {
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        type(u"złe"_s);
        press(Qt::Key_Return);
        // Return in the password field and the Zaloguj button both run the check, and each failure
        // adds one dialog.
        QCOMPARE(dialogs->count(), 1);
        QVERIFY(form->isVisible());
        QTest::mouseClick(child<QPushButton>("bOK"), Qt::LeftButton);
        QCOMPARE(dialogs->count(), 2);
        QVERIFY(form->isVisible());
        // Both fields stay as typed for another try.
        QCOMPARE(child<QComboBox>("cbUser")->currentText(), u"kowalski"_s);
        QCOMPARE(child<QLineEdit>("ePass")->text(), u"złe"_s);

        answer = 11;
        child<QLineEdit>("ePass")->setFocus();
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        // Backspace turns "złe" into "zł", and typing "e dobre" then gives "złe dobre" for the
        // third check, which answer 11 accepts.
        QTest::keyClick(child<QLineEdit>("ePass"), Qt::Key_Backspace);
        type(u"e dobre"_s);
        press(Qt::Key_Return);
    });
    QCOMPARE(id, 11);
    QCOMPARE(dialogs->messages(), (QStringList {kWrongData, kWrongData}));
    QCOMPARE(dialogs->at(0).kind, DialogKind::Error);
    QCOMPARE(dialogs->at(0).style, TDialogStyle::Plain);
    // The wrong-data message is a plain error with a single OK button and no footer.
    QCOMPARE(dialogs->at(0).captions(), QStringList {u"OK"_s});
    QCOMPARE(dialogs->at(0).footer, QString());
    QCOMPARE(checks.size(), 3);
    QCOMPARE(checks.at(2).pass, u"złe dobre"_s);
}

void TestFormLogin::databaseErrorIsShownAndWindowStays()
{
    form->CheckLoginFN = [](const QString&, const QString&) -> qlonglong {
        // Every call throws a TError, standing in for a lost database connection.
        throw TError(u"Lost connection to server during query"_s, u"stopka"_s);
    };
    const qlonglong id = runWith(u"kowalski"_s, [this] {
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        type(u"x"_s);
        press(Qt::Key_Return);
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->count(), 1);
        QCOMPARE(dialogs->last().kind, DialogKind::Error);
        QCOMPARE(dialogs->last().message, u"Lost connection to server during query"_s);
        // The error text and its footer both reach the dialog, and the window stays open for
        // another try.
        QCOMPARE(dialogs->last().footer, u"stopka"_s);
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 0);
    // No id is kept when the check failed with an error.
    QCOMPARE(form->UserID, 0);
}

void TestFormLogin::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape in login") << u"escape login"_s;
    QTest::newRow("Escape in password") << u"escape password"_s;
    QTest::newRow("Anuluj") << u"button"_s;
    QTest::newRow("close box") << u"close"_s;
}

void TestFormLogin::cancel()
{
    QFETCH(QString, how);
    answer = 5; // a check that would succeed must not be asked
    const qlonglong id = runWith(u"kowalski"_s, [&] {
        QTRY_VERIFY(child<QLineEdit>("ePass")->hasFocus());
        type(u"tajne"_s);
        // Escape is tried from each field, besides the Anuluj button and the close path.
        if (how == u"escape login"_s) {
            child<QComboBox>("cbUser")->setFocus();
            QTRY_VERIFY(child<QComboBox>("cbUser")->hasFocus());
            press(Qt::Key_Escape);
        } else if (how == u"escape password"_s) {
            press(Qt::Key_Escape);
        } else if (how == u"button"_s) {
            QTest::mouseClick(child<QPushButton>("bCancel"), Qt::LeftButton);
        } else {
            form->close();
        }
        QVERIFY(!form->isVisible());
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 0);
    QVERIFY(checks.isEmpty());
}

void TestFormLogin::enterOnButtonDoesNothing()
{
    // The check would succeed, so a stray press of Zaloguj would show up in checks.
    answer = 9;
    runWith(u"kowalski"_s, [this] {
        auto* cancel = child<QPushButton>("bCancel");
        cancel->setFocus();
        QTRY_VERIFY(cancel->hasFocus());
        press(Qt::Key_Return);
        QVERIFY(form->isVisible()); // Enter is swallowed, not a press of the focused button
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QVERIFY(checks.isEmpty());
}

void TestFormLogin::clockText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    // Each row pairs a moment with the expected panel text: weekday, day, month name in the
    // genitive, year, then the hour without a leading zero and minutes and seconds with one.
    QTest::newRow("December") << QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))
                              << u"sobota, 12 grudnia 2026, 9:05:07"_s;
    QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)) << u"piątek, 1 stycznia 2027, 0:00:00"_s;
    QTest::newRow("last second") << QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59))
                                 << u"niedziela, 31 maja 2026, 23:59:59"_s;
    QTest::newRow("September") << QDateTime(QDate(2026, 9, 15), QTime(14, 30, 0))
                               << u"wtorek, 15 września 2026, 14:30:00"_s;
    QTest::newRow("leap day") << QDateTime(QDate(2028, 2, 29), QTime(7, 0, 9)) << u"wtorek, 29 lutego 2028, 7:00:09"_s;
    QTest::newRow("June") << QDateTime(QDate(2026, 6, 1), QTime(12, 1, 0))
                          << u"poniedziałek, 1 czerwca 2026, 12:01:00"_s;
}

void TestFormLogin::clockText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    // ClockText is static, so the format is tested without opening a window.
    QCOMPARE(TFormLogin::ClockText(moment), text);
}

void TestFormLogin::clockShownAtOnceAndEverySecond()
{
    const QDateTime first(QDate(2026, 12, 12), QTime(9, 5, 7));
    // A fixed clock makes the panel text predictable.
    TClock::setFixed(first);
    runWith(QString(), [&] {
        auto* panel = child<QLabel>("StatusPanel");
        // The text is already there before the timer's first tick.
        QCOMPARE(panel->text(), u"sobota, 12 grudnia 2026, 9:05:07"_s);
        auto* timer = form->findChild<QTimer*>(u"ClockTimer"_s);
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Moving the fixed clock a minute on must show up on a later tick, which QTRY waits for.
        TClock::setFixed(first.addSecs(60));
        QTRY_COMPARE(panel->text(), u"sobota, 12 grudnia 2026, 9:06:07"_s);
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    // Closing the window stops the clock timer.
    QVERIFY(!form->findChild<QTimer*>(u"ClockTimer"_s)->isActive());
}

QTEST_MAIN(TestFormLogin)
#include "TestFormLogin.moc"
