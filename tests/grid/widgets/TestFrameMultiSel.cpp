// The multi-selection list on the real Worker table: ticking by click and
// Space, select-all, "Pokaż zaznaczone", and the dataset filter it sets.
#include "../../database/dataset/DataSetFixtures.h"
#include "TestDatabase.h"

#include "grid/TMultiSelModel.h"
#include "grid/widgets/TFrameMultiSel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using DataSetFixtures::field;

// Checks TFrameMultiSel against a live Worker table through QtTest, driving it the way a user
// would, with mouse clicks on rows and checkboxes and Space key presses. It also calls its public
// methods directly. initTestCase creates the database once, init refills the Worker rows before
// every test, and each test calls open to build a sorted dataset and a shown window holding the
// frame. Every array the frame hands to Feedback is appended to fed, so tests can count the calls
// and inspect what was sent. cleanup destroys the window, and with it the frame, before the
// dataset.
class TestFrameMultiSel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shape();
    void clickAndSpaceTick();
    void spaceOnLastRowStays();
    void selectAllReachesHiddenRows();
    void setFilterNarrowsTheDataSet();
    void setFilterWithNothingTicked();
    void collectingInRowOrder();
    void setSelectedSkipsUnknownAndKeepsTicks();
    void runDropsTicks();
    void identifierOnly();
    void runButtonWithoutFeedbackClosesTheWindow();

private:
    // An empty sql selects active workers with a name column sorted by name; any other sql gets
    // only the ID field and is sorted by ID.
    void open(const QString& sql = {});
    // Gives the cell of the first shown data column: column 2 when the identifier column is
    // hidden, column 1 otherwise. Column 0 is the tick column.
    QRect rowRect(int row) const;
    void clickRow(int row);
    QString count() const { return frame->findChild<QLabel*>(u"lCnt"_s)->text(); }
    int visibleRows() const { return frame->tv()->model()->rowCount(); }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<QWidget> window;
    // Owned by window as its Qt parent, so it is never deleted here.
    TFrameMultiSel* frame = nullptr;
    QList<TIntArr> fed;
};

void TestFrameMultiSel::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestFrameMultiSel::init()
{
    // Emptied first so the fixed IDs below never collide with rows left by an earlier test.
    db->emptyTables();
    // Row order (by name): 12, 5, 40, 3, 7; worker 9 is inactive.
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES "
                             "(12, 'Adam', 'A', 1), (5, 'Barbara', 'B', 1), (40, 'Cezary', 'C', 1), "
                             "(3, 'Dorota', 'D', 1), (7, 'Edward', 'E', 1), (9, 'Felicja', 'F', 0)"_s);
    fed.clear();
}

void TestFrameMultiSel::cleanup()
{
    // The window goes first so the frame never outlives the dataset it was given in Run.
    window.reset();
    ds.reset();
}

void TestFrameMultiSel::open(const QString& sql)
{
    ds = std::make_unique<TDataSet>(u"mqWorkers"_s);
    ds->setConnection(&db->connection());
    ds->setSelectSql(
        sql.isEmpty() ? u"SELECT ID, CONCAT(FirstName, \" \", LastName) AS Pracownik FROM Worker WHERE Active"_s : sql);
    ds->addField(field(u"ID"_s, TFieldKind::Int64));
    if (sql.isEmpty())
        ds->addField(field(u"Pracownik"_s, TFieldKind::Text, 100));
    // The name sort produces the row order noted in init, which every clickRow index relies on.
    ds->setSort({{sql.isEmpty() ? u"Pracownik"_s : u"ID"_s, false}});
    ds->Open();
    window = std::make_unique<QWidget>();
    window->resize(600, 300);
    frame = new TFrameMultiSel(window.get());
    frame->resize(600, 300);
    // SetFilter builds its filter on this field, e.g. ticks 3 and 7 give "(ID=3) OR (ID=7)".
    frame->AutoFilterField = u"ID"_s;
    frame->Feedback = [this](const TIntArr& ids) { fed.append(ids); };
    frame->Run(ds.get());
    window->show();
    // Clicks use visualRect, so the view must be laid out and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

QRect TestFrameMultiSel::rowRect(int row) const
{
    return frame->tv()->visualRect(frame->tv()->model()->index(row, 1 + (frame->ShowID ? 0 : 1)));
}

void TestFrameMultiSel::clickRow(int row)
{
    // Clicks the middle of a data cell, not the tick column; a plain row click is enough to toggle
    // the tick.
    QTest::mouseClick(frame->tv()->viewport(), Qt::LeftButton, {}, rowRect(row).center());
}

void TestFrameMultiSel::shape()
{
    open();
    QCOMPARE(frame->findChild<QCheckBox*>(u"cbSelectAll"_s)->text(), u"Zaznacz/odznacz wszystko"_s);
    QCOMPARE(frame->findChild<QCheckBox*>(u"cbFilterSelected"_s)->text(), u"Pokaż zaznaczone"_s);
    QCOMPARE(frame->findChild<QLabel*>(u"lCnt"_s)->toolTip(), u"Liczba zaznaczonych rekordów"_s);
    QCOMPARE(frame->bRun()->text(), u"Zastosuj"_s);
    QCOMPARE(count(), u"0"_s);
    const QTableView* tv = frame->tv();
    QCOMPARE(tv->model()->headerData(0, Qt::Horizontal).toString(), u"Zaznacz"_s);
    QCOMPARE(tv->horizontalHeader()->sectionSize(0), 64);
    QVERIFY(tv->isColumnHidden(1)); // the identifier
    QVERIFY(!tv->isColumnHidden(2));
    // Worker 9 is inactive, so only 5 of the 6 inserted rows appear.
    QCOMPARE(visibleRows(), 5);
    QCOMPARE(tv->model()->index(0, 2).data().toString(), u"Adam A"_s);
    QCOMPARE(tv->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestFrameMultiSel::clickAndSpaceTick()
{
    open();
    clickRow(0);
    clickRow(2);
    frame->tv()->setFocus();
    frame->tv()->setCurrentIndex(frame->tv()->model()->index(3, 2));
    QTest::keyClick(frame->tv(), Qt::Key_Space);
    // Space ticks the current row and moves the cursor one row down, from 3 to 4.
    QCOMPARE(frame->tv()->currentIndex().row(), 4);
    QCOMPARE(count(), u"3"_s);
    // Ticked rows are painted orange, while unticked rows return no background at all.
    QCOMPARE(frame->tv()->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 165, 0));
    QVERIFY(!frame->tv()->model()->index(1, 2).data(Qt::BackgroundRole).isValid());
    QTest::mouseClick(frame->findChild<QCheckBox*>(u"cbFilterSelected"_s), Qt::LeftButton);
    QCOMPARE(visibleRows(), 3);
    // Rows 0, 2 and 3 are ticked, giving IDs 12, 40 and 3 in row order.
    QCOMPARE(frame->ProduceInString(), u"12,40,3"_s);
    clickRow(0); // unticks Adam, who leaves the list of ticked rows
    QCOMPARE(count(), u"2"_s);
    QCOMPARE(visibleRows(), 2);
    QTest::mouseClick(frame->findChild<QCheckBox*>(u"cbFilterSelected"_s), Qt::LeftButton);
    QCOMPARE(visibleRows(), 5);
}

void TestFrameMultiSel::spaceOnLastRowStays()
{
    open();
    frame->tv()->setFocus();
    frame->tv()->setCurrentIndex(frame->tv()->model()->index(4, 2));
    QTest::keyClick(frame->tv(), Qt::Key_Space);
    // On the last row Space ticks but cannot move; a second Space unticks, leaving an empty
    // string.
    QCOMPARE(frame->tv()->currentIndex().row(), 4);
    QCOMPARE(frame->ProduceInString(), u"7"_s);
    QTest::keyClick(frame->tv(), Qt::Key_Space);
    QCOMPARE(frame->ProduceInString(), QString());
}

void TestFrameMultiSel::selectAllReachesHiddenRows()
{
    open();
    clickRow(1);
    auto* all = frame->findChild<QCheckBox*>(u"cbSelectAll"_s);
    QTest::mouseClick(frame->findChild<QCheckBox*>(u"cbFilterSelected"_s), Qt::LeftButton);
    QCOMPARE(visibleRows(), 1);
    QTest::mouseClick(all, Qt::LeftButton);
    // Select-all also ticks the four rows hidden by the filter, which then reappear because they
    // are now ticked.
    QCOMPARE(count(), u"5"_s);
    QCOMPARE(visibleRows(), 5);
    clickRow(0);
    // The first click unticks Adam, who drops out of the filtered view, so this click hits
    // Barbara, who moved up to row 0; 3 rows remain.
    clickRow(0);
    QCOMPARE(visibleRows(), 3);
    QTest::mouseClick(all, Qt::LeftButton); // off: every tick goes, the hidden rows' too
    QCOMPARE(count(), u"0"_s);
    QCOMPARE(visibleRows(), 0);
    QCOMPARE(frame->ProduceInString(), QString());
}

void TestFrameMultiSel::setFilterNarrowsTheDataSet()
{
    open();
    clickRow(3); // 3
    clickRow(4); // 7
    frame->SetFilter();
    QCOMPARE(fed.size(), 1);
    QCOMPARE(fed.first().a, (QList<qint32> {3, 7}));
    QCOMPARE(frame->Selected.a, (QList<qint32> {3, 7}));
    QCOMPARE(ds->Filter(), u"(ID=3) OR (ID=7)"_s);
    QVERIFY(ds->Filtered());
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(visibleRows(), 2);
    QCOMPARE(count(), u"2"_s);
    // Clearing restores all 5 records but keeps both ticks.
    frame->ClearFilter();
    QVERIFY(!ds->Filtered());
    QCOMPARE(ds->RecordCount(), 5);
    QCOMPARE(visibleRows(), 5);
    QCOMPARE(frame->ProduceInString(), u"3,7"_s);
    QCOMPARE(count(), u"2"_s);
}

void TestFrameMultiSel::setFilterWithNothingTicked()
{
    open();
    // With no ticks, Feedback is still called once with an empty array and the dataset stays
    // unfiltered.
    frame->SetFilter();
    QCOMPARE(fed.size(), 1);
    QCOMPARE(fed.first().Count(), 0);
    QCOMPARE(ds->RecordCount(), 5);
    QCOMPARE(visibleRows(), 5);
}

void TestFrameMultiSel::collectingInRowOrder()
{
    open();
    clickRow(2); // 40
    clickRow(0); // 12
    clickRow(1); // 5
    // Ticks are clicked in the order 40, 12, 5, but both outputs follow row order.
    QCOMPARE(frame->ProduceInString(), u"12,5,40"_s);
    QList<qint32> visited;
    frame->Iterate([&visited](qint32 id) { visited.append(id); });
    QCOMPARE(visited, (QList<qint32> {12, 5, 40}));
}

void TestFrameMultiSel::setSelectedSkipsUnknownAndKeepsTicks()
{
    open();
    clickRow(0);
    TIntArr r;
    r.Add(99);
    r.Add(7);
    r.Add(9); // inactive, not in the list
    // 99 is not in the list at all and 9 is inactive, so only 7 is added, and Adam's existing tick
    // on 12 stays.
    frame->SetSelected(r);
    QCOMPARE(frame->ProduceInString(), u"12,7"_s);
}

void TestFrameMultiSel::runDropsTicks()
{
    open();
    clickRow(0);
    QTest::mouseClick(frame->findChild<QCheckBox*>(u"cbFilterSelected"_s), Qt::LeftButton);
    // Running again on the same dataset drops every tick and turns off the ticked-only view.
    frame->Run(ds.get());
    QCOMPARE(count(), u"0"_s);
    QCOMPARE(visibleRows(), 5);
    QVERIFY(!frame->findChild<QCheckBox*>(u"cbFilterSelected"_s)->isChecked());
    // Off leaves the view with no rows.
    frame->Off();
    QCOMPARE(visibleRows(), 0);
}

void TestFrameMultiSel::identifierOnly()
{
    // Without the Active condition all 6 workers show, and the model has just the tick column and
    // ID.
    open(u"SELECT ID FROM Worker"_s);
    QCOMPARE(frame->tv()->model()->columnCount(), 2);
    QVERIFY(!frame->tv()->isColumnHidden(0));
    QVERIFY(frame->tv()->isColumnHidden(1));
    QCOMPARE(visibleRows(), 6);
}

void TestFrameMultiSel::runButtonWithoutFeedbackClosesTheWindow()
{
    open();
    clickRow(0);
    QTest::mouseClick(frame->bRun(), Qt::LeftButton);
    // With Feedback set, the run button reports the ticks and leaves the window open; once
    // Feedback is null, the same button closes the window instead.
    QCOMPARE(fed.size(), 1);
    QVERIFY(window->isVisible());
    frame->Feedback = nullptr;
    QTest::mouseClick(frame->bRun(), Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestFrameMultiSel)
#include "TestFrameMultiSel.moc"
