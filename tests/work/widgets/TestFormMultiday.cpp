// Runs on the embedded database and again on the MariaDB server (@server).
// The multi-day state and recalculation dialogs, driven inside their modal loops.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "WorkWindowFixture.h"

#include "common/widgets/TFrameDateRangeSel.h"
#include "grid/widgets/TFrameMultiSel.h"
#include "work/widgets/TFormMultiday.h"
#include "work/widgets/TFormSetDates.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives TFormMultiday and TFormSetDates inside their modal loops. Each test gives RunInModalLoop
// a lambda that acts inside the loop and afterwards checks through ran that the lambda ran.
// Message boxes go through TScriptedDialogs, which also records their texts.
class TestFormMultiday : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shape();
    void threeWorkersFiveDaysByKeyboard();
    void pastFirstDayAsks_data();
    void pastFirstDayAsks();
    void noWorkerTicked();
    void centredOnTheWorkWindow_data();
    void centredOnTheWorkWindow();
    void refusedStatementLeavesNothing();
    void setDatesProposesTheRegistersDays();
    void setDatesFirstRunIsEmpty();
    void setDatesRefusesBadRanges_data();
    void setDatesRefusesBadRanges();
    void setDatesCloseBoxChangesNothing();

private:
    /// Ticks rows of the worker list with Space, from the first row down.
    void tickRows(TFormMultiday& dialog, const QList<bool>& ticks);
    // Counts Work rows that have the given state letter.
    qlonglong rowsWithState(const QString& state) { return f.count(u"State = '%1'"_s.arg(state)); }

    TWorkWindowFixture f;
    QDate today; ///< the server's: the past-date question asks the server's clock
};

void TestFormMultiday::initTestCase()
{
    f.start();
}

void TestFormMultiday::init()
{
    f.reset({u"Kowalski Jan"_s, u"Nowak Anna"_s, u"Zając Ewa"_s, u"Wiśniewski Piotr"_s});
    today = f.fx->my().Query(u"SELECT CURDATE()"_s).toDate();
    // Pins the program's clock to the server's date, so the dialog's today matches the server's
    // past-date check.
    TClock::setFixed(QDateTime(today, QTime(9, 0)));
}

void TestFormMultiday::cleanup()
{
    f.fx->db().connection().execute(u"DROP TRIGGER IF EXISTS WorkRefused"_s);
    // Unpins the clock so later tests see real time again.
    TClock::reset();
}

void TestFormMultiday::tickRows(TFormMultiday& dialog, const QList<bool>& ticks)
{
    QTableView* tv = dialog.FrameMultiSel()->tv();
    tv->setFocus();
    tv->setCurrentIndex(tv->model()->index(0, 2));
    for (bool tick : ticks)
        QTest::keyClick(tv, tick ? Qt::Key_Space : Qt::Key_Down);
}

void TestFormMultiday::shape()
{
    TFormMultiday dialog(f.dm());
    QCOMPARE(dialog.windowTitle(), u"Ustawianie statusu wielodniowego"_s);
    QStringList groups;
    // Only direct children, so any group box nested inside the frames is left out.
    for (const auto* g : dialog.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        groups.append(g->title());
    QCOMPARE(
        groups, (QStringList {u"Wybierz zakres dat"_s, u"Wybierz pracowników"_s, u"Wybierz status i potwierdź"_s}));
    // Three states, U preselected, D at index 2.
    QCOMPARE(dialog.cbStatus()->count(), 3);
    QCOMPARE(dialog.cbStatus()->itemText(2), u"D - Dniówka"_s);
    QCOMPARE(dialog.cbStatus()->currentText(), u"U - Urlop"_s);
    QCOMPARE(dialog.findChild<QPushButton*>(u"bInsert"_s)->text(), u"Wstaw status wielodniowy"_s);
}

void TestFormMultiday::threeWorkersFiveDaysByKeyboard()
{
    // Deactivating one of the four workers leaves three rows, which checks that only active
    // workers are listed.
    f.fx->db().connection().execute(u"UPDATE Worker SET Active = 0 WHERE LastName = 'Nowak'"_s);
    TScriptedDialogs dialogs;
    TFormMultiday dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            TFrameDateRangeSel* dates = dialog.FrameDate();
            QCOMPARE(dates->D1(), today);
            dates->setD2(today.addDays(5));
            dates->setD1(today.addDays(1)); // tomorrow: no question
            QCOMPARE(dialog.FrameMultiSel()->tv()->model()->rowCount(), 3); // active workers only
            tickRows(dialog, {true, true, true});
            dialog.cbStatus()->setFocus();
            QTest::keyClick(dialog.cbStatus(), Qt::Key_Down); // "C - Choroba"
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bInsert"_s), Qt::LeftButton);
        },
        ran);
    // Run reports true once rows were written, as pastFirstDayAsks checks against the written
    // count.
    QVERIFY(dialog.Run());
    QVERIFY(ran);
    QCOMPARE(dialogs.messages(), QStringList());
    // Three workers over five days, tomorrow through today+5, give 15 rows.
    QCOMPARE(rowsWithState(u"C"_s), 15);
    const QString order = f.fx->my()
                              .Query(u"SELECT GROUP_CONCAT(CONCAT(Date, '/', w.LastName) ORDER BY q.ID SEPARATOR ' ') "
                                     "FROM Work q JOIN Worker w ON w.ID = q.Worker_ID"_s)
                              .toString();
    const QString d1 = today.addDays(1).toString(u"yyyy-MM-dd"_s);
    // Rows come day by day, each day in list order; the inactive worker is missing, so the list's
    // third row follows its first.
    QCOMPARE(order.section(u' ', 0, 3),
        u"%1/Kowalski %1/Zając %1/Wiśniewski %2/Kowalski"_s.arg(d1, today.addDays(2).toString(u"yyyy-MM-dd"_s)));
    // From section 14 on is the 15th row: the last worker on the last day.
    QCOMPARE(order.section(u' ', 14), u"%1/Wiśniewski"_s.arg(today.addDays(5).toString(u"yyyy-MM-dd"_s)));
}

void TestFormMultiday::pastFirstDayAsks_data()
{
    QTest::addColumn<int>("offset"); // days from today
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("written");
    // Today and earlier days count as past and ask first; the answer decides. Tomorrow writes
    // without asking. Two ticked workers on one day give 2 rows.
    QTest::newRow("today, yes") << 0 << true << true << 2;
    QTest::newRow("today, no") << 0 << true << false << 0;
    QTest::newRow("last week, no") << -7 << true << false << 0;
    QTest::newRow("tomorrow") << 1 << false << true << 2;
}

void TestFormMultiday::pastFirstDayAsks()
{
    QFETCH(int, offset);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(int, written);
    const QDate day = today.addDays(offset);
    TScriptedDialogs dialogs;
    // Queued even for rows that never ask, where it stays unused.
    dialogs.answerNext(yes ? TModalResult::Yes : TModalResult::No);
    TFormMultiday dialog(f.dm());
    bool ran = false;
    bool stillOpen = false;
    RunInModalLoop(
        &dialog,
        [&] {
            dialog.FrameDate()->setD1(day);
            dialog.FrameDate()->setD2(day);
            // Ticks the second and fourth rows: Down skips a row, Space ticks one.
            tickRows(dialog, {false, true, false, true});
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bInsert"_s), Qt::LeftButton);
            // Read inside the loop: after a "no" the dialog stays open for another try, and after
            // writing it closes.
            stillOpen = dialog.isVisible();
        },
        ran);
    QCOMPARE(dialog.Run(), written > 0);
    QVERIFY(ran);
    QCOMPARE(stillOpen, written == 0);
    QCOMPARE(dialogs.messages().contains(u"Data początkowa znajduje się w przeszłości. Czy kontynuować?"_s), asked);
    QCOMPARE(f.count(), written);
}

void TestFormMultiday::noWorkerTicked()
{
    TScriptedDialogs dialogs;
    TFormMultiday dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            dialog.FrameDate()->setD2(today.addDays(5));
            dialog.FrameDate()->setD1(today.addDays(1));
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bInsert"_s), Qt::LeftButton);
            // With no worker ticked the dialog warns and stays open.
            QVERIFY(dialog.isVisible());
        },
        ran);
    QVERIFY(!dialog.Run());
    QVERIFY(ran);
    QCOMPARE(dialogs.messages(), QStringList {u"Proszę wybrać przynajmniej jednego pracownika."_s});
    QCOMPARE(f.count(), 0);
}

void TestFormMultiday::centredOnTheWorkWindow_data()
{
    QTest::addColumn<bool>("withParent");
    // With the register as parent or with none, the dialog must centre on the active work window
    // either way.
    QTest::newRow("made by the register") << true;
    QTest::newRow("made by the window registry") << false;
}

void TestFormMultiday::centredOnTheWorkWindow()
{
    // The work window off the screen's centre (the test screen is 800 × 600),
    // moved between two showings.
    QWidget work;
    work.resize(700, 500);
    work.move(0, 0);
    work.show();
    QVERIFY(QTest::qWaitForWindowExposed(&work));
    QFETCH(bool, withParent);
    work.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&work));
    // Made by the window registry it has no parent: it stands over the window it was asked from.
    TFormMultiday dialog(f.dm(), withParent ? &work : nullptr);
    // Two positions of the work window check that the dialog follows the window rather than a
    // place kept from the first showing.
    for (const QPoint& place : {QPoint(0, 0), QPoint(60, 40)}) {
        work.move(place);
        work.activateWindow(); // the clerk asks from the work window
        QVERIFY(QTest::qWaitForWindowActive(&work));
        dialog.move(5, 5); // where the user left it the time before
        QPoint centre;
        bool ran = false;
        RunInModalLoop(
            &dialog, [&] { centre = dialog.frameGeometry().center(); }, ran);
        QVERIFY(!dialog.Run());
        QVERIFY(ran);
        // Both sides use frame geometry, so title bars count on each.
        const QPoint offset = centre - work.frameGeometry().center();
        // A pixel or two off is the rounding of the contents' final size.
        QVERIFY2(
            qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3, qPrintable(u"%1, %2"_s.arg(offset.x()).arg(offset.y())));
    }
}

void TestFormMultiday::refusedStatementLeavesNothing()
{
    // The trigger refuses only today+4, which the range tomorrow..today+5 reaches after three days
    // of rows were written.
    f.fx->db().connection().execute(u"CREATE TRIGGER WorkRefused BEFORE INSERT ON Work FOR EACH ROW "
                                    "IF NEW.Date = '%1' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'odmowa'; "
                                    "END IF"_s.arg(today.addDays(4).toString(u"yyyy-MM-dd"_s)));
    TScriptedDialogs dialogs;
    TFormMultiday dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            dialog.FrameDate()->setD2(today.addDays(5));
            dialog.FrameDate()->setD1(today.addDays(1));
            tickRows(dialog, {true, true});
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bInsert"_s), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
        },
        ran);
    QVERIFY(!dialog.Run());
    QVERIFY(ran);
    // The server's message text is shown as it is, and nothing written stays.
    QCOMPARE(dialogs.messages(), QStringList {u"odmowa"_s});
    QCOMPARE(f.count(), 0);
}

void TestFormMultiday::setDatesProposesTheRegistersDays()
{
    // Two piece-work entries and one state entry; the dialog proposes the span from the first
    // entry's day to the last, the state entry included.
    f.fx->my().Exec(
        u"INSERT INTO Work (Date, Worker_ID, Operation_ID, Time, Quantity, Rate, DefTime, State, Value) VALUES "
        "('2026-03-02', :w, :o, '00:10:00', 4, 0.5, '00:01:30', 'P', 0), "
        "('2026-04-20', :w, :o, '00:10:00', 2, 0.5, '00:01:30', 'P', 0), "
        "('2026-04-21', :w, NULL, NULL, NULL, NULL, NULL, 'U', NULL)"_s,
        {{u"w"_s, f.workers.first()}, {u"o"_s, f.operation}});
    TScriptedDialogs dialogs;
    TFormSetDates dialog(f.dm());
    QCOMPARE(dialog.windowTitle(), u"Przeliczanie"_s);
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            QCOMPARE(dialog.dateOf(dialog.eFrom()), QDate(2026, 3, 2));
            QCOMPARE(dialog.dateOf(dialog.eTo()), QDate(2026, 4, 21));
            // Moving the start past the first entry leaves that entry out: its Value stays 0 while
            // the later one becomes 1.5.
            dialog.eFrom()->setDate(QDate(2026, 4, 1));
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
        },
        ran);
    // Run gives 1 after a confirmed recalculation; the other tests show 0 when it is refused or
    // closed.
    QCOMPARE(dialog.Run(), 1);
    QCOMPARE(f.fx->my().Query(u"SELECT GROUP_CONCAT(Value ORDER BY Date) FROM Work WHERE State = 'P'"_s).toString(),
        u"0,1.5"_s);
    // No message box was shown.
    QVERIFY(dialogs.isEmpty());
}

void TestFormMultiday::setDatesFirstRunIsEmpty()
{
    TFormSetDates dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            // With no Work rows there is nothing to propose, so both dates start empty.
            QVERIFY(!dialog.dateOf(dialog.eFrom()).isValid());
            QVERIFY(!dialog.dateOf(dialog.eTo()).isValid());
            dialog.eFrom()->setDate(QDate(2026, 1, 1));
            dialog.eTo()->setDate(QDate(2026, 12, 31));
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
        },
        ran);
    // Run still gives 0 here, although OK was pressed, because there are no rows to recalculate.
    QCOMPARE(dialog.Run(), 0);
    QVERIFY(ran);
}

void TestFormMultiday::setDatesRefusesBadRanges_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("end before start") << QDate(2026, 5, 2) << QDate(2026, 5, 1)
                                      << u"Data końcowa nie może być wcześniejsza niż początkowa."_s;
    QTest::newRow("no end") << QDate(2026, 5, 2) << QDate() << u"Proszę podać obie daty."_s;
}

void TestFormMultiday::setDatesRefusesBadRanges()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, message);
    TScriptedDialogs dialogs;
    TFormSetDates dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog,
        [&] {
            dialog.eFrom()->setDate(from);
            // A missing end is entered as the editor's minimum date, which the dialog reads as no
            // date.
            dialog.eTo()->setDate(to.isValid() ? to : dialog.eTo()->minimumDate());
            QTest::mouseClick(dialog.findChild<QPushButton*>(u"bOK"_s), Qt::LeftButton);
            // After its message the dialog refuses and stays open.
            QVERIFY(dialog.isVisible());
        },
        ran);
    QCOMPARE(dialog.Run(), 0);
    QCOMPARE(dialogs.messages(), QStringList {message});
}

void TestFormMultiday::setDatesCloseBoxChangesNothing()
{
    f.fx->my().Exec(
        u"INSERT INTO Work (Date, Worker_ID, Operation_ID, Time, Quantity, Rate, DefTime, State, Value) VALUES "
        "('2026-03-02', :w, :o, '00:10:00', 4, 0.5, '00:01:30', 'P', 0)"_s,
        {{u"w"_s, f.workers.first()}, {u"o"_s, f.operation}});
    TFormSetDates dialog(f.dm());
    bool ran = false;
    RunInModalLoop(
        &dialog, [&] { dialog.close(); }, ran);
    QCOMPARE(dialog.Run(), 0);
    // Closing with the window's close box recalculates nothing: Value stays 0.
    QCOMPARE(f.fx->my().Query(u"SELECT Value FROM Work"_s).toDouble(), 0.0);
}

QTEST_MAIN(TestFormMultiday)
#include "TestFormMultiday.moc"
