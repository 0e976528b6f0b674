// The last row of a large set without reading the rows before it: every row
// then still answers with the value the whole order gives it, whichever way the
// rows are looked at, and editing, deleting, refreshing and searching keep working.
#include "DataSetFixtures.h"
#include "TestDatabase.h"

#include "database/dataset/TDataSet.h"

#include <QSet>
#include <QTest>

using namespace DataSetFixtures;
using namespace Qt::StringLiterals;

namespace {

// With 3001 rows and pages of 50 the set fills 60 whole pages and leaves a single row on the last
// one.
constexpr int kRows = 3001;
constexpr int kPage = 50;

// Only IDs from 1 to %1 that are not already in Work are inserted, so the same statement both
// fills the table and restores rows deleted by a test. Dates, workers, times and values are NULL
// on every 11th, 17th, 7th and 13th row. Worker_ID runs 1 to 4, matching the four workers. Value
// repeats with period 997, so ties occur: seq 3 and seq 1000 both give 3/7.
const QString kFill = u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) SELECT seq, "
                      "IF(seq MOD 11 = 0, NULL, DATE('2026-03-01') - INTERVAL (seq MOD 40) DAY), "
                      "IF(seq MOD 17 = 0, NULL, 1 + seq MOD 4), ELT(1 + seq MOD 3, 'P', 'U', 'C'), "
                      "IF(seq MOD 7 = 0, NULL, SEC_TO_TIME(seq MOD 500)), 0.5, 1 + seq MOD 20, "
                      "IF(seq MOD 13 = 0, NULL, (seq MOD 997) / 7e0), CONCAT('i', seq MOD 50) "
                      "FROM seq_1_to_%1 WHERE seq NOT IN (SELECT ID FROM Work)"_s;

// The page size, order and filter are set before Open, and Last then jumps to the end of the set
// without paging through it first.
std::unique_ptr<TDataSet> openAtLast(TMyConnection& c, const QList<TSortKey>& sort, const QString& filter)
{
    auto ds = workSet(c);
    ds->setPageSize(kPage);
    setOrderAndFilter(*ds, sort, filter);
    ds->Open();
    ds->Last();
    return ds;
}

qlonglong idAt(TDataSet& ds, qsizetype row)
{
    return ds.ValueAt(row, u"ID"_s).toLongLong();
}

} // namespace

class TestDataSetLastRow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void everyRowAnswersInOrder_data();
    void everyRowAnswersInOrder();
    void floatOrderUsesPositions();
    void fewRowsLeftAreReadWhole();
    void refreshFindsTheCurrentRowAfterOthersChangedTheTable();
    void editDeleteAppendAndLocateAfterTheLastRow();
    void rowsDeletedMeanwhileShowEmptyUntilRefresh();

private:
    // Deletes the rows added past kRows and refills any missing IDs through kFill. It also resets
    // Info, so the count checked in init holds again. Each test that writes to Work calls this
    // last.
    void putBack();
    std::unique_ptr<TestDatabase> db;
};

void TestDataSetLastRow::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    db->emptyTables();
    // Workers 1 to 4 are the only values kFill puts in Worker_ID, so every non-NULL link has a
    // name to sort by.
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Zieliński'), "
                             "(2, 'Anna', 'adamska'), (3, 'Ewa', 'Nowak'), (4, 'Łucja', 'Łada')"_s);
    db->connection().execute(kFill.arg(kRows));
}

void TestDataSetLastRow::init()
{
    // Each test starts from the full table; a failed putBack from the previous test shows up here.
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toInt(), kRows);
}

void TestDataSetLastRow::putBack()
{
    db->connection().execute(u"DELETE FROM Work WHERE ID > %1"_s.arg(kRows));
    db->connection().execute(kFill.arg(kRows));
    db->connection().execute(u"UPDATE Work SET Info = CONCAT('i', ID MOD 50)"_s);
}

void TestDataSetLastRow::everyRowAnswersInOrder_data()
{
    QTest::addColumn<QList<TSortKey>>("sort");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path");

    const QList<TSortKey> byKey;
    const QList<TSortKey> valueDesc {{u"Value"_s, true}};
    const QList<TSortKey> dateTime {{u"Date"_s, false}, {u"Time"_s, true}};
    const QList<TSortKey> worker {{u"Worker"_s, false}};
    const QList<TSortKey> workerDesc {{u"Worker"_s, true}};
    // Each of the six orders is crossed with three reading paths, giving eighteen data rows.
    for (const QString& path : {u"up from the end"_s, u"from the middle out"_s, u"down from the start"_s}) {
        const QByteArray p = path.toUtf8();
        QTest::newRow("by key, " + p) << byKey << QString() << path;
        QTest::newRow("value descending, NULL last, " + p) << valueDesc << QString() << path;
        QTest::newRow("date, time descending, " + p) << dateTime << QString() << path;
        QTest::newRow("worker's name, rows without one first, " + p) << worker << QString() << path;
        QTest::newRow("worker's name descending, " + p) << workerDesc << QString() << path;
        QTest::newRow("filtered, value descending, " + p) << valueDesc << u"Quantity > 3 AND State <> \"U\""_s << path;
    }
}

void TestDataSetLastRow::everyRowAnswersInOrder()
{
    QFETCH(QList<TSortKey>, sort);
    QFETCH(QString, filter);
    QFETCH(QString, path);

    // The reference order comes from the server for the same sort and filter, one ID per row
    // position.
    const QList<qlonglong> expected = wholeOrder(db->connection(), sort, filter);
    // The set has to span more than ten pages, so that Last leaves a long stretch of rows in the
    // middle still to be read.
    QVERIFY(expected.size() > 10 * kPage);
    auto ds = openAtLast(db->connection(), sort, filter);
    // After Last the count is already complete, the cursor sits on the final row, and nothing
    // remains to fetch.
    QCOMPARE(ds->RecordCount(), expected.size());
    QCOMPARE(ds->RecNo(), expected.size() - 1);
    QVERIFY(ds->Eof());
    QVERIFY(!ds->CanFetchMore());
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), expected.last());
    // The lookup text and the calculated fields come with the rows read later too.
    const qsizetype n = expected.size();
    QList<qsizetype> order;
    if (path == u"up from the end") {
        for (qsizetype row = n - 1; row >= 0; --row)
            order.append(row);
    } else if (path == u"down from the start") {
        for (qsizetype row = 0; row < n; ++row)
            order.append(row);
    } else {
        // Jumps into unread rows, then outward from each in both directions.
        for (const qsizetype start : {n / 2, n / 3, 2 * n / 3, n / 5}) {
            for (qsizetype step = 0; step < 3 * kPage; ++step)
                order << start + step << start - step;
        }
        for (qsizetype row = 0; row < n; ++row)
            order.append(row);
    }
    for (const qsizetype row : std::as_const(order)) {
        // Starts near the front can step below zero on a filtered set. For example, with n = 600,
        // 120 − 149 gives −29, which is skipped.
        if (row < 0 || row >= n)
            continue;
        if (idAt(*ds, row) != expected.at(row))
            QFAIL(qPrintable(u"row %1: ID %2, expected %3"_s.arg(row).arg(idAt(*ds, row)).arg(expected.at(row))));
    }
    // Reading rows out of order must not add or drop rows from the count.
    QCOMPARE(ds->RecordCount(), n);
    // The cursor walks the same way.
    ds->SetRecNo(n / 2);
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), expected.at(n / 2));
    ds->Prior();
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), expected.at(n / 2 - 1));
}

void TestDataSetLastRow::floatOrderUsesPositions()
{
    // A FLOAT cannot mark where a page ends: the pages between are read by position.
    makeGauge(db->connection(), kRows);
    // The fetch-all set is the reference. The paged set is compared with it at every seventh row,
    // counting back from the end.
    auto all = gaugeSet(db->connection());
    all->setFetchAll(true);
    all->Open();
    auto ds = gaugeSet(db->connection());
    ds->setPageSize(kPage);
    ds->Open();
    ds->Last();
    QCOMPARE(ds->RecordCount(), all->RecordCount());
    for (qsizetype row = ds->RecordCount() - 1; row >= 0; row -= 7)
        QCOMPARE(ds->ValueAt(row, u"ID"_s), all->ValueAt(row, u"ID"_s));
}

void TestDataSetLastRow::fewRowsLeftAreReadWhole()
{
    // A short way to the end is read as it is: the rows stay in one piece.
    const QList<qlonglong> expected = wholeOrder(db->connection(), {}, u"ID > 2850"_s);
    // ID > 2850 leaves 151 rows: three full pages and one more.
    auto ds = openAtLast(db->connection(), {}, u"ID > 2850"_s);
    QCOMPARE(ds->RecordCount(), expected.size());
    for (qsizetype row = 0; row < expected.size(); ++row)
        QCOMPARE(idAt(*ds, row), expected.at(row));
}

void TestDataSetLastRow::refreshFindsTheCurrentRowAfterOthersChangedTheTable()
{
    const QList<TSortKey> sort {{u"Value"_s, false}};
    auto ds = openAtLast(db->connection(), sort, {});
    // Sorting by Value ascending, the cursor sits in the middle, and its ID is kept to find again
    // after Refresh.
    const qsizetype middle = ds->RecordCount() / 2;
    ds->SetRecNo(middle);
    const qlonglong id = ds->Value(u"ID"_s).toLongLong();

    // Another user deletes rows before it and adds rows at both ends of the order.
    auto other = db->connect();
    const QList<qlonglong> before = wholeOrder(db->connection(), sort, {});
    QStringList gone;
    // This deletes 100 rows, at positions 100, 103 … 397, all before the cursor's row, which sits
    // near position 1500.
    for (qsizetype i = 100; i < 400; i += 3)
        gone.append(QString::number(before.at(i)));
    other->execute(u"DELETE FROM Work WHERE ID IN (%1)"_s.arg(gone.join(u',')));
    // Values −1 and 1e9 put the two new rows at opposite ends of the Value order.
    other->execute(
        u"INSERT INTO Work (ID, State, Value) VALUES (%1, 'P', -1), (%2, 'P', 1e9)"_s.arg(kRows + 1).arg(kRows + 2));
    const QList<qlonglong> after = wholeOrder(db->connection(), sort, {});

    ds->Refresh();
    QCOMPARE(ds->RecordCount(), after.size());
    // Refresh has to follow the row by its ID rather than its old position, since the rows before
    // it changed.
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), id);
    QCOMPARE(ds->RecNo(), after.indexOf(id));
    for (qsizetype row = after.size() - 1; row >= 0; row -= 5)
        QCOMPARE(idAt(*ds, row), after.at(row));
    // This removes the two inserted IDs above kRows and restores the 100 deleted ones.
    putBack();
}

void TestDataSetLastRow::editDeleteAppendAndLocateAfterTheLastRow()
{
    const QList<TSortKey> sort {{u"Worker"_s, false}};
    const QList<qlonglong> expected = wholeOrder(db->connection(), sort, {});
    auto ds = openAtLast(db->connection(), sort, {});
    const qsizetype middle = expected.size() / 2;

    // Edit an unread row far from both ends.
    ds->SetRecNo(middle);
    ds->Edit();
    ds->SetValue(u"Info"_s, u"zmienione"_s);
    // Post writes the change to the table, as the query that follows confirms; the dataset shows
    // the new Info as well.
    ds->Post();
    QCOMPARE(
        db->my().Query(u"SELECT Info FROM Work WHERE ID = %1"_s.arg(expected.at(middle))).toString(), u"zmienione"_s);
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"zmienione"_s);

    // Delete the row after it: the rows below move up by one.
    ds->SetRecNo(middle + 1);
    // The cursor keeps its position and now shows the row that was below the deleted one. The last
    // ID moves up to index size − 2.
    ds->Delete();
    QCOMPARE(ds->RecordCount(), expected.size() - 1);
    QCOMPARE(ds->RecNo(), middle + 1);
    QCOMPARE(ds->Value(u"ID"_s).toLongLong(), expected.at(middle + 2));
    QCOMPARE(idAt(*ds, expected.size() - 2), expected.last());

    // A new row goes after the last one.
    ds->Append();
    ds->SetValue(u"State"_s, u"P"_s);
    ds->SetValue(u"Info"_s, u"nowy"_s);
    ds->Post();
    QCOMPARE(ds->RecordCount(), expected.size());
    QCOMPARE(ds->RecNo(), expected.size() - 1);
    QCOMPARE(ds->Value(u"Info"_s).toString(), u"nowy"_s);

    // Searching from the start passes through rows not read yet.
    const qlonglong sought = expected.at(2 * expected.size() / 3);
    QVERIFY(ds->Locate(u"ID"_s, sought));
    QCOMPARE(ds->RecNo(), 2 * expected.size() / 3 - 1); // one row above it was deleted
    // This restores the deleted row and the edited Info.
    putBack();
}

void TestDataSetLastRow::rowsDeletedMeanwhileShowEmptyUntilRefresh()
{
    auto ds = openAtLast(db->connection(), {}, {});
    const qsizetype n = ds->RecordCount();
    auto other = db->connect();
    // In key order, IDs 1001 to 1100 occupy rows 1000 to 1099 of the set opened above.
    other->execute(u"DELETE FROM Work WHERE ID BETWEEN 1001 AND 1100"_s);
    // No row is shown twice and none out of place; the places of the missing rows stay empty.
    QSet<qlonglong> seen;
    for (qsizetype row = n - 1; row >= 0; --row) {
        const QVariant id = ds->ValueAt(row, u"ID"_s);
        // A row deleted by the other connection reads back as a NULL ID at its old place and is
        // not counted.
        if (id.isNull())
            continue;
        QVERIFY2(!seen.contains(id.toLongLong()), qPrintable(u"row %1 repeats ID %2"_s.arg(row).arg(id.toLongLong())));
        seen.insert(id.toLongLong());
    }
    QCOMPARE(seen.size(), n - 100);
    ds->Refresh();
    QCOMPARE(ds->RecordCount(), n - 100);
    // After Refresh the gap closes: rows 0 to 999 keep IDs 1 to 1000, so row 1000 now holds 1101.
    QCOMPARE(idAt(*ds, 1000), 1101);
    putBack();
}

QTEST_GUILESS_MAIN(TestDataSetLastRow)
#include "TestDataSetLastRow.moc"
