/*
 * Tests the window that creates the first administrator. Each test gets a fresh form and a dialog
 * recorder from init, and CreateAdminFN is replaced by a stub that logs the login and password
 * into creates and answers 17. runWith queues the test's steps to run inside the form's modal Run
 * and returns what Run gives back. Afterwards the tests compare the returned id, the stub calls
 * and the recorded dialogs. stepsRan shows that the steps really ran inside Run.
 */
#include "ModalSteps.h"
#include "ScriptedDialogs.h"

#include "common/Errors.h"
#include "shell/widgets/TFormFirstAdmin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

class TestFormFirstAdmin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout();
    void passwordsShowAsterisks_data();
    void passwordsShowAsterisks();
    void runWithoutCreateIsRefused();
    void enterWalksToOk();
    void okButtonCreates();
    void invalidInputIsRefused_data();
    void invalidInputIsRefused();
    void storeErrorIsShownAndWindowStays();
    void cancel_data();
    void cancel();

private:
    qlonglong runWith(std::function<void()> steps);
    void press(Qt::Key key);
    void type(const QString& text);
    QLineEdit* edit(const char* name) const { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void fill(const QString& login, const QString& pass, const QString& repeat);

    std::unique_ptr<TFormFirstAdmin> form;
    std::unique_ptr<TScriptedDialogs> dialogs;
    // One entry per call of the stub, login then password, so a test can prove that refused input
    // never reached the store.
    QList<QStringList> creates;
    // Passed by reference to RunInModalLoop and checked after Run, so a test whose steps never ran
    // cannot pass on its later checks alone.
    bool stepsRan = false;
};

void TestFormFirstAdmin::init()
{
    dialogs = std::make_unique<TScriptedDialogs>();
    form = std::make_unique<TFormFirstAdmin>();
    creates.clear();
    stepsRan = false;
    // The stub stands in for the store: each accepted submission is logged and gets id 17, which
    // Run should return and keep in UserID.
    form->CreateAdminFN = [this](const QString& login, const QString& pass) {
        creates << QStringList {login, pass};
        return qlonglong(17);
    };
}

void TestFormFirstAdmin::cleanup()
{
    // The form is destroyed before the dialog recorder, the reverse of the order in init.
    form.reset();
    dialogs.reset();
}

qlonglong TestFormFirstAdmin::runWith(std::function<void()> steps)
{
    // The steps are queued before Run is called, because Run's modal loop does not return until
    // the window closes.
    RunInModalLoop(form.get(), std::move(steps), stepsRan);
    return form->Run();
}

void TestFormFirstAdmin::press(Qt::Key key)
{
    PressKey(form.get(), key);
}

void TestFormFirstAdmin::type(const QString& text)
{
    TypeText(form.get(), text);
}

void TestFormFirstAdmin::fill(const QString& login, const QString& pass, const QString& repeat)
{
    edit("eLogin")->setText(login);
    edit("ePass")->setText(pass);
    edit("ePass2")->setText(repeat);
}

void TestFormFirstAdmin::layout()
{
    QCOMPARE(form->windowTitle(), u"Pierwszy administrator"_s);
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    auto* info = form->findChild<QLabel*>(u"lInfo"_s);
    QVERIFY(info);
    QVERIFY(info->text().startsWith(u"W bazie danych nie ma jeszcze żadnego operatora."_s));
    QVERIFY(info->wordWrap());
    QCOMPARE(edit("eLogin")->echoMode(), QLineEdit::Normal);
    // The login field holds at most 32 characters.
    QCOMPARE(edit("eLogin")->maxLength(), 32);
    for (const char* name : {"ePass", "ePass2"}) {
        QCOMPARE(edit(name)->echoMode(), QLineEdit::Password);
        // Password echo mode alone does not fix the glyph; the style's password-character hint
        // must be the asterisk as well.
        QCOMPARE(edit(name)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit(name)), int(u'*'));
    }
    QCOMPARE(button("bOK")->text(), u"OK"_s);
    QCOMPARE(button("bCancel")->text(), u"Anuluj"_s);
}

void TestFormFirstAdmin::passwordsShowAsterisks_data()
{
    QTest::addColumn<QString>("appSheet");
    QTest::newRow("plain style") << QString();
    QTest::newRow("application style sheet") << u"QWidget { background: #f3ead8; } QLineEdit { color: #3b2a1a; }"_s;
}

void TestFormFirstAdmin::passwordsShowAsterisks()
{
    QFETCH(QString, appSheet);
    qApp->setStyleSheet(appSheet);
    // The guard clears the application sheet even when a QCOMPARE returns early, so later tests
    // start without it.
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // The form is rebuilt after the sheet is set, so it is polished under that sheet; the form
    // from init was made before it.
    form = std::make_unique<TFormFirstAdmin>();
    form->show();
    for (const char* name : {"ePass", "ePass2"}) {
        edit(name)->setText(u"łąka"_s);
        // There is one asterisk per character, not per byte: the four letters, two of them outside
        // ASCII, show as exactly four.
        QCOMPARE(edit(name)->displayText(), u"****"_s);
    }
    edit("eLogin")->setText(u"szef"_s);
    // The login field still echoes normally under either sheet.
    QCOMPARE(edit("eLogin")->displayText(), u"szef"_s);
}

void TestFormFirstAdmin::runWithoutCreateIsRefused()
{
    // With an empty CreateAdminFN, Run throws std::logic_error instead of opening a window that
    // could store nothing.
    form->CreateAdminFN = {};
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form->Run());
}

void TestFormFirstAdmin::enterWalksToOk()
{
    const qlonglong id = runWith([this] {
        QTRY_VERIFY(edit("eLogin")->hasFocus());
        type(u"Łukasz"_s);
        // Return and the keypad Enter both move the focus on to the next field.
        press(Qt::Key_Return);
        QTRY_VERIFY(edit("ePass")->hasFocus());
        type(u"gęś"_s);
        press(Qt::Key_Enter);
        QTRY_VERIFY(edit("ePass2")->hasFocus());
        // Nothing is stored until the last field is confirmed.
        QVERIFY(creates.isEmpty());
        type(u"gęś"_s);
        press(Qt::Key_Return);
        // The final Return submits the form and, on success, closes the window while still inside
        // the steps.
        QVERIFY(!form->isVisible());
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 17);
    QCOMPARE(form->UserID, 17);
    QCOMPARE(creates, (QList<QStringList> {{u"Łukasz"_s, u"gęś"_s}}));
    QVERIFY(dialogs->isEmpty());
}

void TestFormFirstAdmin::okButtonCreates()
{
    const qlonglong id = runWith([this] {
        fill(u"szef"_s, u"abc"_s, u"abc"_s);
        QTest::mouseClick(button("bOK"), Qt::LeftButton);
    });
    QCOMPARE(id, 17);
    QCOMPARE(creates, (QList<QStringList> {{u"szef"_s, u"abc"_s}}));
}

void TestFormFirstAdmin::invalidInputIsRefused_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // Each row names the expected warning and the field that must have the focus afterwards; a
    // login made only of spaces counts as empty.
    QTest::newRow("empty login") << QString() << u"abc"_s << u"abc"_s << u"Proszę podać login administratora."_s
                                 << u"eLogin"_s;
    QTest::newRow("blank login") << u"  "_s << u"abc"_s << u"abc"_s << u"Proszę podać login administratora."_s
                                 << u"eLogin"_s;
    QTest::newRow("empty password") << u"szef"_s << QString() << QString() << u"Proszę podać hasło administratora."_s
                                    << u"ePass"_s;
    QTest::newRow("passwords differ") << u"szef"_s << u"abc"_s << u"abC"_s << u"Hasła nie są jednakowe."_s
                                      << u"ePass2"_s;
    // The snowman lies outside the cp1250 code page, so the form refuses a password the database
    // could not store.
    QTest::newRow("password outside cp1250")
        << u"szef"_s << u"ab☃"_s << u"ab☃"_s << u"Hasło zawiera znaki, których baza danych nie zapisze."_s
        << u"ePass"_s;
}

void TestFormFirstAdmin::invalidInputIsRefused()
{
    QFETCH(QString, login);
    QFETCH(QString, pass);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    const qlonglong id = runWith([&] {
        fill(login, pass, repeat);
        QTest::mouseClick(button("bOK"), Qt::LeftButton);
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->count(), 1);
        QCOMPARE(dialogs->last().kind, DialogKind::Warning);
        QCOMPARE(dialogs->last().message, message);
        // focus is converted because edit takes a Latin-1 name; QTRY waits for the focus to settle
        // after the warning.
        QTRY_COMPARE(form->focusWidget(), edit(focus.toLatin1().constData()));
        // What was typed stays for correcting.
        QCOMPARE(edit("eLogin")->text(), login);
        QCOMPARE(edit("ePass2")->text(), repeat);
        // Escape closes the window, so Run returns 0 with no call made.
        press(Qt::Key_Escape);
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 0);
    QVERIFY(creates.isEmpty());
}

void TestFormFirstAdmin::storeErrorIsShownAndWindowStays()
{
    int calls = 0;
    // The first call throws the store's error and the second returns 23, so one run covers both a
    // failure and a retry.
    form->CreateAdminFN = [&calls](const QString&, const QString&) -> qlonglong {
        if (++calls == 1)
            throw TError(u"W bazie danych jest już operator."_s, u"Proszę zalogować się."_s);
        return 23;
    };
    const qlonglong id = runWith([this] {
        fill(u"szef"_s, u"abc"_s, u"abc"_s);
        QTest::mouseClick(button("bOK"), Qt::LeftButton);
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->count(), 1);
        QCOMPARE(dialogs->last().kind, DialogKind::Error);
        QCOMPARE(dialogs->last().message, u"W bazie danych jest już operator."_s);
        // Both the error text and its footer line reach the dialog.
        QCOMPARE(dialogs->last().footer, u"Proszę zalogować się."_s);
        // A failed store leaves UserID at 0.
        QCOMPARE(form->UserID, 0);
        QTest::mouseClick(button("bOK"), Qt::LeftButton);
    });
    QCOMPARE(id, 23);
    QCOMPARE(calls, 2);
}

void TestFormFirstAdmin::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("Anuluj") << u"button"_s;
    QTest::newRow("close box") << u"close"_s;
}

void TestFormFirstAdmin::cancel()
{
    QFETCH(QString, how);
    const qlonglong id = runWith([&] {
        fill(u"szef"_s, u"abc"_s, u"abc"_s);
        // The close row calls form->close(), the same path as the window's close box.
        if (how == u"escape"_s)
            press(Qt::Key_Escape);
        else if (how == u"button"_s)
            QTest::mouseClick(button("bCancel"), Qt::LeftButton);
        else
            form->close();
        QVERIFY(!form->isVisible());
    });
    QVERIFY(stepsRan);
    QCOMPARE(id, 0);
    QVERIFY(creates.isEmpty());
    // No way of cancelling shows a dialog.
    QVERIFY(dialogs->isEmpty());
}

QTEST_MAIN(TestFormFirstAdmin)
#include "TestFormFirstAdmin.moc"
