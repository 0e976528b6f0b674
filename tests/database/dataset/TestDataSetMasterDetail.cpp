// A detail dataset following its master: a new master row saved while the
// detail has a new row of its own, and a detail that cannot read its rows.
#include "DataSetFixtures.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/dataset/TDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace DataSetFixtures;
using namespace Qt::StringLiterals;

// Qt Test runs init before and cleanup after every private slot, so each test starts with fresh
// datasets: products as master, operations as its detail, linked by products.ID =
// operations.Product_ID.
class TestDataSetMasterDetail : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, so a single TestDatabase serves every test in the run.
    void initTestCase();
    void init();
    void cleanup();

    void masterSavedInsideDetailAppendKeepsTheNewRow();
    void refusedNewRowAfterTheMasterWasSaved();
    void pendingDetailRowTakesTheKeyOfTheSavedMaster();
    void movingANewMasterSavesItBeforeItsDetail();
    void detailRowOfAnotherMasterIsNotAdopted();
    void droppedNewMasterDropsTheWaitingDetailRow();
    void keyTypedIntoTheNewMasterCountsOnceSaved();
    void detailThatCannotReadItsRowsIsLeftEmpty();

private:
    // Counts Operation rows with a query on db->my(), so it sees what was written to the table and
    // not what the datasets hold; the default condition "1" counts every row.
    qlonglong operationCount(const QString& condition = u"1"_s);
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataSet> products;
    std::unique_ptr<TDataSet> operations;
};

void TestDataSetMasterDetail::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestDataSetMasterDetail::init()
{
    // The two operations (ID 7 for product 1, ID 8 for product 2) exist before any product does,
    // so the product opens empty and the detail starts with no rows.
    db->emptyTables();
    // The emptied Product table gives the next new product the ID 1.
    db->connection().execute(u"INSERT INTO Operation (ID, Product_ID, Numer, Name) VALUES (7, 1, 1, 'Czeka na 1'), "
                             "(8, 2, 1, 'Czeka na 2')"_s);
    products = productSet(db->connection());
    operations = operationSet(db->connection());
    products->Open();
    operations->Open();
    // Both datasets are open before they are linked; from here the detail shows only the rows
    // whose Product_ID equals the master's current ID.
    operations->setMaster(products.get(), u"ID"_s, u"Product_ID"_s);
}

void TestDataSetMasterDetail::cleanup()
{
    // The detail goes first because it holds products.get() as its master.
    operations.reset();
    products.reset();
    // Puts the schema back even if detailThatCannotReadItsRowsIsLeftEmpty stopped before renaming
    // the table back.
    db->connection().execute(u"DROP TABLE IF EXISTS OperationAway"_s);
}

qlonglong TestDataSetMasterDetail::operationCount(const QString& condition)
{
    return db->my().Query(u"SELECT COUNT(*) FROM Operation WHERE "_s + condition).toLongLong();
}

// The hook posts the master while the detail's Append is under way, so product 1 gets ID 1 and the
// detail reloads product 1's rows (ID 7); the half-made new row must survive that reload.
void TestDataSetMasterDetail::masterSavedInsideDetailAppendKeepsTheNewRow()
{
    QVERIFY(operations->IsEmpty());
    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    // The products window's rule: a product typed a moment ago is saved before its first operation.
    operations->OnNewRecord = [this](TDataSet&) { products->Post(); };
    // A reload that dropped and re-added the pending row would show up here as rowRemoved signals.
    QSignalSpy removed(operations.get(), &TDataSet::rowRemoved);
    operations->Append();

    QCOMPARE(products->State(), TDataSetState::Browse);
    QCOMPARE(products->Value(u"ID"_s).toLongLong(), 1);
    QCOMPARE(operations->State(), TDataSetState::Insert);
    QCOMPARE(operations->Value(u"Product_ID"_s).toLongLong(), 1);
    // The new product's own rows, then the new row.
    QCOMPARE(operations->RecordCount(), 2);
    QCOMPARE(operations->ValueAt(0, u"ID"_s).toLongLong(), 7);
    QCOMPARE(operations->RecNo(), 1);
    QVERIFY(operations->IsNull(u"ID"_s));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(operationCount(), 2); // nothing blank was written

    operations->SetValue(u"Name"_s, u"Cięcie"_s);
    operations->Post();
    // One Post writes exactly one row, with the product's key taken from the master.
    QCOMPARE(operationCount(u"Product_ID = 1 AND Name = 'Cięcie'"_s), 1);
    QCOMPARE(operationCount(), 3);
    QCOMPARE(operations->RecordCount(), 2);
    QCOMPARE(operations->Value(u"FullName"_s).toString(), u"<symbol?>: Cięcie"_s);
}

// The hook saves the master, then types into the new row and aborts; Append must pass TAbort on,
// drop the new row and keep the master's save.
void TestDataSetMasterDetail::refusedNewRowAfterTheMasterWasSaved()
{
    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    operations->OnNewRecord = [this](TDataSet& ds) {
        products->Post();
        ds.SetValue(u"Name"_s, u"porzucona"_s);
        throw TAbort();
    };
    QVERIFY_THROWS_EXCEPTION(TAbort, operations->Append());

    QCOMPARE(operations->State(), TDataSetState::Browse);
    QCOMPARE(operations->RecordCount(), 1);
    QCOMPARE(operations->RecNo(), 0);
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 7);
    QCOMPARE(operationCount(), 2);
    // The master's save is not rolled back by the detail's abort: one Product row exists.
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Product"_s).toLongLong(), 1);

    // The dataset is whole again: the next row goes in normally.
    operations->OnNewRecord = nullptr;
    // The dataset recovered fully: a plain Append takes Product_ID 1 and Cancel removes the row
    // again.
    operations->Append();
    QCOMPARE(operations->Value(u"Product_ID"_s).toLongLong(), 1);
    QCOMPARE(operations->RecordCount(), 2);
    operations->Cancel();
    QCOMPARE(operations->RecordCount(), 1);
}

// A detail row appended under an unsaved master has no key yet; saving the master fills in
// Product_ID = 1 and keeps the typed Name and the Insert state, but writes nothing (the count
// stays 2).
void TestDataSetMasterDetail::pendingDetailRowTakesTheKeyOfTheSavedMaster()
{
    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    operations->Append();
    QVERIFY(operations->IsNull(u"Product_ID"_s));
    operations->SetValue(u"Name"_s, u"Klejenie"_s);

    products->Post();
    QCOMPARE(operations->State(), TDataSetState::Insert);
    QCOMPARE(operations->Value(u"Product_ID"_s).toLongLong(), 1);
    QCOMPARE(operations->Value(u"Name"_s).toString(), u"Klejenie"_s);
    QCOMPARE(operations->RecordCount(), 2);
    QCOMPARE(operationCount(), 2);

    operations->Post();
    QCOMPARE(operationCount(u"Product_ID = 1 AND Name = 'Klejenie'"_s), 1);
}

// With product 2 on screen (detail row 8), a new product and a new detail row are typed; moving
// the master with First must save the product, then the detail row under the product's new ID.
void TestDataSetMasterDetail::movingANewMasterSavesItBeforeItsDetail()
{
    db->connection().execute(u"INSERT INTO Product (ID, Name) VALUES (2, 'Stół')"_s);
    products->Refresh();
    QCOMPARE(operations->RecordCount(), 1); // product 2's row

    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    operations->Append();
    operations->SetValue(u"Name"_s, u"Cięcie"_s);
    products->First();

    const qlonglong saved = db->my().Query(u"SELECT ID FROM Product WHERE Name = 'Szafa'"_s).toLongLong();
    // The new ID comes from the database, so the test only checks that it lies past the existing
    // product 2.
    QVERIFY(saved > 2);
    QCOMPARE(operationCount(u"Name = 'Cięcie' AND Product_ID = %1"_s.arg(saved)), 1);
    QCOMPARE(operationCount(u"Product_ID IS NULL"_s), 0);
    QCOMPARE(products->Value(u"ID"_s).toLongLong(), 2);
    QCOMPARE(operations->State(), TDataSetState::Browse);
    QCOMPARE(operations->RecordCount(), 1);
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 8);
}

// The detail row already carries Product_ID 2, so saving the new master writes that row under
// product 2 instead of taking key 1, and the detail then shows product 1's row 7.
void TestDataSetMasterDetail::detailRowOfAnotherMasterIsNotAdopted()
{
    // A new row with a product already typed into it keeps that product.
    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    operations->Append();
    operations->SetValue(u"Product_ID"_s, 2);
    operations->SetValue(u"Name"_s, u"Do stołu"_s);
    products->Post();
    QCOMPARE(operationCount(u"Product_ID = 2 AND Name = 'Do stołu'"_s), 1);
    QCOMPARE(operations->State(), TDataSetState::Browse);
    QCOMPARE(operations->RecordCount(), 1);
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 7);
}

// Cancelling the unsaved master throws the waiting detail row away unwritten; the master returns
// to product 2 and the detail to row 8.
void TestDataSetMasterDetail::droppedNewMasterDropsTheWaitingDetailRow()
{
    db->connection().execute(u"INSERT INTO Product (ID, Name) VALUES (2, 'Stół')"_s);
    products->Refresh();
    products->Append();
    products->SetValue(u"Name"_s, u"Szafa"_s);
    operations->Append();
    operations->SetValue(u"Name"_s, u"Cięcie"_s);

    products->Cancel();
    QCOMPARE(products->Value(u"ID"_s).toLongLong(), 2);
    QCOMPARE(operations->State(), TDataSetState::Browse);
    QCOMPARE(operations->RecordCount(), 1);
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 8);
    QCOMPARE(operationCount(), 2);
}

// Here the master's key is a typed Symbol; the detail takes it only when the master is posted, not
// while it is being typed, and it stays in Insert until its own Post.
void TestDataSetMasterDetail::keyTypedIntoTheNewMasterCountsOnceSaved()
{
    // A master keyed by a typed value (not by the database) has its key before it is saved.
    auto params = paramSet(db->connection());
    // The gauge dataset is built by hand over a temporary table made for this test.
    auto gauges = std::make_unique<TDataSet>(u"mtGauge"_s);
    db->connection().execute(u"CREATE TEMPORARY TABLE Gauge (ID INT UNSIGNED NOT NULL AUTO_INCREMENT "
                             "PRIMARY KEY, Symbol VARCHAR(32) NULL, Reading DOUBLE NULL)"_s);
    gauges->setConnection(&db->connection());
    gauges->setTableName(u"Gauge"_s);
    gauges->addField(autoId());
    gauges->addField(field(u"Symbol"_s, TFieldKind::Text, 32));
    gauges->addField(field(u"Reading"_s, TFieldKind::Float));
    params->Open();
    gauges->Open();
    gauges->setMaster(params.get(), u"Symbol"_s, u"Symbol"_s);

    params->Append();
    gauges->Append();
    gauges->SetValue(u"Reading"_s, 1.5);
    params->SetValue(u"Symbol"_s, u"DTime"_s);
    QCOMPARE(gauges->State(), TDataSetState::Insert);
    QVERIFY(gauges->IsNull(u"Symbol"_s));
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Gauge"_s).toLongLong(), 0);

    params->Post();
    QCOMPARE(gauges->State(), TDataSetState::Insert);
    QCOMPARE(gauges->Value(u"Symbol"_s).toString(), u"DTime"_s);
    gauges->Post();
    QCOMPARE(db->my().Query(u"SELECT Symbol FROM Gauge WHERE Reading = 1.5"_s).toString(), u"DTime"_s);
    // The dataset is destroyed before its table is dropped.
    gauges.reset();
    db->connection().execute(u"DROP TEMPORARY TABLE Gauge"_s);
}

void TestDataSetMasterDetail::detailThatCannotReadItsRowsIsLeftEmpty()
{
    // Explicit IDs 1 and 2 match the Product_ID values of operations 7 and 8.
    db->connection().execute(u"INSERT INTO Product (ID, Name) VALUES (1, 'Szafa'), (2, 'Stół')"_s);
    products->Refresh();
    QCOMPARE(operations->RecordCount(), 1);
    // Records the dialogs raised while it lives, read back through count() and last().
    TScriptedDialogs dialogs;
    QSignalSpy reset(operations.get(), &TDataSet::rowsReset);
    db->connection().execute(u"RENAME TABLE Operation TO OperationAway"_s);

    // The detail's reload fails because the table is gone; the failure must become one error
    // dialog naming the table, not an exception out of the master's move.
    products->Next(); // must not throw through the master's signal
    QCOMPARE(products->Value(u"ID"_s).toLongLong(), 2);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY2(dialogs.last().message.contains(u"Operation"_s, Qt::CaseInsensitive), qPrintable(dialogs.last().message));
    QVERIFY(operations->Active());
    QCOMPARE(operations->State(), TDataSetState::Browse);
    QVERIFY(operations->IsEmpty());
    QCOMPARE(operations->RecNo(), -1);
    QVERIFY(operations->Eof());
    // The failed reload still resets the detail, leaving it active, in Browse, empty, at RecNo -1
    // and Eof.
    QVERIFY(reset.count() >= 1);
    QVERIFY(operations->Value(u"Name"_s).isNull());

    // Once the table is back, the next move of the master shows the rows again.
    db->connection().execute(u"RENAME TABLE OperationAway TO Operation"_s);
    // With the table back, each master move reloads the detail normally, and no further dialog is
    // raised.
    products->First();
    QCOMPARE(operations->RecordCount(), 1);
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 7);
    products->Next();
    QCOMPARE(operations->Value(u"ID"_s).toLongLong(), 8);
    QCOMPARE(dialogs.count(), 1);
}

QTEST_GUILESS_MAIN(TestDataSetMasterDetail)
#include "TestDataSetMasterDetail.moc"
