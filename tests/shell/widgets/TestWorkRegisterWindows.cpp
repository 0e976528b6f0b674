// The work register as the program registers it: F9 in the main window, the
// colouring switches kept by the main window, and the two dialogs it reaches.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "database/TDM.h"
#include "grid/widgets/TFrameMultiSel.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TSystemWindows.h"
#include "shell/widgets/TWindowRegistry.h"
#include "work/widgets/TFormMultiday.h"
#include "work/widgets/TFormSetDates.h"
#include "work/widgets/TFormWork.h"

#include <QAction>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The test database, the data module and its rows are made once for the whole case. Each test gets
// a fresh INI folder, scripted dialogs and a registry with every system window already created.
class TestWorkRegisterWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f9OpensTheRegister();
    void colouringSwitchesGoThroughTheMainWindow();
    void dialogsAreTheRegisteredOnes();

private:
    // Both helpers look their windows up in the current test's registry, so they are valid only
    // between init and cleanup.
    TFormMain* main() const { return registry->WindowAs<TFormMain>(u"FormMain"_s); }
    TFormWork* work() const { return registry->WindowAs<TFormWork>(u"FormWork"_s); }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TWindowRegistry> registry;
    // cleanup resets the registry first, then the dialogs and then the folder, so the windows go
    // before the objects they were made with.
    std::unique_ptr<TScriptedDialogs> dialogs;
};

void TestWorkRegisterWindows::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = db->name();
    // The data module connects to this run's own database, so the rows added below affect no other
    // database.
    dm = std::make_unique<TDM>(settings);
    QVERIFY2(!dm->ErrorConnection, qPrintable(dm->ConnectionError));
    dm->My->Exec(u"INSERT INTO Worker (FirstName, LastName) VALUES ('Jan', 'Kowalski')"_s);
    // One worker and one product: the multiday dialog's list is later expected to hold exactly one
    // row.
    dm->My->Exec(u"INSERT INTO Product (Name, Symbol) VALUES ('Stół', 'ST')"_s);
    dm->My->Exec(u"DELETE FROM Param WHERE Symbol = 'AskOnExit'"_s);
    dm->My->SetParamS(u"FTR"_s, u"N"_s); // not the first run: the welcome window stays closed
    dm->LoggedUser.Login = u"kowalski"_s;
    dm->LoggedUser.Rights = u"AU"_s;
    dm->ReconnectTables();
}

void TestWorkRegisterWindows::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Each test writes its INI file into its own temporary folder, so switches saved by one test
    // do not reach the next.
    dm->IniFileName = dir->filePath(u"brenviks.ini"_s);
    dialogs = std::make_unique<TScriptedDialogs>();
    registry = std::make_unique<TWindowRegistry>();
    RegisterSystemWindows(*registry, nullptr);
    TWindowContext context {*dm, *registry};
    // Runs with an empty observer: the windows are made but no progress lines are logged.
    registry->CreateAll(context, {});
}

void TestWorkRegisterWindows::cleanup()
{
    registry.reset();
    dialogs.reset();
    dir.reset();
}

void TestWorkRegisterWindows::f9OpensTheRegister()
{
    QVERIFY(work());
    main()->show();
    // Waits until the main window is active, so the F9 key press reaches its action's shortcut.
    QVERIFY(QTest::qWaitForWindowActive(main()));
    QAction* bWork = main()->findChild<QAction*>(u"bWork"_s);
    QVERIFY(bWork->isEnabled());
    QCOMPARE(bWork->shortcut(), QKeySequence(Qt::Key_F9));
    QTest::keyClick(main(), Qt::Key_F9);
    // QTRY_VERIFY retries for a while, in case the window is shown only after the key event has
    // been handled.
    QTRY_VERIFY(work()->isVisible());
    QCOMPARE(work()->windowTitle(), u"Praca akordowa"_s);
    // Opening the register must show no message at all.
    QVERIFY(dialogs->isEmpty());
}

void TestWorkRegisterWindows::colouringSwitchesGoThroughTheMainWindow()
{
    QFile file(dm->IniFileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // ColorIllness is left out, to check its default; ColorHolidays starts on, so the trigger
    // below turns it off.
    file.write("[Work]\r\nColorizeSlow=0\r\nColorHolidays=1\r\n");
    file.close();
    // The main window reads the switches and sets the check marks on the work window's actions.
    main()->LoadIniSettings();
    QVERIFY(!work()->findChild<QAction*>(u"bColorizeSlow"_s)->isChecked());
    QVERIFY(work()->findChild<QAction*>(u"bColorIllness"_s)->isChecked()); // the default: as it was
    work()->findChild<QAction*>(u"bColorHolidays"_s)->trigger();
    // Saving goes through the main window too, which writes the current state of the work window's
    // actions.
    main()->SaveIniSettings();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    QVERIFY2(text.contains(u"ColorizeSlow=0"_s), qPrintable(text));
    QVERIFY2(text.contains(u"ColorIllness=1"_s), qPrintable(text));
    QVERIFY2(text.contains(u"ColorHolidays=0"_s), qPrintable(text));
}

void TestWorkRegisterWindows::dialogsAreTheRegisteredOnes()
{
    auto* multiday = registry->WindowAs<TFormMultiday>(u"FormMultiday"_s);
    auto* setDates = registry->WindowAs<TFormSetDates>(u"FormSetDates"_s);
    QVERIFY(multiday);
    QVERIFY(setDates);
    bool ran = false;
    // The lambda runs once the dialog is in its modal loop, and ran records that it actually ran.
    RunInModalLoop(
        multiday, [multiday] { QCOMPARE(multiday->FrameMultiSel()->tv()->model()->rowCount(), 1); }, ran);
    work()->findChild<QAction*>(u"bMultiday"_s)->trigger();
    QVERIFY(ran);
    ran = false;
    RunInModalLoop(
        setDates, [] {}, ran);
    // No work rows were inserted, so the recalculation reports 0 entries as its one message.
    work()->findChild<QAction*>(u"bRecalc"_s)->trigger();
    QVERIFY(ran);
    QCOMPARE(dialogs->messages(), QStringList {u"Przeliczono 0 wpisów."_s});
}

QTEST_MAIN(TestWorkRegisterWindows)
#include "TestWorkRegisterWindows.moc"
