// Runs on the embedded database and again on the MariaDB server (@server).
// The grid on a real Work table: typing into cells, refused values, Tab, new
// rows, footer sums, column filters, the empty text and inactive columns.
#include "../GridFixtures.h"
#include "GridWays.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/Errors.h"
#include "common/TClock.h"
#include "common/widgets/TTypedDateEdit.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TColumnFilterMenu.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridFooterBar.h"
#include "grid/widgets/TGridView.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace GridFixtures;
using TColumnWidths = QMap<QString, int>; // column widths in pixels by field

// Drives a real grid over the Work table with key clicks and mouse clicks, and checks the data
// set's state and the database rows. init empties the tables and re-adds the workers before each
// test; each test then builds its own rows, data set and grid through open().
class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lettersNeverReachNumberCells();
    void refusedTypedValueKeepsEditorAndRow_data();
    void refusedTypedValueKeepsEditorAndRow();
    void tabWrapsToNextRowAndPosts();
    void tabAtTheEndOfANewRowSavesItAndStartsTheNext();
    void refusedPostKeepsTheRow_data();
    void refusedPostKeepsTheRow();
    void newRowFocusesFirstEditableCell();
    void escapeCancelsNewRow();
    void footerSums();
    void footerTextsTakeTheRoomTheyNeed_data();
    void footerTextsTakeTheRoomTheyNeed();
    void dateColumnFilter_data();
    void dateColumnFilter();
    void valueColumnFilter();
    void emptyTextIsPainted();
    void inactiveColumnIsSkippedAndNotEditable();
    void deleteAsksFirst();
    void incrementalSearch();
    void visibleFieldsInDisplayOrder();
    void rowColourSparesTheCurrentRow();
    void navigatorButtonsAndHints();
    void ctrlEndGoesToTheLastRowOfTheWholeSet();
    void editorsByFieldKind();
    void typedValueIsSavedByEveryWay_data();
    void typedValueIsSavedByEveryWay();
    void refusedTypedValueStopsEveryWay_data();
    void refusedTypedValueStopsEveryWay();
    void cancelDropsTheTypedValue_data();
    void cancelDropsTheTypedValue();
    void untouchedNewRowIsDroppedWhenLeft();
    void readOnlyDeleteRefusesBeforeAsking();
    void decimalEditorShowsAComma_data();
    void decimalEditorShowsAComma();
    void wholeNumberEditorKeepsToTheColumn_data();
    void wholeNumberEditorKeepsToTheColumn();

private:
    // Adds `rows` Work rows, opens the work set on them and shows a 900×400 grid. It waits until
    // the window is exposed and active, because key clicks go to the focus widget and would
    // otherwise be lost.
    void open(int rows);
    // Maps a field name to its model column; row is the grid row, which is also the data set's
    // RecNo in these tests.
    QModelIndex cell(int row, const QString& field) const;
    // Focus arrives asynchronously, so this waits until the view really has it before any key is
    // sent.
    void focusCell(int row, const QString& field);
    /// Types into whatever has the focus (the first key opens the editor).
    void type(const QString& text);
    // Sends one key to the focus widget (the open editor if there is one), or to the view when
    // nothing has focus.
    void key(Qt::Key key);
    // The widget placed on the current cell; null whenever no editor is open there.
    QWidget* editor() const;
    /// Does one of the ways a clerk leaves or saves the row being edited.
    void leaveBy(const QString& way);
    // Reads the column straight from the database, bypassing the data set and the grid.
    qlonglong dbValue(const QString& column, int id) const;

    // Destroyed in cleanup in reverse order, grid first, since the grid was handed a raw pointer
    // to the data set.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<TDataGrid> grid;
};

void TestDataGrid::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestDataGrid::init()
{
    // Each test starts with the workers only; its Work rows come from open().
    db->emptyTables();
    addWorkers(db->connection());
}

void TestDataGrid::cleanup()
{
    // The grid goes before the data set it points at.
    grid.reset();
    ds.reset();
    // Some tests fix the clock; resetting here keeps that from leaking into the next test.
    TClock::reset();
}

void TestDataGrid::open(int rows)
{
    addWork(db->connection(), rows);
    ds = workSet(db->connection());
    ds->Open();
    grid = std::make_unique<TDataGrid>();
    grid->setDataSet(ds.get());
    grid->resize(900, 400);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(grid.get()));
}

QModelIndex TestDataGrid::cell(int row, const QString& field) const
{
    return grid->model()->index(row, grid->model()->columnOf(field));
}

void TestDataGrid::focusCell(int row, const QString& field)
{
    grid->view()->setCurrentIndex(cell(row, field));
    grid->view()->setFocus();
    QTRY_VERIFY(grid->view()->hasFocus());
}

void TestDataGrid::type(const QString& text)
{
    // Each character is sent on its own to whatever has focus at that moment: the first goes to
    // the view and opens the editor, and the rest go to that editor. Only Latin-1 characters can
    // be typed this way, because each is sent as its toLatin1 value.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : grid->view(), c.toLatin1());
    }
}

void TestDataGrid::key(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : grid->view(), key);
}

QWidget* TestDataGrid::editor() const
{
    return grid->view()->indexWidget(grid->view()->currentIndex());
}

void TestDataGrid::lettersNeverReachNumberCells()
{
    // The letters in "x4a2" are dropped and "42" remains. The letter in "1a,5" is dropped too, and
    // the comma is taken as the decimal separator, giving 1.5.
    open(3);
    TScriptedDialogs dialogs;
    focusCell(0, u"Quantity"_s);
    type(u"x4a2"_s); // the first key opens the editor and is refused there too
    auto* edit = qobject_cast<QLineEdit*>(editor());
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), u"integerEditor"_s);
    QCOMPARE(edit->text(), u"42"_s);
    // Tab commits the editor's text into the row.
    key(Qt::Key_Tab);
    QCOMPARE(ds->Value(u"Quantity"_s).toLongLong(), 42LL);

    focusCell(0, u"Value"_s);
    type(u"1a,5"_s);
    QCOMPARE(qobject_cast<QLineEdit*>(editor())->text(), u"1,5"_s);
    key(Qt::Key_Return);
    QCOMPARE(ds->Value(u"Value"_s).toDouble(), 1.5);
    // Dropped letters raise no message; they simply never appear.
    QVERIFY(dialogs.isEmpty());
}

// One refused value per editor kind: an hour or minute outside the time mask's range, a text
// longer than Info accepts, and a name missing from the lookup list.
void TestDataGrid::refusedTypedValueKeepsEditorAndRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("editorName");
    QTest::newRow("hour 25") << u"Time"_s << u"253000"_s << u"timeEditor"_s;
    QTest::newRow("minute 61") << u"Time"_s << u"016100"_s << u"timeEditor"_s;
    QTest::newRow("text too long") << u"Info"_s << u"abcdefghijklm"_s << u"textEditor"_s;
    QTest::newRow("worker not in the list") << u"Worker"_s << u"Nikt"_s << u"lookupEditor"_s;
}

void TestDataGrid::refusedTypedValueKeepsEditorAndRow()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, editorName);
    open(3);
    TScriptedDialogs dialogs;
    // A value the user gave before in the same row.
    QVERIFY(grid->model()->setData(cell(1, u"Quantity"_s), 77LL));
    focusCell(1, field);
    // Each editor is prepared so the typed text replaces what is there. The lookup's text is
    // selected, the time mask's cursor is put at its start so digits overwrite from the first
    // position, and the plain text is cleared.
    if (field == u"Worker"_s) {
        key(Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(editor());
        QVERIFY(combo);
        combo->lineEdit()->selectAll();
    } else if (field == u"Time"_s) {
        key(Qt::Key_F2);
        qobject_cast<QLineEdit*>(editor())->home(false);
    } else {
        key(Qt::Key_F2);
        qobject_cast<QLineEdit*>(editor())->clear();
    }
    QCOMPARE(editor()->objectName(), editorName);
    type(typed);
    key(Qt::Key_Tab);

    // Exactly one error dialog. The row stays in Edit with 77 still in the data set, while the
    // database still holds the fixture's 2 for ID 2.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY(!dialogs.last().message.isEmpty());
    // Still editing this cell of this row, with the other value kept and nothing saved.
    QVERIFY(editor());
    QCOMPARE(grid->view()->currentIndex(), cell(1, field));
    QCOMPARE(ds->State(), TDataSetState::Edit);
    QCOMPARE(ds->Value(u"Quantity"_s).toLongLong(), 77LL);
    QCOMPARE(db->my().Query(u"SELECT Quantity FROM Work WHERE ID = 2"_s).toLongLong(), 2LL);

    // Escape gives up: the editor closes and the row is back as saved.
    key(Qt::Key_Escape);
    QTRY_VERIFY(!editor());
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(cell(1, u"Quantity"_s).data(Qt::EditRole).toLongLong(), 2LL);
    // Cancelling raises no second dialog.
    QCOMPARE(dialogs.count(), 1);
}

// Info is the last column, so Tab wraps. In browse mode the first focusable cell of row 1 is ID,
// and leaving row 0 posts it, so the database holds "zz".
void TestDataGrid::tabWrapsToNextRowAndPosts()
{
    open(3);
    TScriptedDialogs dialogs;
    focusCell(0, u"Info"_s);
    type(u"zz"_s);
    key(Qt::Key_Tab); // past the last column: the first focusable cell of the next row
    QCOMPARE(grid->view()->currentIndex().row(), 1);
    QCOMPARE(grid->currentField(), u"ID"_s);
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = 1"_s).toString(), u"zz"_s);
    // Tab with no editor walks cell by cell; Shift+Tab goes back over the row start.
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentField(), u"Date"_s);
    // The first Backtab goes from Date back to ID; the second crosses the row start to row 0's
    // last column, Info.
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    QCOMPARE(grid->view()->currentIndex().row(), 0);
    QCOMPARE(grid->currentField(), u"Info"_s);
    QVERIFY(dialogs.isEmpty());
}

// The appended row is row 3. Tab from its last cell posts it and appends another row, so the set
// is in Insert again at row 4.
void TestDataGrid::tabAtTheEndOfANewRowSavesItAndStartsTheNext()
{
    open(3);
    TScriptedDialogs dialogs;
    grid->appendRow();
    focusCell(3, u"Info"_s);
    type(u"nowy"_s);
    key(Qt::Key_Tab);
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work WHERE Info = 'nowy'"_s).toInt(), 1);
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(ds->RecNo(), 4);
    QCOMPARE(grid->view()->currentIndex().row(), 4);
    // Focus may sit on the view itself or on an editor inside it.
    QVERIFY(grid->view()->hasFocus() || grid->view()->isAncestorOf(QApplication::focusWidget()));
    // Tab on the untouched row goes nowhere new and saves nothing.
    focusCell(4, u"Info"_s);
    // Tab on the untouched row 4 saves nothing: the table keeps its 3 fixture rows plus the one
    // saved above.
    key(Qt::Key_Tab);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toInt(), 4);
}

// The silent case throws TAbort, which shows nothing; the other throws TError, whose message and
// footer are shown in one dialog.
void TestDataGrid::refusedPostKeepsTheRow_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("error") << false;
    QTest::newRow("abort") << true;
}

void TestDataGrid::refusedPostKeepsTheRow()
{
    QFETCH(bool, silent);
    open(3);
    TScriptedDialogs dialogs;
    // The hook refuses any post whose Info is "zle", so leaving row 0 with that text fails.
    ds->BeforePost = [silent](TDataSet& d) {
        if (d.Value(u"Info"_s).toString() == u"zle"_s) {
            if (silent)
                throw TAbort();
            throw TError(u"Nieprawidłowy komentarz."_s, u"Popraw go."_s);
        }
    };
    focusCell(0, u"Info"_s);
    type(u"zle"_s);
    key(Qt::Key_Tab);
    if (silent) {
        QVERIFY(dialogs.isEmpty());
    } else {
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().message, u"Nieprawidłowy komentarz."_s);
        QCOMPARE(dialogs.last().footer, u"Popraw go."_s);
    }
    // A refused post keeps the cursor on row 0 in Edit, with the typed text still in the row.
    QCOMPARE(grid->view()->currentIndex().row(), 0);
    QCOMPARE(ds->RecNo(), 0);
    QCOMPARE(ds->State(), TDataSetState::Edit);
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"zle"_s);
    // A click on another row is refused the same way.
    QTest::mouseClick(
        grid->view()->viewport(), Qt::LeftButton, {}, grid->view()->visualRect(cell(2, u"Date"_s)).center());
    QCOMPARE(grid->view()->currentIndex().row(), 0);
    QVERIFY(grid->view()->selectionModel()->isRowSelected(0));
    QVERIFY(!grid->view()->selectionModel()->isRowSelected(2));
    // Corrected, the row saves when left.
    focusCell(0, u"Info"_s);
    key(Qt::Key_F2);
    qobject_cast<QLineEdit*>(editor())->clear();
    type(u"ok"_s);
    key(Qt::Key_Tab);
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = 1"_s).toString(), u"ok"_s);
}

void TestDataGrid::newRowFocusesFirstEditableCell()
{
    open(3);
    QToolButton* append = grid->findChild<QToolButton*>(u"navAppend"_s);
    QVERIFY(append);
    append->click();
    QCOMPARE(ds->State(), TDataSetState::Insert);
    // With 3 rows the appended row has index 3.
    QCOMPARE(grid->view()->currentIndex().row(), 3);
    QCOMPARE(grid->currentField(), u"Date"_s); // ID is assigned by the database
    QTRY_VERIFY(grid->view()->hasFocus());
    // The cursor is placed but no editor opens until a key is typed.
    QVERIFY(!editor()); // editing waits for a key
    type(u"ab"_s);
    QVERIFY(editor());
}

void TestDataGrid::escapeCancelsNewRow()
{
    // Escape with an editor open cancels the insert, so the appended row disappears and the row
    // count falls back to 2.
    open(2);
    grid->appendRow();
    focusCell(2, u"Info"_s);
    type(u"nowy"_s);
    key(Qt::Key_Escape);
    QTRY_COMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 2LL);
    // Escape without an editor cancels a changed row too.
    QVERIFY(grid->model()->setData(cell(0, u"Info"_s), u"x"_s));
    focusCell(0, u"Info"_s);
    key(Qt::Key_Escape);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(cell(0, u"Info"_s).data().toString(), u"i1"_s);
}

void TestDataGrid::footerSums()
{
    // The Polish locale groups digits with spaces and uses a comma as the decimal separator, which
    // is the form every footer text below is checked in.
    QLocale::setDefault(QLocale(QLocale::Polish));
    open(1500); // more than a page: the sums cover rows not loaded
    // Only the first page of 200 rows is loaded, yet the count and the sums cover all 1500.
    QCOMPARE(grid->model()->rowCount(), 200);
    grid->setFooterSum(u"ID"_s, TAggregate::Count);
    grid->setFooterSum(u"Time"_s, TAggregate::Sum);
    grid->setFooterSum(u"Value"_s, TAggregate::Sum, u"# ### ##0.00"_s);
    grid->setFooterSum(u"Quantity"_s, TAggregate::Sum, u"# ###"_s);
    QVERIFY(grid->findChild<QWidget*>(u"footer"_s)->isVisible());
    QCOMPARE(grid->footerText(u"ID"_s), u"1500"_s);
    QCOMPARE(grid->footerText(u"Time"_s), u"1512:30:00"_s); // 1500 × 1:00:30
    QCOMPARE(grid->footerText(u"Value"_s), u"1 688 625,00"_s); // 1.5 × 1500 × 1501 / 2
    // "# ###" has room for two groups; further digits are grouped the same way.
    QCOMPARE(grid->footerText(u"Quantity"_s), u"1 125 750"_s);
    // A column with no footer sum has an empty footer text.
    QCOMPARE(grid->footerText(u"Info"_s), QString());

    // A post refreshes them.
    QVERIFY(grid->model()->setData(cell(0, u"Time"_s), u"02:00:30"_s));
    QVERIFY(grid->postRow());
    QTRY_COMPARE(grid->footerText(u"Time"_s), u"1513:30:00"_s);
    // So does a filter; with no rows the time sum is empty and the count 0.
    grid->applyColumnFilter(u"Quantity"_s, u"Quantity <= 2"_s);
    QTRY_COMPARE(grid->footerText(u"ID"_s), u"2"_s);
    QCOMPARE(grid->footerText(u"Time"_s), u"03:01:00"_s);
    grid->applyColumnFilter(u"Quantity"_s, u"Quantity < 0"_s);
    QTRY_COMPARE(grid->footerText(u"ID"_s), u"0"_s);
    QCOMPARE(grid->footerText(u"Time"_s), QString());
    QCOMPARE(grid->footerText(u"Quantity"_s), QString());
    // And a delete.
    grid->applyColumnFilter(u"Quantity"_s, {});
    TScriptedDialogs dialogs;
    dialogs.answerNext(TModalResult::Ok);
    grid->deleteRow();
    QTRY_COMPARE(grid->footerText(u"ID"_s), u"1499"_s);

    // A new order shows the same rows: the sums are not read again (a row
    // written behind the grid's back shows only with the next refresh).
    db->connection().execute(u"INSERT INTO Work (Date, Quantity) VALUES ('2026-03-02', 5)"_s);
    grid->model()->sort(grid->model()->columnOf(u"Worker"_s), Qt::DescendingOrder);
    // Gives any queued footer update time to run, so the check that the count did not change means
    // something.
    QTest::qWait(20);
    QCOMPARE(grid->footerText(u"ID"_s), u"1499"_s);
    ds->Refresh();
    QTRY_COMPARE(grid->footerText(u"ID"_s), u"1500"_s);
}

// Each row narrows some columns. The last column lists the fields whose sums must fit whole; any
// other sum must be cut short with "…".
void TestDataGrid::footerTextsTakeTheRoomTheyNeed_data()
{
    QTest::addColumn<TColumnWidths>("widths");
    QTest::addColumn<QStringList>("whole"); // the texts shown whole; the others shortened with "…"

    QTest::newRow("count under a narrow ID column")
        << TColumnWidths {{u"ID"_s, 14}} << QStringList {u"ID"_s, u"Time"_s, u"Quantity"_s, u"Value"_s};
    QTest::newRow("time sum wider than its column")
        << TColumnWidths {{u"Time"_s, 24}} << QStringList {u"ID"_s, u"Time"_s, u"Quantity"_s, u"Value"_s};
    QTest::newRow("value sum at the last column") << TColumnWidths {{u"Value"_s, 20}, {u"Info"_s, 5}}
                                                  << QStringList {u"ID"_s, u"Time"_s, u"Quantity"_s, u"Value"_s};
    QTest::newRow("two wide sums side by side") << TColumnWidths {{u"Time"_s, 40}, {u"Quantity"_s, 30}}
                                                << QStringList {u"ID"_s, u"Time"_s, u"Quantity"_s, u"Value"_s};
    // With Date, Worker and State squeezed to 5 pixels, there is too little room between the ID
    // count and the Time sum, so the Time sum is shortened.
    QTest::newRow("no room between two sums") << TColumnWidths {{u"Date"_s, 5}, {u"Worker"_s, 5}, {u"State"_s, 5},
        {u"Time"_s, 20}} << QStringList {u"ID"_s, u"Quantity"_s, u"Value"_s};
}

void TestDataGrid::footerTextsTakeTheRoomTheyNeed()
{
    QFETCH(TColumnWidths, widths);
    QFETCH(QStringList, whole);

    QLocale::setDefault(QLocale(QLocale::Polish));
    open(1500);
    grid->setFooterSum(u"ID"_s, TAggregate::Count);
    grid->setFooterSum(u"Time"_s, TAggregate::Sum);
    grid->setFooterSum(u"Value"_s, TAggregate::Sum, u"# ### ##0.00"_s);
    grid->setFooterSum(u"Quantity"_s, TAggregate::Sum, u"# ###"_s);
    grid->refreshFooter(); // the sums are read once the window's set-up is done
    grid->view()->horizontalHeader()->setMinimumSectionSize(1); // the widths exactly as given
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        grid->view()->horizontalHeader()->resizeSection(grid->model()->columnOf(it.key()), it.value());
    auto* bar = grid->findChild<TGridFooterBar*>(u"footer"_s);
    QVERIFY(bar);
    // One placed text each for ID, Time, Quantity and Value.
    const QList<TGridFooterBar::TPlacedText> placed = bar->placedTexts();
    QCOMPARE(placed.size(), 4);
    // Starting at -4 makes the first text's gap check reduce to left >= 0.
    int previousRight = -4;
    for (const TGridFooterBar::TPlacedText& text : placed) {
        const QString field = grid->model()->fieldAt(text.column);
        const QString full = grid->footerText(field);
        // Each text must start at least 4 pixels after the end of the one before, lie inside the
        // bar, and fit its own rectangle.
        QVERIFY2(text.rect.left() >= previousRight + 4, qPrintable(field)); // apart from the text before
        QVERIFY2(text.rect.left() >= 0 && text.rect.right() < bar->width(), qPrintable(field));
        QVERIFY2(bar->fontMetrics().horizontalAdvance(text.text) <= text.rect.width(), qPrintable(field));
        if (whole.contains(field))
            QCOMPARE(text.text, full);
        else
            QVERIFY2(text.text.endsWith(u'…') && text.text.size() < full.size(), qPrintable(text.text));
        // The text's right end is measured from its drawn width, not its rectangle, so a wide
        // rectangle around a short text does not push the next one further.
        previousRight = text.rect.left() + bar->fontMetrics().horizontalAdvance(text.text);
    }
}

// Each row gives a filter-menu caption, the date expected in the first remaining row, and how many
// rows remain. The last 7 days count today and the six days before, so they keep days 4 through
// 10.
void TestDataGrid::dateColumnFilter_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("rows");
    // Rows are dated 2024-01-01 … 2024-01-15; today is fixed at 2024-01-10.
    QTest::newRow("today") << u"Dzisiaj"_s << QDate(2024, 1, 10) << 1;
    QTest::newRow("yesterday") << u"Wczoraj"_s << QDate(2024, 1, 9) << 1;
    QTest::newRow("last 7 days") << u"Ostatnie 7 dni"_s << QDate(2024, 1, 4) << 7;
    QTest::newRow("this month") << u"Ten miesiąc"_s << QDate(2024, 1, 1) << 15;
    // Neither previous month nor previous year has any rows, so no first date is given.
    QTest::newRow("previous month") << u"Poprzedni miesiąc"_s << QDate() << 0;
    QTest::newRow("this year") << u"Ten rok"_s << QDate(2024, 1, 1) << 15;
    QTest::newRow("previous year") << u"Poprzedni rok"_s << QDate() << 0;
    QTest::newRow("month of the values") << u"styczeń 2024"_s << QDate(2024, 1, 1) << 15;
}

void TestDataGrid::dateColumnFilter()
{
    QFETCH(QString, entry);
    QFETCH(QDate, first);
    QFETCH(int, rows);
    // Fixing the clock anchors the relative entries such as today and this month.
    TClock::setFixed(QDateTime(QDate(2024, 1, 10), QTime(12, 0)));
    open(15);
    grid->setEmptyText(u"<Brak wpisów w tabeli pracy>"_s);
    std::unique_ptr<TColumnFilterMenu> menu(grid->createColumnFilterMenu(u"Date"_s));
    QVERIFY(menu);
    QAction* action = nullptr;
    // The action is found by its visible caption; if several match, the last one wins.
    for (QAction* a : menu->actions())
        if (a->text() == entry)
            action = a;
    QVERIFY2(action, qPrintable(entry));
    action->trigger();
    QCOMPARE(grid->model()->rowCount(), rows);
    // The first row's date is checked only when a row remains.
    if (rows > 0)
        QCOMPARE(cell(0, u"Date"_s).data(Qt::EditRole).toDate(), first);
    // Every entry becomes a lower bound on Date with a quoted value.
    QVERIFY(ds->ColumnFilter(u"Date"_s).startsWith(u"Date >= \""_s));
    // "(Wszystkie)" shows every row again.
    std::unique_ptr<TColumnFilterMenu> again(grid->createColumnFilterMenu(u"Date"_s));
    // The entry named filterAll clears the column's filter.
    again->findChild<QAction*>(u"filterAll"_s)->trigger();
    QCOMPARE(grid->model()->rowCount(), 15);
    QVERIFY(ds->ColumnFilter(u"Date"_s).isEmpty());
}

void TestDataGrid::valueColumnFilter()
{
    open(6);
    // One value containing a double quote and one NULL. refreshRows re-reads them, since they were
    // written behind the data set's back.
    db->connection().execute(u"UPDATE Work SET Info = 'a\"b' WHERE ID = 2"_s);
    db->connection().execute(u"UPDATE Work SET Info = NULL WHERE ID = 3"_s);
    grid->refreshRows();
    std::unique_ptr<TColumnFilterMenu> menu(grid->createColumnFilterMenu(u"Info"_s));
    QStringList captions;
    // Only the checkable actions are the column's values; the others are commands such as the one
    // for all rows.
    for (QAction* a : menu->actions())
        if (a->isCheckable())
            captions << a->text();
    QVERIFY(captions.contains(u"(Puste)"_s));
    QVERIFY(captions.contains(u"a\"b"_s));
    // Triggers every action with the caption, toggling its tick.
    const auto tick = [&](TColumnFilterMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text)
                a->trigger();
    };
    // A value with a quote stays one literal and finds its row.
    tick(menu.get(), u"a\"b"_s);
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(cell(0, u"ID"_s).data(Qt::EditRole).toLongLong(), 2LL);
    // The next drop-down shows the tick and adds to it; the empty value counts too.
    std::unique_ptr<TColumnFilterMenu> second(grid->createColumnFilterMenu(u"Info"_s));
    bool ticked = false;
    for (QAction* a : second->actions())
        if (a->text() == u"a\"b"_s)
            ticked = a->isChecked();
    QVERIFY(ticked);
    tick(second.get(), u"(Puste)"_s);
    QCOMPARE(grid->model()->rowCount(), 2);
    // Unticking the quoted value leaves only the NULL row, ID 3.
    tick(second.get(), u"a\"b"_s); // unticked again
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(cell(0, u"ID"_s).data(Qt::EditRole).toLongLong(), 3LL);
}

void TestDataGrid::emptyTextIsPainted()
{
    open(0);
    // Pixel comparison of whole grabs: with no rows, setting the empty text must change what is
    // painted.
    const QImage blank = grid->view()->viewport()->grab().toImage();
    grid->setEmptyText(u"<Brak wpisów w tabeli pracy>"_s);
    QCOMPARE(grid->emptyText(), u"<Brak wpisów w tabeli pracy>"_s);
    const QImage withText = grid->view()->viewport()->grab().toImage();
    QVERIFY(blank != withText);
    // With rows the text is not drawn.
    db->connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, Quantity) VALUES (1, '2024-01-01', 1, 1)"_s);
    grid->refreshRows();
    QCOMPARE(grid->model()->rowCount(), 1);
    const QImage rowsWithText = grid->view()->viewport()->grab().toImage();
    grid->setEmptyText({});
    // Once rows exist, the picture is the same with and without the text, so the text is not
    // drawn.
    QCOMPARE(grid->view()->viewport()->grab().toImage(), rowsWithText);
}

void TestDataGrid::inactiveColumnIsSkippedAndNotEditable()
{
    open(2);
    grid->setColumnInactive(u"Value"_s, true);
    // Inactive makes the cell not editable.
    QVERIFY(!(cell(0, u"Value"_s).flags() & Qt::ItemIsEditable));
    focusCell(0, u"Rate"_s);
    // Tab from Rate passes over the inactive Value and lands on Info, the next column.
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentField(), u"Info"_s); // Value is passed by
    // A click on it neither moves the cursor nor opens an editor.
    QTest::mouseDClick(
        grid->view()->viewport(), Qt::LeftButton, {}, grid->view()->visualRect(cell(0, u"Value"_s)).center());
    // A double-click on it opens no editor and does not put the row into Edit.
    QVERIFY(!editor());
    QCOMPARE(ds->State(), TDataSetState::Browse);
    // Switched back, it is an ordinary column again.
    grid->setColumnInactive(u"Value"_s, false);
    focusCell(0, u"Value"_s);
    type(u"3"_s);
    QVERIFY(editor());
}

void TestDataGrid::deleteAsksFirst()
{
    open(3);
    TScriptedDialogs dialogs;
    focusCell(1, u"Info"_s);
    // The first delete is answered Cancel, so all 3 rows remain.
    dialogs.answerNext(TModalResult::Cancel);
    grid->findChild<QToolButton*>(u"navDelete"_s)->click();
    QCOMPARE(dialogs.last().message, u"Usunąć rekord?"_s);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 3LL);
    dialogs.answerNext(TModalResult::Ok);
    // Ctrl+Delete asks the same question; answered Ok, it deletes ID 2, the current row 1.
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work WHERE ID = 2"_s).toLongLong(), 0LL);
    QCOMPARE(grid->model()->rowCount(), 2);
}

void TestDataGrid::incrementalSearch()
{
    // 450 rows, more than the 200-row first page.
    open(450);
    grid->setSearchField(u"Info"_s);
    QLineEdit* box = grid->findChild<QLineEdit*>(u"searchBox"_s);
    QVERIFY(box && box->isVisible());
    box->setFocus();
    // Each prefix moves to the first row, in ID order, whose Info starts with it: "i33" is ID 33
    // at row 32.
    QTest::keyClicks(box, u"i33"_s);
    // "i3" finds i3; "i33" the first row starting so: i33 (the order is by ID).
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"i33"_s);
    QCOMPARE(grid->view()->currentIndex().row(), 32);
    // Row 336 lies past the loaded page, so the search must fetch rows until it reaches it.
    QTest::keyClicks(box, u"7"_s); // i337 lies beyond the first page
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"i337"_s);
    QCOMPARE(grid->view()->currentIndex().row(), 336);
    // With no match the cursor stays on the last found row.
    QTest::keyClicks(box, u"x"_s); // no such row: the cursor stays
    QCOMPARE(grid->view()->currentIndex().row(), 336);
    // Clearing the search field hides the box again.
    grid->setSearchField({});
    QVERIFY(!box->isVisible());
}

void TestDataGrid::visibleFieldsInDisplayOrder()
{
    open(1);
    // Worker_ID is a key column that is not shown.
    QVERIFY(!grid->visibleFieldNames().contains(u"Worker_ID"_s));
    grid->setColumnVisible(u"Rate"_s, false);
    QHeaderView* header = grid->view()->horizontalHeader();
    // Info's section is moved to the first visual position, with Rate hidden; the list follows
    // that visual order.
    header->moveSection(header->visualIndex(grid->model()->columnOf(u"Info"_s)), 0);
    QCOMPARE(grid->visibleFieldNames(),
        (QStringList {u"Info"_s, u"ID"_s, u"Date"_s, u"Worker"_s, u"State"_s, u"Time"_s, u"Quantity"_s, u"Value"_s}));
    // Widths: a display width in characters, or pixels given by the window.
    const QFontMetrics metrics = grid->view()->fontMetrics();
    // One character unit is the larger of the average character width and the width of a digit.
    // The Worker column is 20 such units plus 8 pixels.
    const int unit = qMax(metrics.averageCharWidth(), metrics.horizontalAdvance(u'0'));
    QCOMPARE(grid->view()->columnWidth(grid->model()->columnOf(u"Worker"_s)), 20 * unit + 8);
    // A date column fits its text.
    QVERIFY(grid->view()->columnWidth(grid->model()->columnOf(u"Date"_s))
        >= metrics.horizontalAdvance(u"2024-01-01"_s) + 6);
    // A width given in pixels is used as it is.
    grid->setColumnWidth(u"Time"_s, 80);
    QCOMPARE(grid->view()->columnWidth(grid->model()->columnOf(u"Time"_s)), 80);
}

void TestDataGrid::rowColourSparesTheCurrentRow()
{
    open(3);
    const QColor coral(255, 127, 80);
    // Coral for every row, with a yellow override on row 2's Info. An invalid QColor from
    // cellColor leaves the row colour in place, as row 2's Quantity shows.
    grid->rowColor = [coral](qsizetype) { return coral; };
    grid->cellColor = [](qsizetype row, const QString& field) {
        return row == 2 && field == u"Info"_s ? QColor(Qt::yellow) : QColor();
    };
    focusCell(0, u"Date"_s);
    const QImage image = grid->view()->viewport()->grab().toImage();
    const auto pixel = [&](int row, const QString& field) {
        const QRect r = grid->view()->visualRect(cell(row, field));
        // Sampled 2 pixels inside the cell's top-left corner, so the cell's fill is read and not
        // its border.
        return image.pixelColor(r.left() + 2, r.top() + 2);
    };
    QCOMPARE(pixel(1, u"Date"_s), coral);
    QCOMPARE(pixel(2, u"Quantity"_s), coral);
    QCOMPARE(pixel(2, u"Info"_s), QColor(Qt::yellow));
    // Row 0 is current and is painted without the row colour.
    QVERIFY(pixel(0, u"Info"_s) != coral);
}

void TestDataGrid::navigatorButtonsAndHints()
{
    open(2);
    const QStringList names {u"navFirst"_s, u"navPrior"_s, u"navNext"_s, u"navLast"_s, u"navAppend"_s, u"navDelete"_s,
        u"navEdit"_s, u"navPost"_s, u"navCancel"_s, u"navRefresh"_s, u"navFilter"_s};
    const QStringList hints {u"Pierwszy"_s, u"Poprzedni"_s, u"Następny"_s, u"Ostatni"_s, u"Dodaj"_s, u"Usuń"_s,
        u"Edytuj"_s, u"Zapisz"_s, u"Anuluj"_s, u"Odśwież"_s, u"Filtr"_s};
    // The eleven navigator buttons, in order, each with its tooltip.
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(grid->findChild<QToolButton*>(names.at(i))->toolTip(), hints.at(i));
    // kMoveNavButtons keeps navNext shown and hides navAppend, and reading it back gives the same
    // set.
    grid->setNavigatorButtons(kMoveNavButtons);
    QVERIFY(grid->findChild<QToolButton*>(u"navNext"_s)->isVisible());
    QVERIFY(!grid->findChild<QToolButton*>(u"navAppend"_s)->isVisible());
    QCOMPARE(grid->navigatorButtons(), kMoveNavButtons);
    // Moving and the state-dependent buttons.
    QVERIFY(!grid->findChild<QToolButton*>(u"navPost"_s)->isEnabled());
    grid->findChild<QToolButton*>(u"navNext"_s)->click();
    QCOMPARE(grid->view()->currentIndex().row(), 1);
    // With 2 rows, the second is the last, so Next is disabled there.
    QVERIFY(!grid->findChild<QToolButton*>(u"navNext"_s)->isEnabled());
    // setData puts the row into Edit, which enables Post; clicking Post saves it to the database.
    QVERIFY(grid->model()->setData(cell(1, u"Info"_s), u"q"_s));
    QVERIFY(grid->findChild<QToolButton*>(u"navPost"_s)->isEnabled());
    grid->findChild<QToolButton*>(u"navPost"_s)->click();
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = 2"_s).toString(), u"q"_s);
}

void TestDataGrid::editorsByFieldKind()
{
    open(2);
    TScriptedDialogs dialogs;
    // Counts editor openings, so the test can check that Tab opens the next cell's editor.
    QSignalSpy opening(grid.get(), &TDataGrid::editorOpening);
    // One upper-case letter for the state codes.
    focusCell(0, u"State"_s);
    // The state editor takes one letter and upper-cases it, so "cd" gives "C".
    type(u"cd"_s);
    QCOMPARE(qobject_cast<QLineEdit*>(editor())->text(), u"C"_s);
    QCOMPARE(opening.count(), 1);
    key(Qt::Key_Tab); // goes on editing in the next cell
    QCOMPARE(ds->Value(u"State"_s).toString(), u"C"_s);
    QCOMPARE(opening.count(), 2);
    // A typed date field with a calendar, in the system's date form.
    focusCell(0, u"Date"_s);
    key(Qt::Key_F2);
    auto* date = qobject_cast<TTypedDateEdit*>(editor());
    QVERIFY(date);
    QCOMPARE(date->text(), u"2024-01-01"_s);
    // F4 opens the calendar, and Return in the calendar takes its selected date into the editor's
    // text. The row gets the date only when Tab commits it.
    key(Qt::Key_F4);
    QTRY_VERIFY(date->calendar()->isVisible());
    QCOMPARE(date->calendar()->selectedDate(), QDate(2024, 1, 1));
    date->calendar()->setSelectedDate(QDate(2024, 2, 29));
    QTest::keyClick(date->calendar()->focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!date->calendar()->isVisible());
    QCOMPARE(editor(), date); // the pick leaves the editor open, Tab takes it
    QCOMPARE(date->text(), u"2024-02-29"_s);
    key(Qt::Key_Tab);
    QCOMPARE(ds->Value(u"Date"_s).toDate(), QDate(2024, 2, 29));
    // The lookup offers the lookup list in its order and stores the key.
    focusCell(0, u"Worker"_s);
    key(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(editor());
    QVERIFY(combo);
    // The lookup lists the 3 workers in the lookup list's order. It can be typed into, with a
    // completer that ignores case.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), u"adamska Anna"_s);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->completer()->caseSensitivity(), Qt::CaseInsensitive);
    combo->setCurrentIndex(combo->findText(u"Nowak Ewa"_s));
    // The text shown is a name, but the row stores the chosen worker's key in Worker_ID.
    key(Qt::Key_Tab);
    QCOMPARE(ds->Value(u"Worker_ID"_s).toLongLong(), 3LL);
    // A cell left without a change does not start editing the row.
    QVERIFY(grid->postRow());
    focusCell(0, u"Info"_s);
    // Opening an editor and leaving it unchanged does not put the row into Edit.
    key(Qt::Key_F2);
    key(Qt::Key_Tab);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT CONCAT(State, ' ', Date, ' ', Worker_ID) FROM Work WHERE ID = 1"_s).toString(),
        u"C 2024-02-29 3"_s);
    QVERIFY(dialogs.isEmpty());
}

void TestDataGrid::decimalEditorShowsAComma_data()
{
    QTest::addColumn<double>("saved");
    QTest::addColumn<QString>("shown"); // in the cell and in its editor alike
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // Each row gives the value saved in the database, the text expected in both the cell and the
    // editor, what is typed, and what is stored afterwards. An empty typed value leaves the shown
    // text as it is, which must store the saved value back unchanged.
    QTest::newRow("comma typed") << 0.45 << u"0,45"_s << u"0,3"_s << 0.3;
    QTest::newRow("dot typed") << 0.45 << u"0,45"_s << u"12.75"_s << 12.75;
    QTest::newRow("whole number") << 3.0 << u"3"_s << u"-2,5"_s << -2.5;
    QTest::newRow("many decimals") << 0.123456789 << u"0,123456789"_s << u"1,123456789"_s << 1.123456789;
    QTest::newRow("left as shown") << 0.1 << u"0,1"_s << QString() << 0.1;
}

// A number field without a format shows its value in the cell and in the editor
// the same way, and either separator may be typed.
void TestDataGrid::decimalEditorShowsAComma()
{
    QFETCH(double, saved);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    open(1);
    // Clears Rate's display format so the default number display is checked. reload lets the model
    // see the change, and Refresh reads the value written directly to the database.
    ds->FieldDef(u"Rate"_s).displayFormat.clear();
    grid->model()->reload();
    db->my().Exec(u"UPDATE Work SET Rate = :r"_s, {{u"r"_s, saved}});
    ds->Refresh();
    TScriptedDialogs dialogs;
    QCOMPARE(cell(0, u"Rate"_s).data().toString(), shown);
    focusCell(0, u"Rate"_s);
    key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(editor());
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), u"floatEditor"_s);
    QCOMPARE(edit->text(), shown);
    // With nothing to type, Return commits the unchanged text.
    if (!typed.isEmpty()) {
        edit->selectAll();
        type(typed);
        QCOMPARE(edit->text(), typed);
    }
    // Return commits the editor into the row, and postRow then saves it.
    key(Qt::Key_Return);
    QVERIFY(grid->postRow());
    QCOMPARE(db->my().Query(u"SELECT Rate FROM Work WHERE ID = 1"_s).toDouble(), stored);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QVERIFY(dialogs.isEmpty());
}

void TestDataGrid::wholeNumberEditorKeepsToTheColumn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the editor took of it
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("footer");
    // The range footers for signed and unsigned INT columns.
    const QString intRange = u"Pole przyjmuje liczby całkowite od -2147483648 do 2147483647."_s;
    const QString unsignedRange = u"Pole przyjmuje liczby całkowite od 0 do 4294967295."_s;
    QTest::newRow("INT, largest") << u"Quantity"_s << u"2147483647"_s << u"2147483647"_s << QString() << QString();
    QTest::newRow("INT, smallest") << u"Quantity"_s << u"-2147483648"_s << u"-2147483648"_s << QString() << QString();
    QTest::newRow("INT, one more") << u"Quantity"_s << u"2147483648"_s << u"2147483648"_s
                                   << u"Liczba „2147483648” jest poza zakresem pola „Ilość”."_s << intRange;
    QTest::newRow("INT, one less") << u"Quantity"_s << u"-2147483649"_s << u"-2147483649"_s
                                   << u"Liczba „-2147483649” jest poza zakresem pola „Ilość”."_s << intRange;
    // The editor takes only ten digits, as many as an INT can hold, so the rest of the 18 are
    // dropped. The ten kept are still out of range.
    QTest::newRow("INT, 18 digits: ten taken") << u"Quantity"_s << u"987654321012345678"_s << u"9876543210"_s
                                               << u"Liczba „9876543210” jest poza zakresem pola „Ilość”."_s << intRange;
    QTest::newRow("INT UNSIGNED, largest")
        << u"Worker_ID"_s << u"4294967295"_s << u"4294967295"_s << QString() << QString();
    // The minus sign is accepted as text, but -1 is outside the unsigned range and is refused.
    QTest::newRow("INT UNSIGNED, negative") << u"Worker_ID"_s << u"-1"_s << u"-1"_s
                                            << u"Liczba „-1” jest poza zakresem pola „Worker_ID”."_s << unsignedRange;
}

// Every whole-number editor takes as many digits as its column's SQL type
// holds, and a number beyond the type is refused in Polish before the server
// could answer in its own words; the editor stays open with the text.
void TestDataGrid::wholeNumberEditorKeepsToTheColumn()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, footer);
    open(1);
    // reload makes the newly visible column appear in the model.
    ds->FieldDef(u"Worker_ID"_s).visible = true; // a key column, here to type into
    grid->model()->reload();
    TScriptedDialogs dialogs;
    focusCell(0, field);
    type(typed);
    auto* edit = qobject_cast<QLineEdit*>(editor());
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), u"integerEditor"_s);
    QCOMPARE(edit->text(), shown);
    key(Qt::Key_Tab);
    // Accepted: no dialog, and the row holds exactly what the editor shows.
    if (message.isEmpty()) {
        QVERIFY(dialogs.isEmpty());
        QCOMPARE(ds->Value(field).toString(), shown);
        if (field == u"Quantity"_s) { // a worker key must name a worker
            QVERIFY(grid->postRow());
            QCOMPARE(db->my().Query(u"SELECT %1 FROM Work WHERE ID = 1"_s.arg(field)).toString(), shown);
        }
        return;
    }
    // Refused: one message with the range footer. The editor stays open on the same cell with the
    // typed text.
    QCOMPARE(dialogs.messages(), QStringList {message});
    QCOMPARE(dialogs.last().footer, footer);
    QCOMPARE(editor(), edit);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(grid->view()->currentIndex(), cell(0, field));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!editor());
    // Escape drops the text; the database keeps the fixture's Quantity 1 and Worker_ID 2 for ID 1.
    QCOMPARE(db->my().Query(u"SELECT CONCAT(Quantity, ' ', Worker_ID) FROM Work WHERE ID = 1"_s).toString(), u"1 2"_s);
}

void TestDataGrid::ctrlEndGoesToTheLastRowOfTheWholeSet()
{
    // Far more rows than one page: the last ones come without reading those between.
    open(5000);
    focusCell(0, u"Info"_s);
    // Before Ctrl+End, more rows remain to be fetched.
    QVERIFY(grid->model()->canFetchMore({}));
    QTest::keyClick(grid->view(), Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End makes the whole set of 5000 rows known to the model and moves to the last row,
    // whose Info is i5000.
    QCOMPARE(grid->model()->rowCount(), 5000);
    QCOMPARE(grid->view()->currentIndex().row(), 4999);
    QCOMPARE(ds->RecNo(), 4999);
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"i5000"_s);
    // Page Up and the arrow climb through rows read as they come into view.
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_PageUp);
    key(Qt::Key_Up);
    const int row = grid->view()->currentIndex().row();
    // Twenty Page Ups and one Up must land more than 200 rows above the end, in rows that were not
    // read on the way down.
    QVERIFY(row < 4999 - 200);
    QCOMPARE(ds->RecNo(), row);
    // The data set's current record follows the view: IDs run 1 to n, so ID is row + 1.
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), row + 1);
    const QRect shown = grid->view()->viewport()->rect();
    // Every row visible on screen shows the Info of its own ID, every 10 pixels down the viewport.
    // This checks that rows read out of order were put in the right places.
    for (int y = 2; y < shown.height(); y += 10) {
        const QModelIndex at = grid->view()->indexAt(QPoint(5, y));
        if (at.isValid())
            QCOMPARE(grid->model()->index(at.row(), grid->model()->columnOf(u"Info"_s)).data().toString(),
                u"i%1"_s.arg(at.row() + 1));
    }
    // A typed change there is saved to its own row.
    focusCell(row, u"Info"_s);
    // Return commits the text, postRow saves it, and the change must reach the row's own ID.
    type(u"x"_s);
    key(Qt::Key_Return);
    QVERIFY(grid->postRow());
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = %1"_s.arg(row + 1)).toString(), u"x"_s);
}

void TestDataGrid::leaveBy(const QString& way)
{
    // Hands the named way of leaving the row to the shared helper for this grid.
    GridWays::LeaveBy(grid.get(), way, 2, u"Date"_s, u"Info"_s);
}

qlonglong TestDataGrid::dbValue(const QString& column, int id) const
{
    return db->my().Query(u"SELECT %1 FROM Work WHERE ID = %2"_s.arg(column).arg(id)).toLongLong();
}

void TestDataGrid::typedValueIsSavedByEveryWay_data()
{
    GridWays::AddRows();
}

void TestDataGrid::typedValueIsSavedByEveryWay()
{
    // The first Tab puts 4 into the row without saving it. The 6 is typed over it and left in an
    // open editor, so each way of leaving must commit the editor before doing anything else.
    QFETCH(QString, way);
    open(3);
    TScriptedDialogs dialogs;
    focusCell(0, u"Quantity"_s);
    type(u"4"_s);
    key(Qt::Key_Tab); // 4 is in the row (not saved yet)
    focusCell(0, u"Quantity"_s);
    key(Qt::Key_F2);
    qobject_cast<QLineEdit*>(editor())->clear();
    type(u"6"_s); // the screen shows 6, typed over the 4
    QVERIFY(editor());
    leaveBy(way);
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.isEmpty() ? QString() : dialogs.last().message));
    // Enter and Tab keep the cursor in the row, so the row still needs an explicit post. The other
    // ways save it on their own.
    if (way == u"enter"_s || way == u"tab"_s) {
        // These stay in the row: the value is in it, and goes with it when it is saved.
        QCOMPARE(ds->RecNo(), 0);
        QCOMPARE(ds->Value(u"Quantity"_s).toLongLong(), 6LL);
        QVERIFY(grid->postRow());
    }
    // Only ID 1 changed, the other rows keep their fixture quantities, and no row was added.
    QCOMPARE(dbValue(u"Quantity"_s, 1), 6LL);
    QCOMPARE(dbValue(u"Quantity"_s, 2), 2LL);
    QCOMPARE(dbValue(u"Quantity"_s, 3), 3LL);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 3LL);
    // Every way ends with no editor left open.
    QVERIFY(!grid->view()->openEditor());
}

void TestDataGrid::refusedTypedValueStopsEveryWay_data()
{
    GridWays::AddRows();
}

void TestDataGrid::refusedTypedValueStopsEveryWay()
{
    QFETCH(QString, way);
    open(3);
    TScriptedDialogs dialogs;
    focusCell(0, u"Time"_s);
    key(Qt::Key_F2);
    // The cursor is put at the mask's start so the six digits overwrite it. Hour 24 is then
    // refused by every way of leaving.
    qobject_cast<QLineEdit*>(editor())->home(false);
    type(u"240000"_s);
    leaveBy(way);
    // Told why, nothing saved, and still editing the typed text in the same row.
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    // The database keeps the fixture time for ID 1.
    QCOMPARE(
        db->my().Query(u"SELECT TIME_FORMAT(Time, '%H:%i:%s') FROM Work WHERE ID = 1"_s).toString(), u"01:00:30"_s);
    QCOMPARE(ds->RecNo(), 0);
    QCOMPARE(grid->view()->currentIndex().row(), 0);
    // The editor stays open on row 0, showing the typed digits in the mask's form.
    QVERIFY(grid->view()->openEditor());
    QCOMPARE(qobject_cast<QLineEdit*>(grid->view()->openEditor())->text(), u"24:00:00"_s);
    // Closing the window is stopped too, so the grid stays visible.
    if (way == u"closing the window"_s)
        QVERIFY(grid->isVisible());
}

void TestDataGrid::cancelDropsTheTypedValue_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("cancel button") << true;
    QTest::newRow("escape") << false;
}

void TestDataGrid::cancelDropsTheTypedValue()
{
    QFETCH(bool, byButton);
    open(3);
    TScriptedDialogs dialogs;
    grid->appendRow();
    focusCell(3, u"Worker"_s);
    // Typing into the lookup leaves the text uncommitted, so the row has no value yet for
    // Worker_ID.
    type(u"Nowak"_s); // typed, not committed
    QVERIFY(editor());
    if (byButton)
        grid->findChild<QToolButton*>(u"navCancel"_s)->click();
    else
        key(Qt::Key_Escape);
    // Both ways close the editor and cancel the new row.
    QVERIFY(!grid->view()->openEditor());
    QCOMPARE(ds->State(), TDataSetState::Browse);
    // Moving on and saving elsewhere leaves every saved entry as it was.
    focusCell(0, u"Info"_s);
    type(u"x"_s);
    key(Qt::Key_Return);
    QVERIFY(grid->postRow());
    // A save elsewhere afterwards leaves every fixture Worker_ID as it was and adds no row.
    QCOMPARE(db->my().Query(u"SELECT GROUP_CONCAT(Worker_ID ORDER BY ID) FROM Work"_s).toString(), u"2,3,1"_s);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 3LL);
    QVERIFY(dialogs.isEmpty());
}

void TestDataGrid::untouchedNewRowIsDroppedWhenLeft()
{
    open(3);
    TScriptedDialogs dialogs;
    // Every new row gets a default Info, so a row that holds only that default has not been
    // touched by the user.
    ds->OnNewRecord = [](TDataSet& d) { d.SetValue(u"Info"_s, u"domyślny"_s); };
    // Refuses a post with no worker, showing one warning.
    ds->BeforePost = [](TDataSet& d) {
        if (d.Value(u"Worker_ID"_s).isNull()) {
            ShowWarning(u"Proszę wybrać pracownika."_s);
            throw TAbort();
        }
    };
    grid->appendRow();
    QCOMPARE(ds->State(), TDataSetState::Insert);
    // Leaving an untouched new row drops it without posting, so no warning appears and the cursor
    // stays on the last saved row.
    key(Qt::Key_Up);
    QVERIFY(dialogs.isEmpty());
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->view()->currentIndex().row(), 2);
    // A row the user typed into is not dropped: leaving it posts it (refused here).
    grid->appendRow();
    focusCell(3, u"Info"_s);
    // Once typed into, the row is posted when left. The post is refused, so the row stays in
    // Insert at row 3 and nothing is saved.
    type(u"k"_s);
    key(Qt::Key_Up);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().message, u"Proszę wybrać pracownika."_s);
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(grid->view()->currentIndex().row(), 3);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 3LL);
}

void TestDataGrid::readOnlyDeleteRefusesBeforeAsking()
{
    open(3);
    TScriptedDialogs dialogs;
    // With the set read-only, Ctrl+Delete is refused with one error before the confirmation
    // question, and no row is deleted.
    ds->setReadOnly(true);
    focusCell(1, u"Info"_s);
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY(dialogs.last().message != u"Usunąć rekord?"_s);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(), 3LL);
}

QTEST_MAIN(TestDataGrid)
#include "TestDataGrid.moc"
