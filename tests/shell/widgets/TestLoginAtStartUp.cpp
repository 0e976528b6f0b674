/*
 * Drives LoginAtStartUp against a data module on the embedded server and fills in its modal login
 * windows with a polling timer. Each case starts in init with a fresh temporary folder, a fresh
 * TScriptedDialogs that records message boxes, and emptied tables, so operators exist only where a
 * case adds them with addOperator. The remembered login lives in the INI file beside the program
 * file: a data module reads it into LoggedUser.Login when made and writes it back when destroyed.
 * So resetting dm ends a run, and makeDataModule or restartWithLastLogin starts the next one.
 * onModal must be armed before LoginAtStartUp is called, because that call blocks inside the
 * window it opens.
 */
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/Cp1250.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "database/TOperatorLogin.h"
#include "database/dataset/TDataSet.h"
#include "shell/widgets/LoginAtStartUp.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The login step as start-up runs it: a data module on the embedded server
// with its INI file beside a program file in a temporary folder.
class TestLoginAtStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartMakesAdministrator();
    void cancelledFirstStartStoresNothing();
    void rememberedLoginIsOfferedAndReplaced();
    void wrongPasswordThenCancelKeepsLastLogin();
    void executeRightsOnTheDataModule_data();
    void executeRightsOnTheDataModule();

private:
    QString programFile() const { return dir->filePath(u"brenviks"_s); }
    QString iniFile() const { return TIniFile::ProgramIniFileName(programFile()); }
    QString lastLogin() const { return TIniFile(iniFile()).ReadString(u"Main"_s, u"LastLogin"_s); }
    void makeDataModule();
    // Ends the run and starts the next one with `login` remembered in the INI file.
    void restartWithLastLogin(const QString& login);
    qlonglong addOperator(const QString& login, const QString& pass, const QString& rights, bool active = true);
    // Runs steps on the modal window named `window` once it shows; a window
    // the steps leave open is cancelled so that a failure cannot hang the test.
    void onModal(const QString& window, std::function<void(QDialog*)> steps);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TScriptedDialogs> dialogs;
    bool stepsRan = false;
};

void TestLoginAtStartUp::initTestCase()
{
    // Cases run only where tests use the embedded server; with a server backend the whole class is
    // skipped before any server starts.
    if (TestDatabase::isServerBackend())
        QSKIP("the program's own start-up runs on the embedded server");
    // Started once for the process, and every case's data module connects to it, which is why init
    // empties tables instead of making a new database.
    TestDatabase::startServer();
}

void TestLoginAtStartUp::init()
{
    // A new folder for each case, so each case starts with no INI file and therefore no remembered
    // login.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Fresh for each case, so messages() and isEmpty() see only what this case raised.
    dialogs = std::make_unique<TScriptedDialogs>();
    // Reset here and again before the second login in firstStartMakesAdministrator, so each check
    // of stepsRan sees only its own onModal.
    stepsRan = false;
    makeDataModule();
    // Empties these tables on the shared database so that rows one case added do not reach the
    // next; with Operator empty, LoginAtStartUp opens FormFirstAdmin, which the first-start cases
    // rely on.
    for (const char* table : {"Work", "WorkDaySum", "Operation", "Product", "Worker", "Operator", "Param"})
        dm->mc.execute(u"TRUNCATE TABLE %1"_s.arg(QLatin1String(table)));
}

void TestLoginAtStartUp::cleanup()
{
    // The data module goes first so that it writes its last login into the INI file while the
    // temporary folder still exists; the folder goes last.
    dm.reset();
    dialogs.reset();
    dir.reset();
}

void TestLoginAtStartUp::makeDataModule()
{
    dm.reset(); // the old one writes its last login first
    // The INI file follows from the program file, so the module reads and writes the same file
    // that iniFile() and lastLogin() name.
    dm = std::make_unique<TDM>(TDM::TOptions {programFile(), TestDatabase::embeddedWorkDir(), {}});
    // A failed connection ends the case here, with the module's own reason as the message.
    QVERIFY2(!dm->ErrorConnection, qPrintable(dm->ConnectionError));
}

void TestLoginAtStartUp::restartWithLastLogin(const QString& login)
{
    // The old module must be destroyed first, because it writes its own last login when it goes;
    // reversing these steps would overwrite the value written below.
    dm.reset();
    TIniFile(iniFile()).WriteString(u"Main"_s, u"LastLogin"_s, login);
    makeDataModule();
}

qlonglong TestLoginAtStartUp::addOperator(const QString& login, const QString& pass, const QString& rights, bool active)
{
    // Stored as the hex MD5 of the password encoded in CP1250, which is what a successful login
    // must match; a password such as źdźbło therefore hashes its CP1250 bytes, not UTF-8.
    const QString digest
        = QString::fromLatin1(QCryptographicHash::hash(Cp1250::encode(pass), QCryptographicHash::Md5).toHex());
    const TExecResult r
        = dm->My->Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) VALUES (:login, :pass, :rights, :active)"_s,
            {{u"login"_s, login}, {u"pass"_s, digest}, {u"rights"_s, rights}, {u"active"_s, active}});
    // The new row's ID, which LoginAtStartUp returns when this operator logs in.
    return static_cast<qlonglong>(r.insertId);
}

void TestLoginAtStartUp::onModal(const QString& window, std::function<void(QDialog*)> steps)
{
    // Parented to the test object so it is freed even if it never fires. It polls every 5 ms
    // because the modal window only appears once the call under test has entered its own event
    // loop.
    auto* timer = new QTimer(this);
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, this, [this, timer, window, steps] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Keeps polling while no modal window is up or the window is not shown yet.
        if (!dialog || !dialog->isVisible())
            return;
        // Stops after the first visible modal window, whichever it is, so the steps run at most
        // once for each onModal.
        timer->deleteLater();
        timer->stop();
        // A window with another name gets no steps and stepsRan stays false, so the case's
        // QVERIFY(stepsRan) reports it.
        if (dialog->objectName() == window) {
            steps(dialog);
            stepsRan = true;
        }
        // Steps that end by clicking OK or pressing Escape have already closed the window, so this
        // only acts on windows that are still open.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

void TestLoginAtStartUp::firstStartMakesAdministrator()
{
    // The login is empty because the new folder has no INI file and so nothing was remembered.
    QCOMPARE(dm->LoggedUser.Login, QString());
    // Armed before the call below, which blocks inside FormFirstAdmin until the steps click OK.
    onModal(u"FormFirstAdmin"_s, [](QDialog* form) {
        form->findChild<QLineEdit*>(u"eLogin"_s)->setText(u"Szef"_s);
        form->findChild<QLineEdit*>(u"ePass"_s)->setText(u"Początek1"_s);
        form->findChild<QLineEdit*>(u"ePass2"_s)->setText(u"Początek1"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
    });
    const qlonglong id = LoginAtStartUp(*dm);
    QVERIFY(stepsRan);
    QVERIFY(id > 0);
    QCOMPARE(dm->LoggedUser.UserID, id);
    QCOMPARE(dm->LoggedUser.Login, u"Szef"_s);
    // A first administrator gets both rights letters, AU.
    QCOMPARE(dm->LoggedUser.Rights, u"AU"_s);
    // Matching passwords and a filled-in login raise no message box.
    QVERIFY(dialogs->isEmpty());

    // The new administrator logs in like anyone else on the next start.
    makeDataModule();
    // Making the module again destroyed the old one first, which wrote the administrator's login;
    // the new module then read it back.
    QCOMPARE(lastLogin(), u"Szef"_s);
    QCOMPARE(dm->LoggedUser.Login, u"Szef"_s);
    // Reset so that the check at the end reflects only the FormLogin steps.
    stepsRan = false;
    onModal(u"FormLogin"_s, [](QDialog* form) {
        // The remembered login is already selected, so only the password is typed.
        QCOMPARE(form->findChild<QComboBox*>(u"cbUser"_s)->currentText(), u"Szef"_s);
        auto* pass = form->findChild<QLineEdit*>(u"ePass"_s);
        pass->setText(u"Początek1"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
    });
    // The same ID as the one created, so the first-start path and the normal login refer to the
    // same Operator row.
    QCOMPARE(LoginAtStartUp(*dm), id);
    QVERIFY(stepsRan);
}

void TestLoginAtStartUp::cancelledFirstStartStoresNothing()
{
    onModal(u"FormFirstAdmin"_s, [](QDialog* form) {
        form->findChild<QLineEdit*>(u"eLogin"_s)->setText(u"Szef"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bCancel"_s), Qt::LeftButton);
    });
    // Cancel returns 0 and leaves no operator row, so a later start would again ask for a first
    // administrator.
    QCOMPARE(LoginAtStartUp(*dm), 0);
    QVERIFY(stepsRan);
    QCOMPARE(dm->LoggedUser.UserID, 0);
    QCOMPARE(dm->My->Query(u"SELECT COUNT(*) FROM Operator"_s).toLongLong(), 0);
}

void TestLoginAtStartUp::rememberedLoginIsOfferedAndReplaced()
{
    // Two active operators with different rights and one inactive operator, to check what the
    // login list offers.
    addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    const qlonglong nowak = addOperator(u"Nowak"_s, u"źdźbło"_s, u"A"_s);
    addOperator(u"Bartek"_s, u"b"_s, u"U"_s, false);
    // The new module reads kowalski into LoggedUser.Login before any window shows.
    restartWithLastLogin(u"kowalski"_s);
    QCOMPARE(dm->LoggedUser.Login, u"kowalski"_s);

    onModal(u"FormLogin"_s, [](QDialog* form) {
        QCOMPARE(form->findChild<QLabel*>(u"lTitle"_s)->text(), u"Logowanie do programu Brenvik S"_s);
        auto* user = form->findChild<QComboBox*>(u"cbUser"_s);
        QCOMPARE(user->currentText(), u"kowalski"_s);
        QStringList offered;
        for (int i = 0; i < user->count(); ++i)
            offered << user->itemText(i);
        // The inactive Bartek is not offered.
        QCOMPARE(offered, (QStringList {u"kowalski"_s, u"Nowak"_s}));
        // Typing another login into the editable box replaces the preselected one.
        user->setEditText(u"Nowak"_s);
        form->findChild<QLineEdit*>(u"ePass"_s)->setText(u"źdźbło"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
    });
    // LoggedUser takes Nowak's ID, login and rights from the table.
    QCOMPARE(LoginAtStartUp(*dm), nowak);
    QVERIFY(stepsRan);
    QCOMPARE(dm->LoggedUser.UserID, nowak);
    QCOMPARE(dm->LoggedUser.Login, u"Nowak"_s);
    QCOMPARE(dm->LoggedUser.Rights, u"A"_s);

    dm.reset(); // the end of the run
    QCOMPARE(lastLogin(), u"Nowak"_s);
}

void TestLoginAtStartUp::wrongPasswordThenCancelKeepsLastLogin()
{
    addOperator(u"kowalski"_s, u"tajne"_s, u"U"_s);
    addOperator(u"zieliński"_s, u"stare"_s, u"U"_s, false);
    restartWithLastLogin(u"kowalski"_s);

    onModal(u"FormLogin"_s, [this](QDialog* form) {
        auto* pass = form->findChild<QLineEdit*>(u"ePass"_s);
        // This differs from tajne only in case, and the MD5 digests differ, so the login is
        // refused with a message box recorded by TScriptedDialogs while the form stays open.
        pass->setText(u"Tajne"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
        // An inactive operator with the right password is refused the same way.
        form->findChild<QComboBox*>(u"cbUser"_s)->setEditText(u"zieliński"_s);
        pass->setText(u"stare"_s);
        QTest::mouseClick(form->findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
        // After two refusals the form is still open for another try.
        QVERIFY(form->isVisible());
        // Escape on the password field closes the form as a cancel.
        QTest::keyClick(pass, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(LoginAtStartUp(*dm), 0);
    QVERIFY(stepsRan);
    // Both refusals, the wrong password and the inactive operator, give the same message.
    QCOMPARE(dialogs->messages(), (QStringList {u"Nieprawidłowe dane."_s, u"Nieprawidłowe dane."_s}));
    QCOMPARE(dm->LoggedUser.UserID, 0);
    // A cancelled login keeps the login read at start, not the last name typed.
    QCOMPARE(dm->LoggedUser.Login, u"kowalski"_s);
    dm.reset();
    // Nothing typed during the failed attempts reaches the INI file.
    QCOMPARE(lastLogin(), u"kowalski"_s);
}

void TestLoginAtStartUp::executeRightsOnTheDataModule_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("administration");
    // Each row pairs a rights string with whether the data sets are read-only and whether
    // administration is enabled. A grants administration, and any non-empty rights here allow
    // writing.
    QTest::newRow("U") << u"U"_s << false << false;
    QTest::newRow("A") << u"A"_s << false << true;
    QTest::newRow("AU") << u"AU"_s << false << true;
    // An operator with no rights letters gets read-only data sets.
    QTest::newRow("none") << QString() << true << false;
}

void TestLoginAtStartUp::executeRightsOnTheDataModule()
{
    QFETCH(QString, rights);
    QFETCH(bool, readOnly);
    QFETCH(bool, administration);

    const qlonglong id = addOperator(u"operator"_s, u"x"_s, rights);
    // Logs in directly without any window, filling LoggedUser from the new row.
    dm->LoggedUser = TOperatorLogin(*dm).FillUserData(id);
    // In every row this gives back the stored rights string unchanged; its effect on the data sets
    // is checked below.
    QCOMPARE(TOperatorLogin::ExecuteRights(*dm), rights);
    QCOMPARE(TRights::AdministrationEnabled(dm->LoggedUser), administration);
    const QList<TDataSet*> dataSets = dm->DataSets();
    // The module holds six data sets, and each one must follow the rights.
    QCOMPARE(dataSets.size(), 6);
    for (TDataSet* dataSet : dataSets)
        QCOMPARE(dataSet->ReadOnly(), readOnly);
}

QTEST_MAIN(TestLoginAtStartUp)
#include "TestLoginAtStartUp.moc"
