/*
 * Drives the admin windows the way a user would, with mouse clicks, key presses and typed text
 * inside each window's modal loop, then checks what reached the database, which dialogs appeared
 * and whether the window stayed open. RunInModalLoop is given each window, a step to run inside it
 * and a flag that the test verifies afterwards. TScriptedDialogs records every message box with
 * its text, footer, kind and style, and answers questions from a script. The update tests redirect
 * the checker through PrepareChecker: its remote and local folders, and its open and terminate
 * actions. Some of them point it at a local HttpTestServer.
 */
#include "../../database/DataModuleFixture.h"
#include "HttpTestServer.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "admin/TUpdateChecker.h"
#include "admin/widgets/TAnalogClock.h"
#include "admin/widgets/TFormAbout.h"
#include "admin/widgets/TFormInfo.h"
#include "admin/widgets/TFormInsertRandom.h"
#include "admin/widgets/TFormIntro.h"
#include "admin/widgets/TFormMassDelete.h"
#include "admin/widgets/TFormSettings.h"
#include "common/Progress.h"
#include "common/TExclusiveOperation.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The sample data script passed to every TFormInsertRandom built here.
const QString kDemo = QStringLiteral(BRENVIK_SOURCE_DIR "/data/demo.sql");

/// Saves a picture of window when BRENVIK_SCREENSHOTS names a folder, to look at.
void screenshot(QWidget* window, const QString& name)
{
    // Without the variable nothing is grabbed, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + u".png"_s));
}

/// Clicks a check box where its indicator is: a stretched box's centre may lie past its text.
void clickIndicator(QWidget* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

template<typename T> T* child(QWidget* window, const char* name)
{
    // A missing child stops the whole run with qFatal instead of failing one check, so a renamed
    // widget shows at once.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

/// Presses a key in a window at the first step of a long operation, as a user
/// does who pressed Enter twice: the key arrives while the operation lets
/// events run between its steps.
class TKeyDuringOperation final : public TProgressHandler
{
public:
    // Installs itself as the progress handler and keeps the one it replaced, so nesting stays in
    // order.
    TKeyDuringOperation(QWidget* window, Qt::Key key)
        : m_window(window)
        , m_key(key)
        , m_previous(InstallProgressHandler(this))
    { }
    // Uninstalls itself and puts the previous handler back, so later tests report progress as
    // before.
    ~TKeyDuringOperation() override
    {
        UninstallProgressHandler(this);
        InstallProgressHandler(m_previous);
    }
    // Set at the first numeric step. Tests read it to prove that the key really came during the
    // operation.
    bool pressed = false;
    // Text steps are ignored; only numeric steps can press the key.
    void Go(const QString&) override { }
    void Go(int, int) override
    {
        // Only the first step presses, so each operation gets one extra key.
        if (pressed)
            return;
        pressed = true;
        QTest::keyClick(m_window, m_key);
    }

private:
    QWidget* m_window;
    Qt::Key m_key;
    TProgressHandler* m_previous;
};

} // namespace

class TestAdminWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void massDeleteOpensWithTheWorkDates();
    void massDeleteCheckBoxRule();
    void massDeleteCancelledQuestionDeletesNothing_data();
    void massDeleteCancelledQuestionDeletesNothing();
    void massDeleteAllEndsWithPlainMessage();
    void massDeleteRefusesWorkersAloneBeforeAsking();
    void massDeleteRangeByKeyboard();
    void massDeleteRefusesBadDates_data();
    void massDeleteRefusesBadDates();

    void insertRandomLoadsAndReportsTheRealCount();
    void insertRandomEscapeInsertsNothing();
    void insertRandomSecondEnterStartsNoSecondRun();
    void insertRandomWaitsForAnotherOperation();
    void introButtonsOpenTheirWindows();

    void aboutShowsNameAndVersion();
    void aboutProgressShowsWithTheFirstBytes();
    void aboutCheckIsSilent();
    void aboutUpdateShowsNetworkErrorFirst();
    void aboutUpdateRefusesTamperedInstaller();
    void aboutUpdateWhenTheInstallerCannotBeStarted();
    void aboutIgnoresASecondClickWhileChecking();

    void clockStaysOnTopAndRuns();

private:
    // Created once and reset in init before every test.
    std::unique_ptr<TDataModuleFixture> f;
};

void TestAdminWindows::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestAdminWindows::init()
{
    f->reset();
    f->dm->LoggedUser.Rights = u"A"_s;
}

void TestAdminWindows::massDeleteOpensWithTheWorkDates()
{
    TFormMassDelete form(*f->dm);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            // With Work empty, both date fields open blank.
            QCOMPARE(child<QLineEdit>(&form, "eDate1")->text(), QString());
            QCOMPARE(child<QLineEdit>(&form, "eDate2")->text(), QString());
        },
        ran);
    QCOMPARE(form.Run(), 1);
    QVERIFY(ran);

    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    // Added out of date order: the fields must show the earliest and latest dates, 2013-04-01 and
    // 2013-05-02.
    f->addWork(QDate(2013, 5, 2), w, u"U"_s);
    f->addWork(QDate(2013, 4, 1), w, u"C"_s);
    ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            QCOMPARE(child<QLineEdit>(&form, "eDate1")->text(), u"2013-04-01"_s);
            QCOMPARE(child<QLineEdit>(&form, "eDate2")->text(), u"2013-05-02"_s);
            screenshot(&form, u"FormMassDelete"_s);
        },
        ran);
    // The same form object now shows the new entries, so it reads the dates each time it runs, not
    // when it is built.
    form.Run();
    QVERIFY(ran);
}

void TestAdminWindows::massDeleteCheckBoxRule()
{
    TFormMassDelete form(*f->dm);
    auto* work = child<QCheckBox>(&form, "cbDelWork");
    auto* workers = child<QCheckBox>(&form, "cbDelWorkers");
    auto* products = child<QCheckBox>(&form, "cbDelProducts");
    // All three boxes start checked.
    QVERIFY(work->isChecked() && workers->isChecked() && products->isChecked());
    // Unchecking the workers while the products stay checked keeps the work entries in.
    clickIndicator(work);
    // Work was unchecked first, yet unchecking the workers checks it again.
    clickIndicator(workers);
    QVERIFY(work->isChecked());
    // With products unchecked too, work can finally be unchecked, leaving all three clear.
    clickIndicator(products);
    clickIndicator(work);
    QVERIFY(!work->isChecked() && !workers->isChecked() && !products->isChecked());
    // Checking the workers brings the work entries along...
    workers->setFocus();
    // Space toggles the focused box, the keyboard path to the same rule.
    QTest::keyClick(workers, Qt::Key_Space);
    QVERIFY(workers->isChecked());
    QVERIFY(work->isChecked());
    // ...but the work entries may be unchecked afterwards.
    clickIndicator(work);
    QVERIFY(!work->isChecked());
    clickIndicator(products);
    // Checking the products brings the work entries back as well.
    QVERIFY(work->isChecked());
}

void TestAdminWindows::massDeleteCancelledQuestionDeletesNothing_data()
{
    QTest::addColumn<int>("okAnswers");
    QTest::newRow("first question cancelled") << 0;
    QTest::newRow("second question cancelled") << 1;
}

void TestAdminWindows::massDeleteCancelledQuestionDeletesNothing()
{
    QFETCH(int, okAnswers);
    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    f->addWork(QDate(2013, 5, 2), w, u"U"_s);
    TFormMassDelete form(*f->dm);
    TScriptedDialogs dialogs;
    // Only the first okAnswers questions get Ok. The next question is not answered Ok, and nothing
    // may be deleted after that.
    for (int i = 0; i < okAnswers; ++i)
        dialogs.answerNext(TModalResult::Ok);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            QTest::mouseClick(child<QPushButton>(&form, "bDelAll"), Qt::LeftButton);
            // A refused question leaves the window open.
            QVERIFY(form.isVisible());
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // One dialog more than the Ok answers: the question that was refused.
    QCOMPARE(dialogs.count(), okAnswers + 1);
    QCOMPARE(dialogs.at(0).message, u"Czy na pewno usunąć wszystkie dane?"_s);
    QCOMPARE(dialogs.at(0).footer, u"Zaleca się utworzenie kopii."_s);
    if (okAnswers == 1) {
        QCOMPARE(dialogs.at(1).message, u"Czy jesteś pewien?"_s);
        QCOMPARE(dialogs.at(1).footer, u"Operacja jest nieodwracalna."_s);
    }
    QCOMPARE(f->count(u"Work"_s), 1LL);
    QCOMPARE(f->count(u"Worker"_s), 1LL);
}

void TestAdminWindows::massDeleteAllEndsWithPlainMessage()
{
    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    const qlonglong p = f->addProduct(u"Stół"_s, u"ST"_s);
    f->addOperation(p, u"Cięcie"_s, QTime(0, 1), 1.0);
    f->addWork(QDate(2013, 5, 2), w, u"U"_s);
    TFormMassDelete form(*f->dm);
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    dialogs.answerNext(TModalResult::Ok);
    // Two Ok answers get past both confirmation questions.
    dialogs.answerNext(TModalResult::Ok);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            child<QPushButton>(&form, "bDelAll")->setFocus();
            // Space on the focused button presses it, as for a keyboard user.
            PressKey(&form, Qt::Key_Space);
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // Deleting everything closes the window, and the closing message comes plain.
    QVERIFY(!form.isVisible());
    QCOMPARE(dialogs.last().style, TDialogStyle::Plain);
    QCOMPARE(dialogs.last().message, u"Zakończono proces usuwania danych."_s);
    // The products' operations go with them.
    QCOMPARE(f->count(u"Work"_s) + f->count(u"Worker"_s) + f->count(u"Product"_s) + f->count(u"Operation"_s), 0LL);
    // Any progress display shown during the deletion is hidden again by the end.
    QVERIFY(!progress.isVisible());
}

void TestAdminWindows::massDeleteRefusesWorkersAloneBeforeAsking()
{
    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    f->addWork(QDate(2013, 5, 2), w, u"U"_s);
    TFormMassDelete form(*f->dm);
    TScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(TModalResult::Ok); // any question would be answered yes
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            // Workers only: the work entries and the products unchecked by keyboard.
            for (const char* name : {"cbDelProducts", "cbDelWork"}) {
                child<QCheckBox>(&form, name)->setFocus();
                PressKey(&form, Qt::Key_Space);
            }
            QVERIFY(child<QCheckBox>(&form, "cbDelWorkers")->isChecked());
            QVERIFY(!child<QCheckBox>(&form, "cbDelWork")->isChecked());
            child<QPushButton>(&form, "bDelAll")->setFocus();
            PressKey(&form, Qt::Key_Space);
            QVERIFY(form.isVisible()); // the user can change the choice
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // Only the error appears: the refusal comes before any question, so the default Ok is never
    // used.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message,
        u"Nie można usunąć pracowników ani produktów, dopóki tabela pracy akordowej zawiera wpisy."_s);
    QCOMPARE(dialogs.last().footer, u"Proszę zaznaczyć także usuwanie danych pracy akordowej."_s);
    QCOMPARE(f->count(u"Work"_s), 1LL);
    QCOMPARE(f->count(u"Worker"_s), 1LL);
}

void TestAdminWindows::massDeleteRangeByKeyboard()
{
    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    // Entries on both sides of each boundary show that the range includes its ends and nothing
    // beyond them.
    for (const QDate& d : {QDate(2013, 4, 30), QDate(2013, 5, 1), QDate(2013, 5, 31), QDate(2013, 6, 1)})
        f->addWork(d, w, u"U"_s);
    TFormMassDelete form(*f->dm);
    TScriptedDialogs dialogs;
    dialogs.answerNext(TModalResult::Ok);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            auto* d1 = child<QLineEdit>(&form, "eDate1");
            d1->setFocus();
            // Selecting all first makes the typed date replace the field's earlier contents.
            d1->selectAll();
            TypeText(&form, u"2013-05-01"_s);
            PressKey(&form, Qt::Key_Tab);
            // The tab order runs from the start date to the end date, then to the range button.
            QCOMPARE(form.focusWidget(), child<QLineEdit>(&form, "eDate2"));
            // Ctrl+A selects the end field's text before it is replaced.
            QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(&form, u"2013-05-31"_s);
            PressKey(&form, Qt::Key_Tab);
            QCOMPARE(form.focusWidget(), child<QPushButton>(&form, "bDelForRange"));
            PressKey(&form, Qt::Key_Space);
        },
        ran);
    form.Run();
    QVERIFY(ran);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.at(0).message, u"Czy na pewno usunąć dane dla wskazanego zakresu dat?"_s);
    // The question's footer repeats the chosen range.
    QCOMPARE(dialogs.at(0).footer, u"2013-05-01 - 2013-05-31"_s);
    QCOMPARE(dialogs.at(1).message, u"Zakończono proces usuwania danych."_s);
    QCOMPARE(dialogs.at(1).footer, u"2013-05-01 - 2013-05-31"_s);
    QCOMPARE(dialogs.at(1).kind, DialogKind::Information);
    // Only the dates outside May remain, so both 2013-05-01 and 2013-05-31 were deleted.
    QCOMPARE(
        f->my().QueryList(u"SELECT Date FROM Work ORDER BY Date"_s), (TVarArr {QDate(2013, 4, 30), QDate(2013, 6, 1)}));
}

void TestAdminWindows::massDeleteRefusesBadDates_data()
{
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d2");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty start") << QString() << u"2013-05-31"_s << u"Proszę podać datę początkową."_s;
    // Month 13 makes the end date impossible; the message quotes the text as typed.
    QTest::newRow("impossible end") << u"2013-05-01"_s << u"2013-13-01"_s << u"Niepoprawna data końcowa: 2013-13-01"_s;
    QTest::newRow("end before start") << u"2013-05-31"_s << u"2013-05-01"_s
                                      << u"Data końcowa zakresu jest wcześniejsza niż początkowa."_s;
}

void TestAdminWindows::massDeleteRefusesBadDates()
{
    QFETCH(QString, d1);
    QFETCH(QString, d2);
    QFETCH(QString, message);
    const qlonglong w = f->addWorker(u"Jan"_s, u"Nowak"_s);
    f->addWork(QDate(2013, 5, 10), w, u"U"_s);
    TFormMassDelete form(*f->dm);
    TScriptedDialogs dialogs;
    bool ran = false;
    RunInModalLoop(
        &form,
        [&] {
            // setText fills the fields directly; only the button click goes through the
            // keyboard-free path.
            child<QLineEdit>(&form, "eDate1")->setText(d1);
            child<QLineEdit>(&form, "eDate2")->setText(d2);
            QTest::mouseClick(child<QPushButton>(&form, "bDelForRange"), Qt::LeftButton);
            QVERIFY(form.isVisible()); // the user can mend the date
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // Exactly one message, the refusal; no confirmation question is asked.
    QCOMPARE(dialogs.messages(), QStringList {message});
    QCOMPARE(f->count(u"Work"_s), 1LL);
}

void TestAdminWindows::insertRandomLoadsAndReportsTheRealCount()
{
    TFormInsertRandom form(*f->dm, kDemo);
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            // The count field starts at 30000.
            QCOMPARE(child<QSpinBox>(&form, "eNum")->value(), 30000);
            screenshot(&form, u"FormInsertRandom"_s);
            // Ctrl+A on the focused count field selects its value, so typing replaces it.
            QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(&form, u"101"_s);
            PressKey(&form, Qt::Key_Return);
        },
        ran);
    // Run returns the number of rows actually inserted.
    QCOMPARE(form.Run(), 101);
    QVERIFY(ran);
    QCOMPARE(dialogs.messages(), QStringList {u"Wczytano losowe dane do bazy."_s});
    QCOMPARE(dialogs.last().footer, u"Wstawiono 101 rekordów do tabeli pracy."_s);
    QCOMPARE(f->count(u"Work"_s), 101LL);
    // The demo script brings 12 workers.
    QCOMPARE(f->count(u"Worker"_s), 12LL);
    QVERIFY(!progress.isVisible());

    // Again: the sample workers are there already, only the entries are added.
    dialogs.clear();
    ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(&form, u"1"_s);
            PressKey(&form, Qt::Key_Return);
        },
        ran);
    form.Run();
    QCOMPARE(dialogs.messages(),
        (QStringList {u"Przykładowi pracownicy i produkty są już w bazie."_s, u"Wczytano losowe dane do bazy."_s}));
    // Compare the footer for 101 above: the wording of the count changes with the number.
    QCOMPARE(dialogs.last().footer, u"Wstawiono 1 rekord do tabeli pracy."_s);
    QCOMPARE(f->count(u"Worker"_s), 12LL);
    QCOMPARE(f->count(u"Work"_s), 102LL);
}

void TestAdminWindows::insertRandomEscapeInsertsNothing()
{
    TFormInsertRandom form(*f->dm, kDemo);
    TScriptedDialogs dialogs;
    bool ran = false;
    RunInModalLoop(
        &form, [&form] { PressKey(&form, Qt::Key_Escape); }, ran);
    form.Run();
    QVERIFY(ran);
    QVERIFY(dialogs.isEmpty());
    // Not even the sample workers are loaded, so loading waits for the insert itself.
    QCOMPARE(f->count(u"Worker"_s), 0LL);
}

void TestAdminWindows::insertRandomSecondEnterStartsNoSecondRun()
{
    TFormInsertRandom form(*f->dm, kDemo);
    TScriptedDialogs dialogs;
    // Installed before the run, so the second Return arrives at the insert's first progress step.
    TKeyDuringOperation secondEnter(&form, Qt::Key_Return);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form] {
            QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(&form, u"5000"_s);
            PressKey(&form, Qt::Key_Return);
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // Proves the key really came while the insert was running.
    QVERIFY(secondEnter.pressed);
    // One run, committed whole: no second run inside it.
    QCOMPARE(dialogs.messages(), QStringList {u"Wczytano losowe dane do bazy."_s});
    QCOMPARE(dialogs.last().footer, u"Wstawiono 5 000 rekordów do tabeli pracy."_s);
    QCOMPARE(f->count(u"Work"_s), 5000LL);
    QCOMPARE(f->count(u"Worker"_s), 12LL);
    // The insert button is enabled again once the run ends.
    QVERIFY(child<QPushButton>(&form, "bInsert")->isEnabled());
}

void TestAdminWindows::insertRandomWaitsForAnotherOperation()
{
    TFormInsertRandom form(*f->dm, kDemo);
    TScriptedDialogs dialogs;
    // optional lets the step end the other operation partway through the test.
    std::optional<TExclusiveOperation> restore;
    // Holds an exclusive operation under a restore's name, so the insert has to wait.
    restore.emplace(u"odtwarzanie bazy z kopii"_s);
    bool ran = false;
    RunInModalLoop(
        &form,
        [&form, &restore] {
            QTest::keyClick(form.focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(&form, u"100"_s);
            PressKey(&form, Qt::Key_Return);
            // Refused: the window stays open for a later try.
            QVERIFY(form.isVisible());
            QVERIFY(child<QPushButton>(&form, "bInsert")->isEnabled());
            // Ending the other operation lets the same window's next Return go through.
            restore.reset();
            PressKey(&form, Qt::Key_Return);
        },
        ran);
    form.Run();
    QVERIFY(ran);
    // First the refusal naming the other operation, then the success of the retry.
    QCOMPARE(dialogs.messages(),
        (QStringList {
            u"Program wykonuje teraz inną operację: odtwarzanie bazy z kopii."_s, u"Wczytano losowe dane do bazy."_s}));
    QCOMPARE(f->count(u"Work"_s), 100LL);
}

void TestAdminWindows::introButtonsOpenTheirWindows()
{
    TFormSettings settings(*f->dm);
    TFormInsertRandom insertRandom(*f->dm, kDemo);
    TFormIntro intro(&settings, &insertRandom);
    TScriptedDialogs dialogs;
    bool ran = false, settingsRan = false, insertRan = false;
    // Picks page 1 before the intro opens, to see that opening from the intro keeps it.
    settings.findChild<QTabWidget*>(u"pc1"_s)->setCurrentIndex(1);
    RunInModalLoop(
        &intro,
        [&] {
            screenshot(&intro, u"FormIntro"_s);
            QCOMPARE(child<QLabel>(&intro, "lAuthors")->text(), u"Autorzy."_s);
            // The settings step is registered before the click that opens that window.
            RunInModalLoop(
                &settings,
                [&] {
                    // -1 keeps the page shown last.
                    QCOMPARE(settings.findChild<QTabWidget*>(u"pc1"_s)->currentIndex(), 1);
                    PressKey(&settings, Qt::Key_Escape);
                },
                settingsRan);
            QTest::mouseClick(child<QPushButton>(&intro, "bSettings"), Qt::LeftButton);
            QVERIFY(intro.isVisible());
            // Registered before the click on bInsertRandom, just as for settings.
            RunInModalLoop(
                &insertRandom, [&] { PressKey(&insertRandom, Qt::Key_Escape); }, insertRan);
            QTest::mouseClick(child<QPushButton>(&intro, "bInsertRandom"), Qt::LeftButton);
            QVERIFY(intro.isVisible());
            QTest::mouseClick(child<QPushButton>(&intro, "bClose"), Qt::LeftButton);
            // Close hides the intro, which ends its Run with 1.
            QVERIFY(!intro.isVisible());
        },
        ran);
    QCOMPARE(intro.Run(), 1);
    QVERIFY(ran);
    QVERIFY(settingsRan);
    QVERIFY(insertRan);
}

void TestAdminWindows::aboutShowsNameAndVersion()
{
    TFormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), u"O programie..."_s);
    QCOMPARE(child<QLabel>(&about, "lProgram")->text(), u"Brenvik S"_s);
    // The version label the update tests compare the server's 0.82 against.
    QCOMPARE(child<QLabel>(&about, "lversion")->text(), u"0.81"_s);
    QCOMPARE(child<QLabel>(&about, "lCheckUpdate")->text(), u"Sprawdź aktualizację"_s);
    QCOMPARE(child<QLabel>(&about, "lUpdate")->text(), u"Sprawdź, pobierz i uruchom aktualizację"_s);
    // The progress bar stays hidden until a download begins.
    QVERIFY(!child<QProgressBar>(&about, "ProgressBar")->isVisible());
    screenshot(&about, u"FormAbout"_s);
    PressKey(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void TestAdminWindows::aboutProgressShowsWithTheFirstBytes()
{
    TFormAbout about;
    about.show();
    auto* bar = child<QProgressBar>(&about, "ProgressBar");
    // No bytes received yet: the bar stays hidden.
    about.FeedbackCont(0, 5000000);
    QVERIFY(!bar->isVisible());
    about.FeedbackCont(4096, 5000000);
    // 4096 bytes is well under 1 % of 5 000 000, yet the bar must already show above zero without
    // being full.
    QVERIFY(bar->isVisible());
    QVERIFY(bar->value() > 0);
    QVERIFY(bar->value() < bar->maximum());
}

void TestAdminWindows::aboutCheckIsSilent()
{
    TFormAbout about;
    TScriptedDialogs dialogs;
    // Points the checker at port 1 on the local machine, where the connection is expected to fail.
    about.PrepareChecker = [](TUpdateChecker& c) { c.RemoteFolder = u"http://127.0.0.1:1/pliki/brenviks/"_s; };
    about.show();
    child<QLabel>(&about, "lCheckUpdate")->setFocus();
    PressKey(&about, Qt::Key_Space);
    // The plain check shows only its own error, unlike the full update below, which reports the
    // network problem first.
    QCOMPARE(dialogs.messages(), QStringList {u"Wystąpił błąd podczas sprawdzania aktualizacji."_s});
    QCOMPARE(dialogs.last().style, TDialogStyle::Plain);
}

void TestAdminWindows::aboutUpdateShowsNetworkErrorFirst()
{
    TFormAbout about;
    TScriptedDialogs dialogs;
    about.PrepareChecker = [](TUpdateChecker& c) { c.RemoteFolder = u"http://127.0.0.1:1/pliki/brenviks/"_s; };
    about.show();
    QTest::mouseClick(child<QLabel>(&about, "lUpdate"), Qt::LeftButton);
    QCOMPARE(dialogs.messages(),
        (QStringList {
            u"Wystąpił problem z połączeniem z siecią."_s, u"Wystąpił błąd podczas sprawdzania aktualizacji."_s}));
}

void TestAdminWindows::aboutUpdateRefusesTamperedInstaller()
{
    HttpTestServer server;
    QTemporaryDir local;
    // The server offers 0.82, newer than the 0.81 the window shows.
    server.put(u"pliki/brenviks/current.txt"_s, "0.82\n");
    server.put(u"pliki/brenviks/brenviks.deb"_s, QByteArray(50000, 'z'));
    // A checksum of 64 zeros cannot match the installer's hash, so the download must be refused.
    server.put(u"pliki/brenviks/brenviks.deb.sha256"_s, QByteArray(64, '0'));
    TFormAbout about;
    TScriptedDialogs dialogs;
    QStringList opened;
    int terminated = 0;
    about.PrepareChecker = [&](TUpdateChecker& c) {
        c.RemoteFolder = server.address() + u"pliki/brenviks/"_s;
        c.LocalFolder = local.path() + u"/"_s;
        // Records each target opened and reports success, so only the checker decides what to
        // open.
        c.OpenTarget = [&opened](const QString& target) {
            opened << target;
            return true;
        };
        // Counts how often the program would have ended.
        c.Terminate = [&terminated] { ++terminated; };
    };
    about.show();
    QTest::mouseClick(child<QLabel>(&about, "lUpdate"), Qt::LeftButton);
    QCOMPARE(terminated, 0);
    // Only the local folder was opened, never the refused installer.
    QCOMPARE(opened, QStringList {local.path() + u"/"_s});
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY(dialogs.last().message.startsWith(u"Pobrana aktualizacja nie została uruchomiona"_s));
    QVERIFY(!child<QProgressBar>(&about, "ProgressBar")->isVisible());
}

// "Unable to detect a launcher": the program does not end with nothing
// installed; it says why and shows the folder with the installer.
void TestAdminWindows::aboutUpdateWhenTheInstallerCannotBeStarted()
{
    HttpTestServer server;
    QTemporaryDir local;
    const QByteArray installer(50000, 'z');
    server.put(u"pliki/brenviks/current.txt"_s, "0.82\n");
    server.put(u"pliki/brenviks/brenviks.deb"_s, installer);
    // The matching hash lets the download pass its check, so the failure comes from starting it.
    server.put(u"pliki/brenviks/brenviks.deb.sha256"_s,
        QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    TFormAbout about;
    TScriptedDialogs dialogs;
    QStringList opened;
    int terminated = 0;
    const QString folder = local.path() + u"/"_s;
    about.PrepareChecker = [&](TUpdateChecker& c) {
        c.RemoteFolder = server.address() + u"pliki/brenviks/"_s;
        c.LocalFolder = folder;
        c.FileName = u"brenviks.deb"_s;
        c.OpenTarget = [&opened, folder](const QString& target) {
            opened << target;
            return target == folder; // the desktop opens folders only
        };
        c.Terminate = [&terminated] { ++terminated; };
    };
    about.show();
    QTest::mouseClick(child<QLabel>(&about, "lUpdate"), Qt::LeftButton);
    QCOMPARE(terminated, 0);
    // The installer is tried first, then its folder once that fails.
    QCOMPARE(opened, (QStringList {folder + u"brenviks.deb"_s, folder}));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, u"Nie można uruchomić pobranego instalatora aktualizacji."_s);
    // The footer names the downloaded file in the platform's own path form.
    QVERIFY(dialogs.last().footer.contains(QDir::toNativeSeparators(folder + u"brenviks.deb"_s)));
    // The update link works again for another try.
    QVERIFY(child<QLabel>(&about, "lUpdate")->isEnabled());
}

// The window stays live while a check waits for a slow server; a second
// click then starts no second check inside the first.
void TestAdminWindows::aboutIgnoresASecondClickWhileChecking()
{
    HttpTestServer server;
    server.put(u"pliki/brenviks/current.txt"_s, "0.82");
    TFormAbout about;
    TScriptedDialogs dialogs;
    int checks = 0;
    about.PrepareChecker = [&](TUpdateChecker& c) {
        ++checks;
        // Requests go through the server's trickle/ path, which the test uses to keep the check
        // waiting.
        c.RemoteFolder = server.address() + u"trickle/pliki/brenviks/"_s;
    };
    about.show();
    bool linksDisabled = false;
    // Fires once the window processes events, which happens while the first click's check is still
    // waiting.
    QTimer::singleShot(0, this, [&] {
        // Records that the links are disabled while a check runs.
        linksDisabled = !child<QLabel>(&about, "lCheckUpdate")->isEnabled();
        QTest::mouseClick(child<QLabel>(&about, "lCheckUpdate"), Qt::LeftButton);
        // The direct call skips the disabled label, to show that the handler itself starts no
        // second check.
        about.lUpdateClick();
    });
    QTest::mouseClick(child<QLabel>(&about, "lCheckUpdate"), Qt::LeftButton);
    QVERIFY(linksDisabled);
    // PrepareChecker ran once, so only one check was started.
    QCOMPARE(checks, 1);
    QCOMPARE(dialogs.messages(), QStringList {u"Znaleziono nowszą wersję programu."_s});
    QVERIFY(child<QLabel>(&about, "lCheckUpdate")->isEnabled());
}

void TestAdminWindows::clockStaysOnTopAndRuns()
{
    TFormInfo info;
    QVERIFY(info.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(info.windowTitle(), u"Info"_s);
    // The timer ticks every 200 ms.
    QCOMPARE(info.Timer()->interval(), 200);
    // The timer already runs before the window is shown.
    QVERIFY(info.Timer()->isActive()); // also while hidden
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    // The clock fills the whole window.
    QCOMPARE(info.Clock()->size(), info.size());
    screenshot(&info, u"FormInfo"_s);
    info.resize(300, 260);
    // Waits for the resize to reach the clock, since its size follows the window.
    QTRY_COMPARE(info.Clock()->size(), QSize(300, 260));
    const QTime before = info.Clock()->Time();
    // Waits up to 3 s for the clock's time to move.
    QTRY_VERIFY_WITH_TIMEOUT(info.Clock()->Time() != before, 3000);
    // The clock shows the current time to within one second.
    QVERIFY(qAbs(info.Clock()->Time().secsTo(QTime::currentTime())) <= 1);
    PressKey(&info, Qt::Key_Escape);
    QVERIFY(!info.isVisible());
    // Hiding the window leaves the timer running.
    QVERIFY(info.Timer()->isActive());
}

QTEST_MAIN(TestAdminWindows)
#include "TestAdminWindows.moc"
