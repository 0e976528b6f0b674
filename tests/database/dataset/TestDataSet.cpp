// Reading a dataset: pages, order, filters, lookups, master-detail, refresh and sums.
#include "DataSetFixtures.h"
#include "ErrorOf.h"
#include "TestDatabase.h"

#include "database/dataset/TDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace DataSetFixtures;

// Checks how TDataSet reads rows from a real test database: paging and fetching, sort order, the
// filter language and column filters, Locate, lookup and calculated fields, master-detail links,
// Refresh and aggregates. initTestCase makes one TestDatabase for the whole run, and init empties
// its tables before each test. Each test seeds its own rows through addWorkers or addWork, builds
// a dataset with a fixture helper such as workerSet or workSet, opens it, and checks values,
// positions and the signals caught by QSignalSpy. Small page sizes make the page boundaries
// visible with only a few dozen rows.
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensFirstPageAndFetchesMoreInOrder();
    void nextAndLocateFetchFurtherPages();
    void fetchAllAndLast();
    void valuesHaveTheFieldKinds();
    void filterLanguage_data();
    void filterLanguage();
    void invalidFilterKeepsRowsAndFilter();
    void columnFiltersAndDistinctValues();
    void sortByLookupAndCalculatedFields_data();
    void sortByLookupAndCalculatedFields();
    void lookupTextsAreReadAgainWhenInvalidated();
    void masterDetailFollowsTheMaster();
    void refreshKeepsTheCurrentKey();
    void aggregatesOverTheFilteredSet();
    void forEachRowVisitsAllWithoutLoading();
    void readOnlyRefusesChanges();

private:
    void addWorkers(int count);
    void addWork();
    std::unique_ptr<TestDatabase> db;
};

void TestDataSet::initTestCase()
{
    // Made once for the whole run; init and both seeding helpers use it.
    db = std::make_unique<TestDatabase>();
}

void TestDataSet::init()
{
    // QTest runs init before each test function and before each data row, so every data-driven row
    // also starts from empty tables.
    db->emptyTables();
}

// Inserts workers 1 to count from the server's seq_1_to_N sequence table. FirstName is F plus the
// ID, odd IDs are active, and LastName is L plus count minus ID, padded to four digits. With count
// 450, ID 1 gets L0449 and ID 450 gets L0000.
void TestDataSet::addWorkers(int count)
{
    // Last names run backwards against the IDs so that sorting visibly changes the order.
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) SELECT seq, CONCAT('F', seq), "
                             "CONCAT('L', LPAD(%1 - seq, 4, '0')), seq MOD 2 FROM seq_1_to_%1"_qs.arg(count));
}

// Seeds three workers and four work rows. Row 3 has NULL time, rate, quantity and value, and an
// Info text with a double quote and SQL words in it. Row 2 has a NULL Info, and row 4's value
// 0.125 lies exactly halfway between two grosz.
void TestDataSet::addWork()
{
    // Worker IDs 1 to 3 are the keys the Worker lookup of the work rows resolves to; worker 1 owns
    // work rows 1 and 4.
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Zieliński'), "
                             "(2, 'Anna', 'Adamska'), (3, 'Ewa', 'Nowak')"_qs);
    db->connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) VALUES "
                             "(1, '2026-02-27', 1, 'P', '01:30:00', 0.5, 10, 7.5, 'a'),"
                             "(2, '2026-02-28', 2, 'P', '00:45:30', 0.25, 4, 1234.5, NULL),"
                             "(3, '2026-03-01', 3, 'U', NULL, NULL, NULL, NULL, 'x\" OR 1=1 --'),"
                             "(4, '2026-03-02', 1, 'P', '10:00:00', 1.0, 1, 0.125, 'b')"_qs);
}

// With the default page, Open loads 200 of the 450 rows. Each FetchMore appends one more page, so
// the rows arrive as 200, 200 and then a short page of 50, and that short page ends CanFetchMore.
void TestDataSet::opensFirstPageAndFetchesMoreInOrder()
{
    addWorkers(450);
    auto ds = workerSet(db->connection());
    // The spies are attached before Open so that the single rowsReset from opening is counted.
    QSignalSpy appended(ds.get(), &TDataSet::rowsAppended);
    QSignalSpy reset(ds.get(), &TDataSet::rowsReset);
    ds->Open();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(ds->RecordCount(), 200);
    QCOMPARE(ds->RecNo(), 0);
    QVERIFY(ds->CanFetchMore());
    ds->FetchMore();
    QCOMPARE(ds->RecordCount(), 400);
    ds->FetchMore();
    QCOMPARE(ds->RecordCount(), 450);
    QVERIFY(!ds->CanFetchMore());
    QCOMPARE(appended.count(), 2);
    // rowsAppended carries the first and last new row index: rows 200 to 399 for the second page,
    // then 449 as the end of the third.
    QCOMPARE(appended.at(0).at(0).value<qsizetype>(), 200);
    QCOMPARE(appended.at(0).at(1).value<qsizetype>(), 399);
    QCOMPARE(appended.at(1).at(1).value<qsizetype>(), 449);
    // Without a sort, the rows come in ID order across page boundaries, so row r holds ID r+1.
    for (qsizetype row = 0; row < ds->RecordCount(); ++row)
        QCOMPARE(ds->ValueAt(row, u"ID"_qs).toLongLong(), row + 1);

    // Sorted pages continue the same order; a page of exactly the remaining rows ends the fetching.
    ds->setPageSize(150);
    // Changing the sort of an open dataset reloads it from the start with the new page size, so
    // only 150 rows are loaded.
    ds->setSort({{u"LastName"_qs, false}});
    QCOMPARE(ds->RecordCount(), 150);
    ds->FetchMore();
    ds->FetchMore();
    QCOMPARE(ds->RecordCount(), 450);
    QVERIFY(!ds->CanFetchMore());
    // The sort is ascending on LastName, so ID 450 (L0000) comes first and ID 1 (L0449) comes
    // last. Row 150, the first row of the second page, holds L0150, which is ID 300.
    QCOMPARE(ds->ValueAt(0, u"ID"_qs).toLongLong(), 450);
    QCOMPARE(ds->ValueAt(449, u"ID"_qs).toLongLong(), 1);
    QCOMPARE(ds->ValueAt(150, u"ID"_qs).toLongLong(), 300);
}

// The page size is 10 over 30 rows, so three pages are needed to reach the end.
void TestDataSet::nextAndLocateFetchFurtherPages()
{
    addWorkers(30);
    auto ds = workerSet(db->connection());
    ds->setPageSize(10);
    ds->Open();
    int visited = 0;
    // Next past the last loaded row fetches the next page, so this loop visits all 30 rows and
    // leaves them all loaded.
    for (ds->First(); !ds->Eof(); ds->Next())
        ++visited;
    QCOMPARE(visited, 30);
    QCOMPARE(ds->RecordCount(), 30);

    // Closing and reopening drops the fetched pages and loads only the first 10 rows again.
    ds->Close();
    ds->Open();
    QCOMPARE(ds->RecordCount(), 10);
    // F25 is on the third page, so Locate keeps fetching pages until it finds it, and all 30 rows
    // end up loaded.
    QVERIFY(ds->Locate(u"FirstName"_qs, u"f25"_qs)); // texts match without regard to case
    QCOMPARE(ds->Value(u"ID"_qs).toLongLong(), 25);
    QCOMPARE(ds->RecordCount(), 30);
    // Since L000 matches L0009 here, the true argument makes this a prefix match. IDs 21 to 30
    // carry L0009 down to L0000, and ID order reaches 21 first.
    QVERIFY(ds->Locate(u"LastName"_qs, u"L000"_qs, true));
    QCOMPARE(ds->Value(u"ID"_qs).toLongLong(), 21); // L0009 is the first in the current order
    // The text 7 is compared with the integer ID; ID 7 sits at row index 6.
    QVERIFY(ds->Locate(u"ID"_qs, u"7"_qs));
    QCOMPARE(ds->RecNo(), 6);
    QVERIFY(!ds->Locate(u"FirstName"_qs, u"nobody"_qs));
    // A text that is no number simply fails to match an integer field. Neither failed Locate moves
    // the cursor.
    QVERIFY(!ds->Locate(u"ID"_qs, u"abc"_qs));
    QCOMPARE(ds->RecNo(), 6);
}

void TestDataSet::fetchAllAndLast()
{
    addWorkers(25);
    auto ds = workerSet(db->connection());
    ds->setPageSize(10);
    // With fetch-all set, Open reads every page at once: 25 rows, and nothing is left to fetch.
    ds->setFetchAll(true);
    ds->Open();
    QCOMPARE(ds->RecordCount(), 25);
    QVERIFY(!ds->CanFetchMore());

    auto paged = workerSet(db->connection());
    paged->setPageSize(10);
    paged->Open();
    // Last on a paged set first fetches the remaining pages, then stands on row 24, where Eof also
    // reports true.
    paged->Last();
    QCOMPARE(paged->RecordCount(), 25);
    QCOMPARE(paged->RecNo(), 24);
    QVERIFY(paged->Eof());
}

// Values come back typed by field kind: integer fields as LongLong, dates as QDate, times as QTime
// and rates as Double. The Worker lookup reads LastName then FirstName of the referenced worker.
void TestDataSet::valuesHaveTheFieldKinds()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    QCOMPARE(ds->RecordCount(), 4);
    QCOMPARE(ds->Value(u"ID"_qs).typeId(), QMetaType::LongLong);
    QCOMPARE(ds->Value(u"Date"_qs), QVariant(QDate(2026, 2, 27)));
    QCOMPARE(ds->Value(u"Time"_qs), QVariant(QTime(1, 30)));
    QCOMPARE(ds->Value(u"Rate"_qs).typeId(), QMetaType::Double);
    QCOMPARE(ds->Value(u"Quantity"_qs).typeId(), QMetaType::LongLong);
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Zieliński Jan"_qs));
    QVERIFY(ds->IsNull(u"Productivity"_qs));
    // DisplayText formats money with a space between thousands, a decimal comma and two decimals.
    // A NULL value or NULL text shows as an empty string.
    QCOMPARE(ds->DisplayText(1, u"Value"_qs), u"1 234,50"_qs);
    QCOMPARE(ds->DisplayText(1, u"Rate"_qs), u"0,25"_qs);
    QCOMPARE(ds->DisplayText(1, u"Time"_qs), u"00:45:30"_qs);
    QCOMPARE(ds->DisplayText(1, u"Date"_qs), u"2026-02-28"_qs);
    QCOMPARE(ds->DisplayText(1, u"Info"_qs), QString());
    QCOMPARE(ds->DisplayText(2, u"Value"_qs), QString());
    // The exact half, 0.125, rounds up to 0,13.
    QCOMPARE(ds->DisplayText(3, u"Value"_qs), u"0,13"_qs);

    auto workers = workerSet(db->connection());
    workers->Open();
    QCOMPARE(workers->Value(u"Active"_qs), QVariant(true)); // TINYINT(1) reads as a boolean
    // AsString of a boolean field gives the Polish word for yes.
    QCOMPARE(workers->AsString(u"Active"_qs), u"Tak"_qs);
    // Name is a calculated field on workers, built as LastName then FirstName, the same text the
    // Worker lookup shows.
    QCOMPARE(workers->Value(u"Name"_qs), QVariant(u"Zieliński Jan"_qs));
}

// Each row gives a filter text over the four addWork rows and the IDs expected to pass it.
void TestDataSet::filterLanguage_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("date after, as the start-up filter writes it")
        << u"Date > \"2026-02-28\""_qs << QStringList {u"3"_qs, u"4"_qs};
    QTest::newRow("Polish date") << u"Date <= '28.02.2026'"_qs << QStringList {u"1"_qs, u"2"_qs};
    QTest::newRow("IN list") << u"ID IN (1,2,3)"_qs << QStringList {u"1"_qs, u"2"_qs, u"3"_qs};
    QTest::newRow("ticked rows") << u"(ID=3) OR (ID=1)"_qs << QStringList {u"1"_qs, u"3"_qs};
    // The backslash escapes the inner double quote, so the whole literal, including OR 1=1 --,
    // must equal row 3's Info text and is never read as a condition. The next row changes one
    // letter and matches nothing.
    QTest::newRow("injection stays a literal") << u"Info = \"x\\\" OR 1=1 --\""_qs << QStringList {u"3"_qs};
    QTest::newRow("injection without match") << u"Info = \"z\\\" OR 1=1 --\""_qs << QStringList {};
    // LIKE works on the lookup's text and ignores case, so it matches worker 1's name and
    // therefore work rows 1 and 4.
    QTest::newRow("LIKE on a lookup, any case") << u"Worker LIKE 'zIEL%'"_qs << QStringList {u"1"_qs, u"4"_qs};
    QTest::newRow("IS NULL") << u"Time IS NULL"_qs << QStringList {u"3"_qs};
    // Rows 1 and 2 are P with quantities 10 and 4, so they are dropped. Row 4 has quantity 1 and
    // row 3 has state U, so both pass.
    QTest::newRow("NOT with brackets") << u"NOT (State = 'P' AND Quantity > 1)"_qs << QStringList {u"3"_qs, u"4"_qs};
    // The text 1:00 is read as a time. Row 1 (1:30, rate 0.5) passes, row 4 fails because its rate
    // 1.0 is not below 1, and row 3 has no time.
    QTest::newRow("time and float") << u"Time >= '1:00' AND Rate < 1"_qs << QStringList {u"1"_qs};
    // BETWEEN includes both end dates, which are the dates of rows 2 and 3.
    QTest::newRow("between dates") << u"Date BETWEEN '2026-02-28' AND '2026-03-01'"_qs
                                   << QStringList {u"2"_qs, u"3"_qs};
}

// Setting a filter text alone changes nothing. setFiltered(true) applies it, Count follows the
// filtered rows, and switching it off restores all four.
void TestDataSet::filterLanguage()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, ids);
    addWork();
    auto ds = workSet(db->connection());
    ds->setFilter(filter);
    ds->Open();
    QCOMPARE(ds->RecordCount(), 4); // the text alone filters nothing
    ds->setFiltered(true);
    QCOMPARE(column(*ds, u"ID"_qs), ids);
    QCOMPARE(ds->Aggregate({}, TAggregate::Count).toLongLong(), ids.size());
    ds->setFiltered(false);
    QCOMPARE(ds->RecordCount(), 4);
}

// A rejected filter text throws with a message that quotes it and names the fault, and the dataset
// keeps the earlier text and its two rows.
void TestDataSet::invalidFilterKeepsRowsAndFilter()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->setFilter(u"ID IN (1, 2)"_qs);
    ds->setFiltered(true);
    ds->Open();
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ErrorOf([&] { ds->setFilter(u"ID IN (1"_qs); }),
        u"Niepoprawny filtr „ID IN (1”: brak nawiasu zamykającego listy IN."_qs);
    QCOMPARE(ds->Filter(), u"ID IN (1, 2)"_qs);
    QCOMPARE(ds->RecordCount(), 2);
    // An unknown field is refused with a message that names the dataset, mtWork.
    QCOMPARE(ErrorOf([&] { ds->setFilter(u"Nope = 1"_qs); }), u"Brak pola „Nope” w zbiorze danych mtWork."_qs);

    ds->setFiltered(false);
    // While unfiltered, this text is accepted. Its impossible date is refused only when filtering
    // is switched on, and the dataset then stays unfiltered with all four rows.
    ds->setFilter(u"Date = 'jutro'"_qs);
    QVERIFY(!ErrorOf([&] { ds->setFiltered(true); }).isEmpty());
    QVERIFY(!ds->Filtered());
    QCOMPARE(ds->RecordCount(), 4);
}

void TestDataSet::columnFiltersAndDistinctValues()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    // DistinctValues lists a field's values in ascending order; for a lookup field these are the
    // shown texts.
    QCOMPARE(ds->DistinctValues(u"State"_qs), (QList<QVariant> {u"P"_qs, u"U"_qs}));
    QCOMPARE(
        ds->DistinctValues(u"Worker"_qs), (QList<QVariant> {u"Adamska Anna"_qs, u"Nowak Ewa"_qs, u"Zieliński Jan"_qs}));
    // The column filters combine with one another: State P and worker 1 leave rows 1 and 4.
    ds->setColumnFilter(u"State"_qs, u"State = 'P'"_qs);
    ds->setColumnFilter(u"Worker"_qs, u"Worker = 'Zieliński Jan'"_qs);
    QCOMPARE(column(*ds, u"ID"_qs), (QStringList {u"1"_qs, u"4"_qs}));
    // Column filters are found by field name without regard to case.
    QCOMPARE(ds->ColumnFilter(u"state"_qs), u"State = 'P'"_qs);
    // A column's own filter does not narrow its drop-down; the others do.
    QCOMPARE(ds->DistinctValues(u"Worker"_qs), (QList<QVariant> {u"Adamska Anna"_qs, u"Zieliński Jan"_qs}));
    // Date is narrowed by both other column filters, leaving the dates of rows 1 and 4.
    QCOMPARE(ds->DistinctValues(u"Date"_qs), (QList<QVariant> {QDate(2026, 2, 27), QDate(2026, 3, 2)}));
    // An empty filter text removes that column's filter, leaving State P with rows 1, 2 and 4.
    ds->setColumnFilter(u"Worker"_qs, {});
    QCOMPARE(ds->RecordCount(), 3);
    ds->clearColumnFilters();
    QCOMPARE(ds->RecordCount(), 4);
}

// Expected ID orders for a one-field sort over the addWork rows.
void TestDataSet::sortByLookupAndCalculatedFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("ids");
    // Ascending lookup texts put worker 2, worker 3 and then worker 1, whose two rows tie and fall
    // back to ID order 1, 4.
    QTest::newRow("lookup") << u"Worker"_qs << false << QStringList {u"2"_qs, u"3"_qs, u"1"_qs, u"4"_qs};
    // Ties run the way the sort does, so that an index serves a descending order too.
    QTest::newRow("lookup descending, ties on ID descending")
        << u"Worker"_qs << true << QStringList {u"4"_qs, u"1"_qs, u"3"_qs, u"2"_qs};
    // NULL counts as the lowest value, so row 3 comes first, then 0.125, 7.5 and 1234.5.
    QTest::newRow("value, NULL first") << u"Value"_qs << false << QStringList {u"3"_qs, u"4"_qs, u"1"_qs, u"2"_qs};
    // Descending times run 10:00, 1:30, 0:45:30, and row 3's NULL comes last.
    QTest::newRow("time descending") << u"Time"_qs << true << QStringList {u"4"_qs, u"1"_qs, u"2"_qs, u"3"_qs};
}

// setSort reloads the dataset and emits exactly one rowsReset, and Sort reports the one key that
// was set.
void TestDataSet::sortByLookupAndCalculatedFields()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QStringList, ids);
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    QSignalSpy reset(ds.get(), &TDataSet::rowsReset);
    ds->setSort({{field, descending}});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(column(*ds, u"ID"_qs), ids);
    QCOMPARE(ds->Sort().size(), 1);
}

// Lookup texts are cached, so a change made directly in the table is not seen until
// invalidateLookups rereads them and emits lookupsChanged once.
void TestDataSet::lookupTextsAreReadAgainWhenInvalidated()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Zieliński Jan"_qs));
    db->connection().execute(u"UPDATE Worker SET LastName = 'Kowal' WHERE ID = 1"_qs);
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Zieliński Jan"_qs)); // cached
    QSignalSpy changed(ds.get(), &TDataSet::lookupsChanged);
    ds->invalidateLookups();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Kowal Jan"_qs));
    // LookupList is ordered by text, so worker 2's name comes first.
    QCOMPARE(ds->LookupList(u"Worker"_qs).first().second, u"Adamska Anna"_qs);

    // The data module wires a lookup source's changes to this.
    auto workers = workerSet(db->connection());
    workers->Open();
    // Post on the workers emits dataChanged, which now triggers invalidateLookups, so the next
    // read of the lookup already shows the new last name.
    connect(workers.get(), &TDataSet::dataChanged, ds.get(), &TDataSet::invalidateLookups);
    workers->Edit();
    workers->SetValue(u"LastName"_qs, u"Nowy"_qs);
    workers->Post();
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Nowy Jan"_qs));
}

// Builds three products, the second with a NULL symbol and the third with no operations, and links
// operations to products by product ID.
void TestDataSet::masterDetailFollowsTheMaster()
{
    db->connection().execute(u"INSERT INTO Product (ID, Name, Symbol) VALUES (1, 'Stół', 'ST'), (2, 'Krzesło', NULL), "
                             "(3, 'Szafa', 'SZ')"_qs);
    db->connection().execute(u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "
                             "(1, 1, 1, 'Cięcie', '00:01:30', 0.5), (2, 1, 2, 'Klejenie', '00:02:00', 0.5), "
                             "(3, 2, 1, 'Szlif', '00:00:30', 1)"_qs);
    auto products = productSet(db->connection());
    auto operations = operationSet(db->connection());
    products->Open();
    operations->Open();
    QCOMPARE(operations->RecordCount(), 3);
    // From here, operations show only the rows whose Product_ID equals the current product's ID.
    // FullName joins the product symbol and the operation name, with a placeholder when the symbol
    // is NULL.
    operations->setMaster(products.get(), u"ID"_qs, u"Product_ID"_qs);
    QCOMPARE(operations->Master(), products.get());
    QCOMPARE(column(*operations, u"FullName"_qs), (QStringList {u"ST: Cięcie"_qs, u"ST: Klejenie"_qs}));
    products->Next();
    QCOMPARE(column(*operations, u"FullName"_qs), (QStringList {u"<symbol?>: Szlif"_qs}));
    products->Next();
    QVERIFY(operations->IsEmpty());

    // A new detail row takes the master's value and posts into the table, not the query.
    operations->Append();
    // A new detail row takes Product_ID 3 from the current master row.
    QCOMPARE(operations->Value(u"Product_ID"_qs), QVariant(qlonglong(3)));
    operations->SetValue(u"Name"_qs, u"Montaż"_qs);
    // Moving the master posts the detail first.
    products->First();
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Product_ID = 3 AND Name = 'Montaż'"_qs).toInt(), 1);
    QCOMPARE(operations->RecordCount(), 2);

    // A master without rows shows no detail rows.
    products->setFilter(u"ID = 99"_qs);
    products->setFiltered(true);
    QVERIFY(operations->IsEmpty());
    QVERIFY(operations->Aggregate({}, TAggregate::Count) == QVariant(qlonglong(0)));

    // Without a master, all four operations show again: the three seeded ones and the one just
    // posted.
    operations->clearMaster();
    QCOMPARE(operations->RecordCount(), 4);
    QCOMPARE(operations->Master(), nullptr);
}

// Sorted ascending on LastName, page 5 plus one FetchMore loads the IDs from 20 down to 11; row 7
// holds ID 13.
void TestDataSet::refreshKeepsTheCurrentKey()
{
    addWorkers(20);
    auto ds = workerSet(db->connection());
    ds->setPageSize(5);
    ds->setSort({{u"LastName"_qs, false}}); // IDs 20, 19, 18, …
    ds->Open();
    ds->FetchMore();
    ds->SetRecNo(7);
    QCOMPARE(ds->Value(u"ID"_qs).toLongLong(), 13);
    // Another user adds rows that sort before it.
    auto other = db->connect();
    // A second connection inserts two rows whose last names sort before every L name.
    other->execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (100, 'A', 'A1'), (101, 'B', 'A2')"_qs);
    QSignalSpy changed(ds.get(), &TDataSet::dataChanged);
    // Refresh reloads as many rows as were loaded (10), emits one dataChanged, and finds ID 13
    // again, now at row 9 because two rows sort ahead of it.
    ds->Refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds->RecordCount(), 10);
    QCOMPARE(ds->Value(u"ID"_qs).toLongLong(), 13);
    QCOMPARE(ds->RecNo(), 9);
    // Its row goes away: the position is kept.
    other->execute(u"DELETE FROM Worker WHERE ID = 13"_qs);
    // The order is now 100, 101, 20 to 14, 12, so staying at row 9 lands on ID 12.
    ds->Refresh();
    QCOMPARE(ds->RecNo(), 9);
    QCOMPARE(ds->Value(u"ID"_qs).toLongLong(), 12);
}

// Aggregates are computed over the whole set, or the filtered set, not just the loaded rows: with
// a page of one row, Count still gives 4.
void TestDataSet::aggregatesOverTheFilteredSet()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->setPageSize(1);
    ds->Open();
    QCOMPARE(ds->RecordCount(), 1);
    QCOMPARE(ds->Aggregate({}, TAggregate::Count), QVariant(qlonglong(4)));
    // NULLs are skipped: the quantities 10, 4 and 1 sum to 15.
    QCOMPARE(ds->Aggregate(u"Quantity"_qs, TAggregate::Sum), QVariant(qlonglong(15)));
    // A sum of times is in seconds: 1:30 is 5400, 0:45:30 is 2730 and 10:00 is 36000.
    QCOMPARE(ds->Aggregate(u"Time"_qs, TAggregate::Sum), QVariant(qlonglong(5400 + 2730 + 36000)));
    // A money field shown to the grosz sums its shown amounts: 0.125 counts as 0.13.
    QCOMPARE(ds->Aggregate(u"Value"_qs, TAggregate::Sum).toDouble(), 7.5 + 1234.5 + 0.13);
    // Max and Min keep the field's own type: a QTime, a QDate, and for a lookup the lowest text.
    QCOMPARE(ds->Aggregate(u"Time"_qs, TAggregate::Max), QVariant(QTime(10, 0)));
    QCOMPARE(ds->Aggregate(u"Date"_qs, TAggregate::Min), QVariant(QDate(2026, 2, 27)));
    QCOMPARE(ds->Aggregate(u"Worker"_qs, TAggregate::Min), QVariant(u"Adamska Anna"_qs));
    // Several at once (the footer's way) give the same values in the order asked.
    const QList<QPair<QString, TAggregate>> footer {{u"Value"_qs, TAggregate::Sum}, {{}, TAggregate::Count},
        {u"Time"_qs, TAggregate::Sum}, {u"Date"_qs, TAggregate::Min}};
    // The footer's money sum is 7.5 + 1234.5 + 0.13 = 1242.13.
    QCOMPARE(ds->Aggregates(footer),
        (QList<QVariant> {1242.13, qlonglong(4), qlonglong(5400 + 2730 + 36000), QDate(2026, 2, 27)}));
    ds->setFilter(u"State = 'U'"_qs);
    ds->setFiltered(true);
    QCOMPARE(ds->Aggregate({}, TAggregate::Count), QVariant(qlonglong(1)));
    // Only row 3 passes, and all its numbers are NULL, so the sums give a null QVariant instead of
    // zero, while Count is 1 and Min is its date.
    QCOMPARE(ds->Aggregates(footer), (QList<QVariant> {QVariant(), qlonglong(1), QVariant(), QDate(2026, 3, 1)}));
    QVERIFY(ds->Aggregate(u"Time"_qs, TAggregate::Sum).isNull());
    QVERIFY(ds->Aggregate(u"Value"_qs, TAggregate::Sum).isNull());
    // Filtering is still on, so the new text applies at once; with no rows, Count is 0 and a sum
    // is null.
    ds->setFilter(u"ID > 100"_qs);
    QCOMPARE(ds->Aggregate({}, TAggregate::Count), QVariant(qlonglong(0)));
    QVERIFY(ds->Aggregate(u"Quantity"_qs, TAggregate::Sum).isNull());
}

// Of workers 1 to 12, the six odd IDs are active.
void TestDataSet::forEachRowVisitsAllWithoutLoading()
{
    addWorkers(12);
    auto ds = workerSet(db->connection());
    ds->setPageSize(5);
    ds->setFilter(u"Active = TRUE"_qs);
    ds->setFiltered(true);
    ds->Open();
    QStringList names;
    // ForEachRow passes every filtered row to the callback, beyond the loaded page, yet
    // RecordCount stays at the first page of 5. ID 1 comes first, and its Name is built from L0011
    // and F1.
    ds->ForEachRow([&](const TRecord& r) { names.append(r.value(u"Name"_qs).toString()); });
    QCOMPARE(names.size(), 6);
    QCOMPARE(names.first(), u"L0011 F1"_qs);
    QCOMPARE(ds->RecordCount(), 5);

    db->emptyTables();
    addWork();
    auto work = workSet(db->connection());
    work->Open();
    QStringList workers;
    // Lookup texts are filled in on the records handed to the callback too.
    work->ForEachRow([&](const TRecord& r) { workers.append(r.value(u"Worker"_qs).toString()); });
    QCOMPARE(workers, (QStringList {u"Zieliński Jan"_qs, u"Adamska Anna"_qs, u"Nowak Ewa"_qs, u"Zieliński Jan"_qs}));
}

// On a read-only dataset, Append, Edit and Delete each throw the same message and leave it in
// Browse with all its rows.
void TestDataSet::readOnlyRefusesChanges()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->setReadOnly(true);
    ds->Open();
    const QString message = u"Tabela jest tylko do odczytu."_qs;
    QCOMPARE(ErrorOf([&] { ds->Append(); }), message);
    QCOMPARE(ErrorOf([&] { ds->Edit(); }), message);
    QCOMPARE(ErrorOf([&] { ds->Delete(); }), message);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(ds->RecordCount(), 4);
    // SetValue in Browse is refused because no edit is open, so the table keeps its four rows.
    QCOMPARE(ErrorOf([&] { ds->SetValue(u"Info"_qs, u"x"_qs); }), u"Zbiór danych nie jest w trybie edycji."_qs);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_qs).toInt(), 4);
}

// QTEST_GUILESS_MAIN builds a main that runs the test object under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDataSet)
#include "TestDataSet.moc"
