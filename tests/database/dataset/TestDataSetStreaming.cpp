// Streaming every row of a dataset page by page (exports): the same rows in the
// same order as one whole read, also when the pages break inside runs of equal
// values and when other users change the table during the walk.
#include "DataSetFixtures.h"
#include "TestDatabase.h"

#include "database/dataset/TDataSet.h"

#include <QSet>
#include <QTest>

using namespace DataSetFixtures;
using namespace Qt::StringLiterals;

namespace {

/// More rows than two pages of a streamed read.
constexpr int kRows = 12001;

} // namespace

class TestDataSetStreaming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void streamsEveryRowInTheDataSetsOrder_data();
    void streamsEveryRowInTheDataSetsOrder();
    void changesDuringTheWalkNeitherRepeatNorSkip();
    void floatOrderStreamsByPosition();

private:
    std::unique_ptr<TestDatabase> db;
};

void TestDataSetStreaming::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    db->emptyTables();
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Zieliński'), "
                             "(2, 'Anna', 'adamska'), (3, 'Ewa', 'Nowak'), (4, 'Łucja', 'Łada')"_s);
    // Few distinct values, so that runs of ties cross the page boundaries; NULLs
    // in every sorted column; doubles that need all 17 digits.
    db->connection().execute(
        u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) SELECT seq, "
        "IF(seq MOD 11 = 0, NULL, DATE('2026-03-01') - INTERVAL (seq MOD 40) DAY), 1 + seq MOD 4, "
        "ELT(1 + seq MOD 3, 'P', 'U', 'C'), IF(seq MOD 7 = 0, NULL, SEC_TO_TIME(seq MOD 500)), 0.5, "
        "1 + seq MOD 20, IF(seq MOD 13 = 0, NULL, (seq MOD 997) / 7e0), CONCAT('i', seq MOD 50) "
        "FROM seq_1_to_%1"_s.arg(kRows));
    makeGauge(db->connection(), kRows);
}

void TestDataSetStreaming::init()
{
    // A test that changes the Work table puts it back itself.
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_s).toInt(), kRows);
}

void TestDataSetStreaming::streamsEveryRowInTheDataSetsOrder_data()
{
    QTest::addColumn<QList<TSortKey>>("sort");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("open");

    QTest::newRow("by key") << QList<TSortKey> {} << QString() << true;
    QTest::newRow("by key, closed dataset") << QList<TSortKey> {} << QString() << false;
    QTest::newRow("value, NULL first") << QList<TSortKey> {{u"Value"_s, false}} << QString() << true;
    QTest::newRow("value descending, NULL last") << QList<TSortKey> {{u"Value"_s, true}} << QString() << true;
    QTest::newRow("date descending, then time")
        << QList<TSortKey> {{u"Date"_s, true}, {u"Time"_s, false}} << QString() << true;
    QTest::newRow("lookup text, Polish letters and case")
        << QList<TSortKey> {{u"Worker"_s, false}} << QString() << true;
    QTest::newRow("state, info descending, value")
        << QList<TSortKey> {{u"State"_s, false}, {u"Info"_s, true}, {u"Value"_s, false}} << QString() << true;
    QTest::newRow("filtered, value descending")
        << QList<TSortKey> {{u"Value"_s, true}} << u"Quantity > 3 AND State <> \"U\""_s << true;
    QTest::newRow("filtered, closed, lookup descending")
        << QList<TSortKey> {{u"Worker"_s, true}} << u"Date IS NOT NULL"_s << false;
}

void TestDataSetStreaming::streamsEveryRowInTheDataSetsOrder()
{
    QFETCH(QList<TSortKey>, sort);
    QFETCH(QString, filter);
    QFETCH(bool, open);

    const QList<qlonglong> expected = wholeOrder(db->connection(), sort, filter);
    QVERIFY(expected.size() > 5000); // more than one page
    auto ds = workSet(db->connection());
    ds->setPageSize(100);
    setOrderAndFilter(*ds, sort, filter);
    if (open)
        ds->Open();
    QList<qlonglong> visited;
    visited.reserve(expected.size());
    qsizetype named = 0;
    ds->ForEachRow([&](const TRecord& r) {
        visited.append(r.value(u"ID"_s).toLongLong());
        if (!r.value(u"Worker"_s).toString().isEmpty())
            ++named;
    });
    QCOMPARE(visited.size(), expected.size());
    QCOMPARE(visited, expected);
    QCOMPARE(named, visited.size()); // the lookup texts are filled on every row
    QCOMPARE(ds->RecordCount(), qsizetype(open ? 100 : 0));
}

void TestDataSetStreaming::changesDuringTheWalkNeitherRepeatNorSkip()
{
    const QList<TSortKey> sort {{u"Value"_s, true}};
    const QList<qlonglong> expected = wholeOrder(db->connection(), sort, {});
    auto ds = workSet(db->connection());
    ds->setSort(sort);
    ds->Open();
    auto other = db->connect();
    QList<qlonglong> visited;
    ds->ForEachRow([&](const TRecord& r) {
        visited.append(r.value(u"ID"_s).toLongLong());
        if (visited.size() != 100)
            return;
        // Another user deletes rows already passed and adds one in front of them.
        QStringList passed;
        for (qsizetype i = 0; i < 50; ++i)
            passed.append(QString::number(expected.at(i)));
        other->execute(u"DELETE FROM Work WHERE ID IN (%1)"_s.arg(passed.join(u',')));
        other->execute(u"INSERT INTO Work (ID, State, Value) VALUES (%1, 'P', 1e9)"_s.arg(kRows + 1));
    });
    // Put the table back for the other tests before comparing.
    other->execute(u"DELETE FROM Work WHERE ID > %1"_s.arg(kRows));
    db->connection().execute(
        u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) SELECT seq, "
        "IF(seq MOD 11 = 0, NULL, DATE('2026-03-01') - INTERVAL (seq MOD 40) DAY), 1 + seq MOD 4, "
        "ELT(1 + seq MOD 3, 'P', 'U', 'C'), IF(seq MOD 7 = 0, NULL, SEC_TO_TIME(seq MOD 500)), 0.5, "
        "1 + seq MOD 20, IF(seq MOD 13 = 0, NULL, (seq MOD 997) / 7e0), CONCAT('i', seq MOD 50) "
        "FROM seq_1_to_%1 WHERE seq NOT IN (SELECT ID FROM Work)"_s.arg(kRows));
    QCOMPARE(QSet<qlonglong>(visited.cbegin(), visited.cend()).size(), visited.size());
    QCOMPARE(visited, expected);
}

void TestDataSetStreaming::floatOrderStreamsByPosition()
{
    // A FLOAT arrives as fewer digits than it holds: the walk must not lose or repeat rows for that.
    auto all = gaugeSet(db->connection());
    all->setFetchAll(true);
    all->Open();
    QList<qlonglong> expected;
    for (qsizetype row = 0; row < all->RecordCount(); ++row)
        expected.append(all->ValueAt(row, u"ID"_s).toLongLong());
    QCOMPARE(expected.size(), kRows);

    auto ds = gaugeSet(db->connection());
    ds->Open();
    QList<qlonglong> visited;
    ds->ForEachRow([&](const TRecord& r) { visited.append(r.value(u"ID"_s).toLongLong()); });
    QCOMPARE(visited, expected);
}

QTEST_GUILESS_MAIN(TestDataSetStreaming)
#include "TestDataSetStreaming.moc"
