// Runs on the embedded database and again on the MariaDB server (@server).
// The work register driven as a clerk drives it, on the real embedded database.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "WorkWindowFixture.h"

#include "common/widgets/TFormStatesINI.h"
#include "database/TRights.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "work/widgets/TFormWork.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidgetAction>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The four row colours the register paints: coral for below the norm, then the illness, holiday
// and day-wage colours as colouring_data lists them. A sampled pixel that is none of these counts
// as unpainted.
const QList<QColor> kRowColours {
    QColor(255, 127, 80), QColor(255, 255, 0), QColor(188, 143, 143), QColor(216, 191, 216)};

} // namespace

// Each slot opens its own TFormWork over the fixture's data module. init resets the data, and
// cleanup destroys the window and undoes what a slot may leave behind, so slots do not lean on one
// another's order.
class TestFormWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shape();
    void menus();
    void firstOpeningShowsEveryColumn_data();
    void firstOpeningShowsEveryColumn();
    void runWarnsWithoutBaseData_data();
    void runWarnsWithoutBaseData();
    void clerkTypesAnEntry();
    void copyRecord();
    void colouring_data();
    void colouring();
    void focusedRowIsNeverColoured();
    void additionalFieldsFollowTheParam();
    void escapeCancelsThenCloses();
    void insertSavesTheOpenCellFirst();
    void editModeEndsWhenTheRowChanges();
    void anotherOperatorsChangeIsKept_data();
    void anotherOperatorsChangeIsKept();
    void activationShowsAnotherOperatorsChanges();
    void closingSavesTheOpenCell();
    void filterItem();
    void recalculation_data();
    void recalculation();
    void multidayRefreshesOnSuccess();
    void readOnlyOperatorChangesNothing();

private:
    // Builds and runs the window, waits until it is active, then gives the grid's view the focus
    // so key presses sent to the window land in the grid.
    void open();
    // Looks the column up by field name through the model, so tests name fields instead of column
    // numbers.
    QModelIndex cell(int row, const QString& field) const;
    /// The colour painted near the top left corner of a cell.
    QColor pixel(int row, const QString& field) const;
    // Finds a window action by its object name, such as bRecalc or bFilter.
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    TDataGrid* grid() const { return window->tvWork(); }
    // Key presses go to the window itself; open() has already focused the grid's view.
    void key(Qt::Key k) { PressKey(window.get(), k); }
    /// A piece-work entry of 4 in 20 minutes.
    void addEntry(const QDate& date)
    {
        // Written straight through the fixture's SQL connection, not through mtWork, so callers
        // must Refresh the dataset before the grid shows the row.
        f.fx->my().Exec(u"INSERT INTO Work (Date, Worker_ID, Operation_ID, Time, Quantity, State, CMod) VALUES "
                        "(:d, :w, :o, '00:20:00', 4, 'P', 'M')"_s,
            {{u"d"_s, date}, {u"w"_s, f.workers.first()}, {u"o"_s, f.operation}});
    }

    // Holds the database fixture and the data module the window is built on, shared by every slot
    // of the run.
    TWorkWindowFixture f;
    // Reset on every slot, so cleanup can destroy the window before it touches the dataset.
    std::unique_ptr<TFormWork> window;
};

// Starts the fixture once for the whole run; later slots only reset its data.
void TestFormWork::initTestCase()
{
    f.start();
}

// Restores the default data before each slot; runWarnsWithoutBaseData and
// readOnlyOperatorChangesNothing reset again with their own arguments.
void TestFormWork::init()
{
    f.reset();
}

void TestFormWork::cleanup()
{
    // The window goes first, so the steps below change data with no window attached.
    window.reset();
    // Drops any insert or edit a slot left open on the work dataset.
    f.dm().mtWork->Cancel();
    // Removes the parameter additionalFieldsFollowTheParam writes, so later slots start with the
    // extra columns inactive again.
    f.fx->db().connection().execute(u"DELETE FROM Param WHERE Symbol = 'EnE'"_s);
    // readOnlyOperatorChangesNothing applies rights that can leave datasets read-only; this clears
    // that for every dataset.
    for (TDataSet* ds : f.dm().DataSets())
        ds->setReadOnly(false);
    // Resets the shared TClock so no slot's time setting carries over.
    TClock::reset();
}

void TestFormWork::open()
{
    window = std::make_unique<TFormWork>(f.dm());
    window->Run();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    grid()->view()->setFocus();
}

// Opened for the first time on a screen wide enough, the register shows every
// column without scrolling; on a laptop it takes the screen's width.
void TestFormWork::firstOpeningShowsEveryColumn_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("allShown");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << false;
}
void TestFormWork::firstOpeningShowsEveryColumn()
{
    QFETCH(QRect, screen);
    QFETCH(bool, allShown);
    // Created but not yet run, so the form states set up below are in place when Run sizes the
    // window.
    window = std::make_unique<TFormWork>(f.dm());
    TFormStatesINI states;
    // A single screen of the row's size, a 30-pixel allowance at the top for the frame, and the
    // form registered under the name FormWork.
    states.SetScreenAreas({screen});
    states.SetFrameAllowance(QMargins(0, 30, 0, 0));
    states.AssignFormNames({u"FormWork"_s});
    QTemporaryDir dir;
    // The file lies in a fresh temporary directory and so does not exist; no saved geometry is
    // found and the form takes its first-opening size.
    states.Read(dir.filePath(u"brenviks.ini"_s));
    window->Run();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (allShown) {
        // QTRY because column widths settle after the window is exposed; a horizontal scroll
        // maximum of 0 means every column fits.
        QTRY_COMPARE(grid()->view()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(window->width() < screen.width());
    } else {
        // On the 1366-wide screen the form spans its full width.
        QCOMPARE(window->width(), screen.width());
    }
}

QModelIndex TestFormWork::cell(int row, const QString& field) const
{
    return grid()->model()->index(row, grid()->model()->columnOf(field));
}

QColor TestFormWork::pixel(int row, const QString& field) const
{
    // Grabs the viewport and samples 2 pixels inside the cell's top left corner, within its visual
    // rectangle.
    const QImage image = grid()->view()->viewport()->grab().toImage();
    const QRect r = grid()->view()->visualRect(cell(row, field));
    return image.pixelColor(r.left() + 2, r.top() + 2);
}

// Pins the default size, the visible columns and their order, their captions, three widths, the
// empty-grid text and which columns are inactive.
void TestFormWork::shape()
{
    open();
    QCOMPARE(window->windowTitle(), u"Praca akordowa"_s);
    QCOMPARE(window->size(), QSize(912, 453));
    QCOMPARE(grid()->visibleFieldNames(),
        (QStringList {u"ID"_s, u"Date"_s, u"Worker"_s, u"State"_s, u"Operation"_s, u"Time"_s, u"Quantity"_s, u"Rate"_s,
            u"DefTime"_s, u"ExpTime"_s, u"Productivity"_s, u"Value"_s, u"CMod"_s, u"Info"_s}));
    QStringList captions;
    for (const QString& field : grid()->visibleFieldNames())
        captions.append(grid()->model()->headerData(grid()->model()->columnOf(field), Qt::Horizontal).toString());
    QCOMPARE(captions,
        (QStringList {u"ID"_s, u"Data"_s, u"Pracownik"_s, u"Status"_s, u"Czynność"_s, u"Czas"_s, u"Ilość"_s,
            u"Stawka"_s, u"Norma"_s, u"Wg normy"_s, u"Wydajność [%]"_s, u"Koszt"_s, u"Tryb"_s, u"Komentarz"_s}));
    QCOMPARE(grid()->view()->columnWidth(grid()->model()->columnOf(u"ID"_s)), 48);
    QCOMPARE(grid()->view()->columnWidth(grid()->model()->columnOf(u"Time"_s)), 80);
    QCOMPARE(grid()->view()->columnWidth(grid()->model()->columnOf(u"CMod"_s)), 36);
    QCOMPARE(grid()->emptyText(), u"<Brak wpisów w tabeli pracy>"_s);
    // Inactive columns such as ID and Rate are the grey ones the cursor skips; Worker stays
    // editable.
    QVERIFY(grid()->model()->isColumnInactive(u"ID"_s));
    QVERIFY(grid()->model()->isColumnInactive(u"Rate"_s));
    QVERIFY(!grid()->model()->isColumnInactive(u"Worker"_s));
    // Append must be among the navigator buttons for the clerk to add entries.
    QVERIFY(grid()->navigatorButtons().testFlag(TNavButton::Append));
}

void TestFormWork::menus()
{
    open();
    const auto* bar = window->findChild<QMenuBar*>(u"mmWork"_s);
    QStringList found;
    for (QAction* top : bar->actions()) {
        // Flattens the bar into one string per entry: top menus in brackets, separators as -- plus
        // their text, and each action as text, shortcut, status tip and check state, with &
        // mnemonics removed.
        found.append(u"[%1]"_s.arg(top->text().remove(u'&')));
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator()) {
                found.append(u"--%1"_s.arg(a->text()));
                continue;
            }
            found.append(u"%1|%2|%3|%4"_s.arg(a->text().remove(u'&'), a->shortcut().toString(), a->statusTip(),
                a->isCheckable() ? (a->isChecked() ? u"on"_s : u"off"_s) : QString()));
        }
    }
    // The empty parts after Dodatki show it is neither bound to a key nor checkable; the filter
    // item is off because no filter is set here.
    QCOMPARE(found,
        (QStringList {u"[Eksport]"_s, u"Plik MS Excel (XLS)|Ctrl+1|Plik MS Excel (XLS)|"_s,
            u"Plik tekstowy (TXT)|Ctrl+2|Plik tekstowy (TXT)|"_s, u"[Operacje]"_s,
            u"Kopiuj rekord|Ctrl+Shift+C|Kopiuj rekord|"_s,
            u"Ustaw status wielodniowy|Ctrl+Shift+M|Ustaw status wielodniowy|"_s,
            u"Przelicz koszty prac||Przelicz koszty prac|"_s, u"[Opcje]"_s,
            u"Koloruj wpisy poniżej normy||Koloruj wpisy poniżej normy|on"_s,
            u"Koloruj wpisy (C)horoba||Koloruj wpisy (C)horoba|on"_s,
            u"Koloruj wpisy (U)rlop||Koloruj wpisy (U)rlop|on"_s, u"--"_s, u"Dodatki|||"_s,
            u"Filtr: ||Filtr: |off"_s}));
    // The caption is a label of its own: a section's text is not drawn by every style.
    auto* extras = window->findChild<QWidgetAction*>(u"sExtras"_s);
    QVERIFY(extras);
    // The caption is disabled, so it cannot be triggered like a menu item.
    QVERIFY(!extras->isEnabled());
    auto* caption = qobject_cast<QLabel*>(extras->defaultWidget());
    QVERIFY(caption);
    QCOMPARE(caption->text(), u"Dodatki"_s);
}

void TestFormWork::runWarnsWithoutBaseData_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("product");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("both") << QStringList() << false
                          << QStringList {u"Brak zdefiniowanych pracowników w programie."_s,
                                 u"Brak zdefiniowanych produktów w programie."_s};
    QTest::newRow("no product") << QStringList {u"Kowalski Jan"_s} << false
                                << QStringList {u"Brak zdefiniowanych produktów w programie."_s};
    QTest::newRow("all there") << QStringList {u"Kowalski Jan"_s} << true << QStringList();
}

// Each row resets the fixture with the given worker names and whether a product exists, then
// checks the warnings raised when the window runs.
void TestFormWork::runWarnsWithoutBaseData()
{
    QFETCH(QStringList, names);
    QFETCH(bool, product);
    QFETCH(QStringList, warnings);
    f.reset(names, product);
    // Set up before open() so the warnings Run raises are recorded by it.
    TScriptedDialogs dialogs;
    open();
    QCOMPARE(dialogs.messages(), warnings);
    for (const TDialogRecord& r : dialogs.all()) {
        QCOMPARE(r.kind, DialogKind::Warning);
        QCOMPARE(r.footer, u"Nie ma możliwości dodania nowych wpisów."_s);
    }
    // The warnings do not stop the window from opening.
    QVERIFY(window->isVisible());
}

void TestFormWork::clerkTypesAnEntry()
{
    TScriptedDialogs dialogs;
    open();
    key(Qt::Key_Insert); // append: the new row's first cell, the date, has the focus
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Insert);
    QCOMPARE(grid()->currentField(), u"Date"_s);
    key(Qt::Key_Tab);
    QCOMPARE(grid()->currentField(), u"Worker"_s);
    TypeText(window.get(), u"Kowalski Jan"_s);
    // Typing puts the window into edit mode, which the title marks with ###.
    QVERIFY(window->EditMode());
    QCOMPARE(window->windowTitle(), u"Praca akordowa ###"_s);
    key(Qt::Key_Tab);
    QCOMPARE(grid()->currentField(), u"Operation"_s); // the grey State column is skipped
    TypeText(window.get(), u"ST: Szlifowanie"_s);
    key(Qt::Key_Tab);
    QCOMPARE(grid()->currentField(), u"Time"_s);
    // Six digits, hours, minutes and seconds, stored as 00:20:00.
    TypeText(window.get(), u"002000"_s);
    key(Qt::Key_Tab);
    TypeText(window.get(), u"10"_s);
    key(Qt::Key_Tab); // on to the comment
    TypeText(window.get(), u"pierwszy"_s);
    key(Qt::Key_Tab); // the last cell: the cursor stays
    // Insert from a filled row posts it and appends another, hence two records, one of them still
    // unsaved.
    key(Qt::Key_Insert); // the next entry: this one is posted first
    QCOMPARE(f.dm().mtWork->RecordCount(), 2);
    // Cancelling the empty second row leaves only the posted entry, as the database count of 1
    // confirms.
    grid()->cancelRow();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    QCOMPARE(f.count(), 1);
    // The record rules fill the derived fields: the cost 7.5 is Quantity 10 times Rate 0.5, and
    // the expected time 00:15:00 is 10 times the norm of 00:01:30.
    QCOMPARE(
        f.fx->my()
            .Query(u"SELECT CONCAT_WS('|', Date, Worker_ID = %d, Operation_ID = %d, Time, Quantity, Rate, DefTime, "
                   "ExpTime, Productivity, Value, State, CMod, Info) FROM Work"_s,
                f.workers.first(), f.operation)
            .toString(),
        u"2026-05-15|1|1|00:20:00|10|0.5|00:01:30|00:15:00|133|7.5|P|M|pierwszy"_s);
    // Footer sums are recomputed after the post, hence QTRY; amounts use the decimal comma, as in
    // 7,50.
    QTRY_COMPARE(grid()->footerText(u"ID"_s), u"1"_s);
    QTRY_COMPARE(grid()->footerText(u"Value"_s), u"7,50"_s);
    QCOMPARE(grid()->footerText(u"Time"_s), u"00:20:00"_s);
    QCOMPARE(grid()->footerText(u"Quantity"_s), u"10"_s);
    QCOMPARE(cell(0, u"Rate"_s).data().toString(), u"0,50"_s);
    QCOMPARE(cell(0, u"Productivity"_s).data().toString(), u"133"_s);
}

void TestFormWork::copyRecord()
{
    f.fx->my().Exec(u"INSERT INTO Work (Date, Worker_ID, Operation_ID, Time, Quantity, State, CMod, Info) VALUES "
                    "('2026-05-10', :w, :o, '00:20:00', 10, 'P', 'M', 'kopia')"_s,
        {{u"w"_s, f.workers.first()}, {u"o"_s, f.operation}});
    // The row was inserted behind the dataset's back, so it is refreshed before the window opens.
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    grid()->view()->setCurrentIndex(cell(0, u"Worker"_s));
    // Ctrl+Shift+C is the Kopiuj rekord shortcut; it opens an insert prefilled from the current
    // row.
    QTest::keyClick(grid()->view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    TDataSet& work = *f.dm().mtWork;
    QCOMPARE(work.State(), TDataSetState::Insert);
    QCOMPARE(work.Value(u"Date"_s).toDate(), QDate(2026, 5, 10));
    QCOMPARE(work.Value(u"Info"_s).toString(), u"kopia"_s);
    // The ID is left empty so the database assigns a new one on post.
    QVERIFY(work.Value(u"ID"_s).isNull());
    QVERIFY(grid()->postRow());
    // Two matching rows: the original and its copy.
    QCOMPARE(f.count(u"Info = 'kopia' AND Quantity = 10 AND Date = '2026-05-10'"_s), 2);
    QCOMPARE(f.count(u"Value = 7.5"_s), 1); // the copy went through the record rules
    QVERIFY(dialogs.isEmpty());
}

// The rows pin the precedence of colours: coral needs a productivity under 100, the holiday colour
// beats coral at 50, and state D follows the holiday switch but not the illness switch.
void TestFormWork::colouring_data()
{
    QTest::addColumn<QVariant>("productivity");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("switchedOff");
    QTest::addColumn<QColor>("colour");
    const QColor none;
    const QColor coral(255, 127, 80);
    QTest::newRow("99 is below the norm") << QVariant(99) << u"P"_s << QString() << coral;
    QTest::newRow("0 is below the norm") << QVariant(0) << u"P"_s << QString() << coral;
    QTest::newRow("100 is not") << QVariant(100) << u"P"_s << QString() << none;
    QTest::newRow("empty productivity") << QVariant() << u"P"_s << QString() << none;
    QTest::newRow("below the norm, switched off") << QVariant(50) << u"P"_s << u"bColorizeSlow"_s << none;
    QTest::newRow("holiday wins over coral") << QVariant(50) << u"U"_s << QString() << QColor(188, 143, 143);
    QTest::newRow("holiday switched off: coral") << QVariant(50) << u"U"_s << u"bColorHolidays"_s << coral;
    QTest::newRow("illness") << QVariant() << u"C"_s << QString() << QColor(255, 255, 0);
    QTest::newRow("illness switched off") << QVariant() << u"C"_s << u"bColorIllness"_s << none;
    QTest::newRow("day wage") << QVariant() << u"D"_s << QString() << QColor(216, 191, 216);
    QTest::newRow("day wage follows (U)rlop") << QVariant() << u"D"_s << u"bColorHolidays"_s << none;
    QTest::newRow("day wage ignores (C)horoba") << QVariant() << u"D"_s << u"bColorIllness"_s << QColor(216, 191, 216);
}

void TestFormWork::colouring()
{
    QFETCH(QVariant, productivity);
    QFETCH(QString, state);
    QFETCH(QString, switchedOff);
    QFETCH(QColor, colour);
    // Row 0 is the case under test; row 1 is an ordinary entry at 100, uncoloured, which takes the
    // focus so row 0 is painted unfocused.
    f.fx->my().Exec(u"INSERT INTO Work (Date, Worker_ID, State, Productivity) VALUES ('2026-05-10', :w, :s, :p), "
                    "('2026-05-11', :w, 'P', 100)"_s,
        {{u"w"_s, f.workers.first()}, {u"s"_s, state}, {u"p"_s, productivity}});
    f.dm().mtWork->Refresh();
    open();
    // Triggering a checked option switches that colouring off, as the next check confirms.
    if (!switchedOff.isEmpty()) {
        action(switchedOff.toLatin1().constData())->trigger();
        QVERIFY(!action(switchedOff.toLatin1().constData())->isChecked());
    }
    grid()->view()->setCurrentIndex(cell(1, u"Info"_s));
    // rowColor reports the colour the grid chose; the pixel check below confirms it is actually
    // painted.
    QCOMPARE(grid()->rowColor(0), colour);
    const QColor painted = pixel(0, u"Info"_s);
    // With no colour expected, any pixel outside kRowColours passes, since the plain background
    // depends on the style.
    if (colour.isValid())
        QCOMPARE(painted, colour);
    else
        QVERIFY(!kRowColours.contains(painted));
}

void TestFormWork::focusedRowIsNeverColoured()
{
    f.fx->addWork(QDate(2026, 5, 10), f.workers.first(), u"C"_s);
    f.dm().mtWork->Refresh();
    open();
    // The focused row still reports the illness yellow from rowColor, yet neither of its sampled
    // cells shows any row colour.
    grid()->view()->setCurrentIndex(cell(0, u"Info"_s));
    QCOMPARE(grid()->rowColor(0), QColor(255, 255, 0));
    QVERIFY(!kRowColours.contains(pixel(0, u"Info"_s)));
    QVERIFY(!kRowColours.contains(pixel(0, u"Date"_s)));
}

void TestFormWork::additionalFieldsFollowTheParam()
{
    open();
    const QStringList six {u"State"_s, u"DefTime"_s, u"ExpTime"_s, u"Productivity"_s, u"Value"_s, u"CMod"_s};
    for (const QString& field : six)
        QVERIFY2(grid()->model()->isColumnInactive(field), qPrintable(field));
    // Turns the extra columns on through the EnE parameter, written straight to the table.
    f.fx->my().Exec(u"INSERT INTO Param (Symbol, Str) VALUES ('EnE', 'T')"_s);
    // The window rereads the parameter when activated again, so focus moves to another window
    // first and Run brings the register back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window->Run(); // activated again
    // QTRY because the columns change once the activation is handled.
    QTRY_VERIFY(!grid()->model()->isColumnInactive(u"Productivity"_s));
    for (const QString& field : six)
        QVERIFY2(!grid()->model()->isColumnInactive(field), qPrintable(field));
}

void TestFormWork::escapeCancelsThenCloses()
{
    f.fx->addWork(QDate(2026, 5, 10), f.workers.first(), u"U"_s);
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    grid()->view()->setCurrentIndex(cell(0, u"Info"_s));
    TypeText(window.get(), u"zmiana"_s);
    QVERIFY(window->EditMode());
    // The first Escape abandons the typed change and leaves edit mode without closing the window.
    key(Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QVERIFY(!window->EditMode());
    QCOMPARE(window->windowTitle(), u"Praca akordowa"_s);
    QTRY_COMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    // Only the second Escape closes it; the stored Info is still empty afterwards.
    key(Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(f.count(u"Info IS NULL"_s), 1);
    QVERIFY(dialogs.isEmpty());
}

void TestFormWork::insertSavesTheOpenCellFirst()
{
    addEntry(QDate(2026, 5, 10));
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    grid()->view()->setCurrentIndex(cell(0, u"Quantity"_s));
    key(Qt::Key_F2);
    // F2 opens an editor on the quantity cell; clearing it first makes the typed 6 replace the 4
    // instead of adding to it.
    auto* edit = qobject_cast<QLineEdit*>(grid()->view()->openEditor());
    QVERIFY(edit);
    edit->clear();
    TypeText(window.get(), u"6"_s);
    key(Qt::Key_Insert); // a new entry: the open cell's 6 goes with the row left
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.isEmpty() ? QString() : dialogs.last().message));
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Insert);
    // The 6 is already in the database while the new row is still being inserted.
    QCOMPARE(f.count(u"Quantity = 6"_s), 1);
    // The untouched new entry goes away when left, without a word.
    key(Qt::Key_Up);
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    QCOMPARE(f.count(), 1);
    QVERIFY(dialogs.isEmpty());
}

// Another operator changes or deletes the entry while the clerk types into
// the row read before: leaving the row tells the clerk, the grid shows the entry as it
// now is (or no more), and the value typed again over the fresh row is saved.
void TestFormWork::anotherOperatorsChangeIsKept_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("changed") << false;
    QTest::newRow("deleted") << true;
}

void TestFormWork::anotherOperatorsChangeIsKept()
{
    QFETCH(bool, deleted);
    addEntry(QDate(2026, 5, 10));
    addEntry(QDate(2026, 5, 11));
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    // The ID comes from the row loaded before the other operator's change, so the grid holds a
    // stale copy of it.
    const qlonglong id = f.dm().mtWork->ValueAt(0, u"ID"_s).toLongLong();
    // This change goes straight to the database, not through mtWork, acting as the other operator.
    f.fx->my().Exec(deleted ? u"DELETE FROM Work WHERE ID = :id"_s : u"UPDATE Work SET Quantity = 33 WHERE ID = :id"_s,
        {{u"id"_s, id}});
    grid()->view()->setCurrentIndex(cell(0, u"Quantity"_s));
    key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(grid()->view()->openEditor());
    QVERIFY(edit);
    edit->clear();
    TypeText(window.get(), u"6"_s);
    key(Qt::Key_Return);
    // Leaving the row posts it; the post finds the entry changed or gone and reports one error
    // instead of saving.
    key(Qt::Key_Down); // to the next entry: the row is saved
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message,
        deleted ? u"Wpis został w międzyczasie usunięty przez innego operatora. Zmiany nie zostały zapisane."_s
                : u"Wpis został w międzyczasie zmieniony przez innego operatora. Zmiany nie zostały zapisane."_s);
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    if (deleted) {
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(f.count(), 1);
        return;
    }
    // The error's footer carries the value the clerk typed, so it can be entered again.
    QVERIFY2(dialogs.last().footer.contains(u"6"_s), qPrintable(dialogs.last().footer));
    // After the error the grid shows the other operator's 33, not the clerk's 6.
    QCOMPARE(grid()->model()->data(cell(0, u"Quantity"_s)).toString(), u"33"_s);
    QCOMPARE(f.count(u"Quantity = 33"_s), 1);
    // Typed again over the entry as it now is, the value is saved.
    grid()->view()->setCurrentIndex(cell(0, u"Quantity"_s));
    key(Qt::Key_F2);
    edit = qobject_cast<QLineEdit*>(grid()->view()->openEditor());
    QVERIFY(edit);
    edit->clear();
    TypeText(window.get(), u"6"_s);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    // No second error: the row now matches the database, so the post goes through.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(f.count(u"Quantity = 6"_s), 1);
}

// Back from another window, the register shows what another operator changed
// in the rows in view, and the footer sums follow.
void TestFormWork::activationShowsAnotherOperatorsChanges()
{
    addEntry(QDate(2026, 5, 10));
    addEntry(QDate(2026, 5, 11));
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    // Two entries of 4 each sum to 8.
    QTRY_COMPARE(grid()->footerText(u"Quantity"_s), u"8"_s);
    QWidget elsewhere;
    elsewhere.setWindowTitle(u"Inne okno"_s);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Changed while another window is active, so only the activation can bring it into view.
    const qlonglong id = f.dm().mtWork->ValueAt(0, u"ID"_s).toLongLong();
    f.fx->my().Exec(u"UPDATE Work SET Quantity = 33 WHERE ID = :id"_s, {{u"id"_s, id}});
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_COMPARE(grid()->model()->data(cell(0, u"Quantity"_s)).toString(), u"33"_s);
    // 33 plus the untouched 4 gives 37.
    QTRY_COMPARE(grid()->footerText(u"Quantity"_s), u"37"_s);
    QVERIFY(dialogs.isEmpty());
}

void TestFormWork::editModeEndsWhenTheRowChanges()
{
    addEntry(QDate(2026, 5, 10));
    addEntry(QDate(2026, 5, 11));
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    grid()->view()->setCurrentIndex(cell(0, u"Info"_s));
    TypeText(window.get(), u"uwaga"_s);
    QVERIFY(window->EditMode());
    // Moving down posts the row and ends edit mode, so the title loses its ### mark.
    key(Qt::Key_Down);
    QCOMPARE(grid()->view()->currentIndex().row(), 1);
    QVERIFY(!window->EditMode());
    QCOMPARE(window->windowTitle(), u"Praca akordowa"_s);
    QCOMPARE(f.count(u"Info = 'uwaga'"_s), 1);
    key(Qt::Key_Escape); // one Escape closes now
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(dialogs.isEmpty());
}

void TestFormWork::closingSavesTheOpenCell()
{
    addEntry(QDate(2026, 5, 10));
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    grid()->view()->setCurrentIndex(cell(0, u"Info"_s));
    TypeText(window.get(), u"na koniec"_s);
    // Closing while a cell is still being typed into posts it rather than dropping it.
    window->close();
    QVERIFY(!window->isVisible());
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    QCOMPARE(f.count(u"Info = 'na koniec'"_s), 1);
    QVERIFY(dialogs.isEmpty());
}

void TestFormWork::filterItem()
{
    f.fx->addWork(QDate(2026, 1, 10), f.workers.first(), u"U"_s);
    f.fx->addWork(QDate(2026, 5, 10), f.workers.first(), u"U"_s);
    // FiltM sets the filter span; FilterWorkIfSet applies it to mtWork before the window opens, so
    // only the later of the two entries passes.
    f.fx->my().SetParamF(u"FiltM"_s, 2);
    QVERIFY(f.dm().FilterWorkIfSet());
    open();
    QAction* filter = action("bFilter");
    // The action's text shows the current condition after the Filtr: prefix.
    QCOMPARE(filter->text().remove(u'&'), u"Filtr: Date > \"2026-03-15\""_s);
    QVERIFY(filter->isChecked());
    QCOMPARE(f.dm().mtWork->RecordCount(), 1);
    // Unchecking switches filtering off but keeps the condition, so it can be switched on again.
    filter->trigger();
    QVERIFY(!f.dm().mtWork->Filtered());
    QCOMPARE(f.dm().mtWork->RecordCount(), 2);
    QCOMPARE(f.dm().mtWork->Filter(), u"Date > \"2026-03-15\""_s);
    // Clears the condition, which cleanup does not undo.
    f.dm().mtWork->setFilter(QString());
}

void TestFormWork::recalculation_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << 0 << u"Przeliczono 0 wpisów."_s;
    QTest::newRow("one") << 1 << u"Przeliczono 1 wpis."_s;
    QTest::newRow("five") << 5 << u"Przeliczono 5 wpisów."_s;
}

void TestFormWork::recalculation()
{
    QFETCH(int, n);
    QFETCH(QString, message);
    open();
    int refreshed = 0;
    // Counts the dataset's resets to tell whether the register reloaded.
    connect(f.dm().mtWork.get(), &TDataSet::rowsReset, window.get(), [&refreshed] { ++refreshed; });
    // Replaced by a lambda returning n, the number of recalculated entries the message reports; 0
    // plays the cancelled case.
    window->RunSetDates = [n] { return n; };
    TScriptedDialogs dialogs;
    action("bRecalc")->trigger();
    // The noun's form follows the count: 1 takes the singular, 0 and 5 the other form.
    QCOMPARE(dialogs.messages(), QStringList {message});
    QCOMPARE(dialogs.last().kind, DialogKind::Information);
    // A reload happens exactly when something was recalculated.
    QCOMPARE(refreshed > 0, n > 0);
}

void TestFormWork::multidayRefreshesOnSuccess()
{
    open();
    // The hook adds an entry and reports success; the register must then reload, which is how the
    // new entry reaches mtWork.
    window->RunMultiday = [this] {
        f.fx->addWork(QDate(2026, 5, 20), f.workers.first(), u"U"_s);
        return true;
    };
    // Ctrl+Shift+M is the Ustaw status wielodniowy shortcut.
    QTest::keyClick(grid()->view(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.dm().mtWork->RecordCount(), 1);
}

void TestFormWork::readOnlyOperatorChangesNothing()
{
    // The third argument gives the operator the R rights, which TRights::Apply then sets on the
    // data module's datasets.
    f.reset({u"Kowalski Jan"_s}, true, u"R"_s);
    TRights::Apply(f.dm().LoggedUser, f.dm().DataSets());
    f.fx->addWork(QDate(2026, 5, 10), f.workers.first(), u"U"_s);
    f.dm().mtWork->Refresh();
    TScriptedDialogs dialogs;
    open();
    // All four editing actions are disabled.
    for (const char* name : {"bCopyRecord", "bMultiday", "bRecalc", "bAppend"})
        QVERIFY2(!action(name)->isEnabled(), name);
    bool dialogRan = false;
    // Both hooks only record whether a dialog would have run; none may.
    window->RunMultiday = [&dialogRan] { return dialogRan = true; };
    window->RunSetDates = [&dialogRan] {
        dialogRan = true;
        return 1;
    };
    grid()->view()->setCurrentIndex(cell(0, u"Info"_s));
    // Copy, multiday, Insert and typing are each tried from the keyboard; none may change data.
    QTest::keyClick(grid()->view(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(grid()->view(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Insert);
    TypeText(window.get(), u"x"_s);
    key(Qt::Key_Tab);
    window->bRecalcClick(); // even called directly, the central check refuses
    window->bMultidayClick();
    QVERIFY(!dialogRan);
    // The single entry is still the only row, and its Info is still empty.
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
    QCOMPARE(f.count(), 1);
    QCOMPARE(f.count(u"Info IS NULL"_s), 1);
    QVERIFY(dialogs.messages().contains(u"Brak uprawnień do zmiany danych."_s));
    // Insert is not even offered: no row appears, so the dataset has nothing to refuse.
    QVERIFY(!dialogs.messages().contains(u"Tabela jest tylko do odczytu."_s));
}

// Creates the application the widgets need and runs every private slot in declaration order.
QTEST_MAIN(TestFormWork)
#include "TestFormWork.moc"
