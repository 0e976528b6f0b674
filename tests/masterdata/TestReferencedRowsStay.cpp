// A worker, product or operation that work entries name cannot be deleted by
// any path: the "Funkcje" menu, the grid's dataset, a statement typed into the
// query window. The database refuses with the menu's own Polish message and
// footer, and nothing changes. A product without entries goes with its
// operations whichever path deletes it.
#include "../database/DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "database/TDM.h"
#include "database/TDbError.h"
#include "database/TMyConnection.h"
#include "masterdata/TProductFunctions.h"
#include "masterdata/TWorkerFunctions.h"
#include "reports/queries/TQueryRunner.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class TPath
{
    Menu,
    MenuStatement,
    DataSet,
    Query
};
enum class TTarget
{
    Worker,
    Product,
    Operation
};

} // namespace

Q_DECLARE_METATYPE(TPath)
Q_DECLARE_METATYPE(TTarget)

class TestReferencedRowsStay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deletionIsRefused_data();
    void deletionIsRefused();
    void productWithoutEntriesTakesItsOperations_data();
    void productWithoutEntriesTakesItsOperations();
    void unusedWorkerAndOperationGo_data();
    void unusedWorkerAndOperationGo();
    void renumberingKeepsTheNumberOfADeletedWorker();
    void deletionAndAnotherOperatorsEntryNeverBothHappen_data();
    void deletionAndAnotherOperatorsEntryNeverBothHappen();

private:
    /// Workers 1 (with entries) and 2, product 1 with operations 1 (with
    /// entries) and 2, product 2 with operation 3, no entries: the entries
    /// count given, all of worker 1 on operation 1.
    void fill(int entries);
    /// Every row of the four tables as text: "unchanged" compares these.
    QString snapshot();
    /// Deletes the row by the path; returns the error's message and footer,
    /// or empty texts when nothing was refused.
    std::pair<QString, QString> remove(TPath path, TTarget target, qlonglong id);

    std::optional<TDataModuleFixture> fx;
};

void TestReferencedRowsStay::initTestCase()
{
    fx.emplace();
}

void TestReferencedRowsStay::init()
{
    fx->reset();
    fx->dm->LoggedUser = {1, u"admin"_s, u"A"_s};
}

void TestReferencedRowsStay::cleanup()
{
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

// Two operators at once, each on a connection of its own: one deletes worker
// 2 (or operation 2, both unused) while the other saves an entry for it.
// Whichever comes first, the other waits for it and is then refused: never an
// entry whose worker or operation is gone.
void TestReferencedRowsStay::deletionAndAnotherOperatorsEntryNeverBothHappen_data()
{
    QTest::addColumn<bool>("deletionFirst");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("worker deleted first")
        << true << u"Worker"_s
        << u"Nie ma pracownika o numerze 2.\nMógł zostać usunięty przez innego operatora. Wpis nie został zapisany."_s;
    QTest::newRow("entry for the worker first")
        << false << u"Worker"_s << u"Zaznaczony pracownik posiada 1 rekord.\nNie można usunąć tego pracownika."_s;
    QTest::newRow("operation deleted first")
        << true << u"Operation"_s
        << u"Nie ma operacji o numerze 2.\nMogła zostać usunięta przez innego operatora. Wpis nie został zapisany."_s;
    QTest::newRow("entry for the operation first")
        << false << u"Operation"_s << u"Zaznaczona operacja posiada 1 rekord.\nNie można usunąć tej operacji."_s;
}

void TestReferencedRowsStay::deletionAndAnotherOperatorsEntryNeverBothHappen()
{
    QFETCH(bool, deletionFirst);
    QFETCH(QString, table);
    QFETCH(QString, refusal);
    fill(0);
    const auto deleter = fx->db().connect();
    const auto clerk = fx->db().connect();
    const QString deletion = u"DELETE FROM %1 WHERE ID = 2"_s.arg(table);
    const QString entry = table == u"Worker"_s
        ? u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity) "
          u"VALUES ('2026-03-02', 2, 'P', 1, '00:10:00', 1)"_s
        : u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity) "
          u"VALUES ('2026-03-02', 1, 'P', 2, '00:10:00', 1)"_s;
    TMyConnection& first = deletionFirst ? *deleter : *clerk;
    TMyConnection& second = deletionFirst ? *clerk : *deleter;
    const QString firstStatement = deletionFirst ? deletion : entry;
    const QString secondStatement = deletionFirst ? entry : deletion;
    const auto failure = [](TMyConnection& c, const QString& sql) {
        try {
            c.execute(sql);
        } catch (const TError& e) {
            return e.message() + (e.footer().isEmpty() ? QString() : u'\n' + e.footer());
        }
        return QString();
    };

    first.execute(u"START TRANSACTION"_s);
    first.execute(firstStatement);
    // The second waits for the first's transaction instead of going past it.
    second.execute(u"SET SESSION innodb_lock_wait_timeout = 1"_s);
    QVERIFY(!failure(second, secondStatement).isEmpty());
    first.execute(u"COMMIT"_s);
    QCOMPARE(failure(second, secondStatement), refusal);

    const qlonglong rows = fx->my().Query(u"SELECT COUNT(*) FROM %1 WHERE ID = 2"_s.arg(table)).toLongLong();
    const qlonglong entries = fx->my()
                                  .Query(u"SELECT COUNT(*) FROM Work WHERE %1 = 2"_s.arg(
                                      table == u"Worker"_s ? u"Worker_ID"_s : u"Operation_ID"_s))
                                  .toLongLong();
    QCOMPARE(rows, deletionFirst ? 0 : 1);
    QCOMPARE(entries, deletionFirst ? 0 : 1);
}

void TestReferencedRowsStay::fill(int entries)
{
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 1);
    fx->addWorker(u"Jan"_s, u"Kowal"_s, 2);
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    const qlonglong table = fx->addProduct(u"Stół"_s, u"ST"_s);
    QCOMPARE(chair, 1);
    QCOMPARE(table, 2);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    fx->addOperation(chair, u"Klejenie"_s, QTime(0, 2), 0.5);
    fx->addOperation(table, u"Szlif"_s, QTime(0, 3), 0.5);
    for (int i = 0; i < entries; ++i)
        fx->addWork(QDate(2026, 3, 2).addDays(i), 1, u"P"_s, 1);
    fx->refreshAll();
}

QString TestReferencedRowsStay::snapshot()
{
    return fx->my()
        .Query(u"SELECT CONCAT_WS('|',"
               " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, FirstName, LastName) ORDER BY ID) FROM Worker),"
               " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Name) ORDER BY ID) FROM Product),"
               " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Product_ID, Name) ORDER BY ID) FROM Operation),"
               " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Worker_ID, Operation_ID) ORDER BY ID) FROM Work))"_s)
        .toString();
}

std::pair<QString, QString> TestReferencedRowsStay::remove(TPath path, TTarget target, qlonglong id)
{
    TDM& dm = *fx->dm;
    TDataSet& dataSet
        = target == TTarget::Worker ? *dm.mtWorker : (target == TTarget::Product ? *dm.mtProduct : *dm.mtOperation);
    if (target == TTarget::Operation) {
        // The operations grid shows the focused product's operations.
        const qlonglong product = fx->column(u"Operation"_s, id, u"Product_ID"_s).toLongLong();
        if (!dm.mtProduct->Locate(u"ID"_s, product))
            return {u"no product %1"_s.arg(product), {}};
    }
    if (!dataSet.Locate(u"ID"_s, id))
        return {u"no row %1"_s.arg(id), {}};
    const QString table = target == TTarget::Worker ? u"Worker"_s
        : target == TTarget::Product                ? u"Product"_s
                                                    : u"Operation"_s;
    try {
        switch (path) {
        case TPath::Menu:
            if (target == TTarget::Worker)
                TWorkerFunctions(dm).DeleteFocusedWorker();
            else
                TProductFunctions(dm).DeleteFocusedProduct();
            break;
        case TPath::MenuStatement:
            // The menu's own write, as if an entry arrived after its check.
            TProductFunctions(dm).DeleteProductWithOperations(id);
            break;
        case TPath::DataSet:
            dataSet.Delete(); // what the grid's "−" and Ctrl+Del do
            break;
        case TPath::Query: {
            TQueryRunner runner(dm.mc, dm.LoggedUser);
            runner.Run(u"DELETE FROM %1 WHERE ID = %2"_s.arg(table).arg(id));
            break;
        }
        }
    } catch (const TAbort&) {
        return {u"<abort>"_s, {}};
    } catch (const TError& e) {
        return {e.message(), e.footer()};
    }
    return {};
}

void TestReferencedRowsStay::deletionIsRefused_data()
{
    QTest::addColumn<TPath>("path");
    QTest::addColumn<TTarget>("target");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("footer");

    const QString worker = u"Nie można usunąć tego pracownika."_s;
    const QString product = u"Nie można usunąć tego produktu."_s;
    const QString operation = u"Nie można usunąć tej operacji."_s;
    QTest::newRow("worker, menu") << TPath::Menu << TTarget::Worker << 5
                                  << u"Zaznaczony pracownik posiada 5 rekordów."_s << worker;
    QTest::newRow("worker, grid") << TPath::DataSet << TTarget::Worker << 5
                                  << u"Zaznaczony pracownik posiada 5 rekordów."_s << worker;
    QTest::newRow("worker, grid, one entry")
        << TPath::DataSet << TTarget::Worker << 1 << u"Zaznaczony pracownik posiada 1 rekord."_s << worker;
    QTest::newRow("worker, query window, 22 entries")
        << TPath::Query << TTarget::Worker << 22 << u"Zaznaczony pracownik posiada 22 rekordy."_s << worker;
    QTest::newRow("product, menu") << TPath::Menu << TTarget::Product << 17
                                   << u"Zaznaczony produkt posiada 17 rekordów."_s << product;
    QTest::newRow("product, menu's statement")
        << TPath::MenuStatement << TTarget::Product << 3 << u"Zaznaczony produkt posiada 3 rekordy."_s << product;
    QTest::newRow("product, grid") << TPath::DataSet << TTarget::Product << 17
                                   << u"Zaznaczony produkt posiada 17 rekordów."_s << product;
    QTest::newRow("product, query window")
        << TPath::Query << TTarget::Product << 2 << u"Zaznaczony produkt posiada 2 rekordy."_s << product;
    QTest::newRow("operation, grid") << TPath::DataSet << TTarget::Operation << 5
                                     << u"Zaznaczona operacja posiada 5 rekordów."_s << operation;
    QTest::newRow("operation, query window")
        << TPath::Query << TTarget::Operation << 1 << u"Zaznaczona operacja posiada 1 rekord."_s << operation;
}

void TestReferencedRowsStay::deletionIsRefused()
{
    QFETCH(TPath, path);
    QFETCH(TTarget, target);
    QFETCH(int, entries);
    QFETCH(QString, message);
    QFETCH(QString, footer);
    TScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(TModalResult::Ok); // whatever is asked, the answer is yes
    fill(entries);
    const QString before = snapshot();

    const auto [text, under] = remove(path, target, 1);
    if (path == TPath::Menu) {
        // The menu tells before it asks anything.
        QCOMPARE(text, u"<abort>"_s);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().message, message);
        QCOMPARE(dialogs.last().footer, footer);
    } else {
        QCOMPARE(text, message);
        QCOMPARE(under, footer);
    }
    QCOMPARE(snapshot(), before);
}

void TestReferencedRowsStay::productWithoutEntriesTakesItsOperations_data()
{
    QTest::addColumn<TPath>("path");
    QTest::newRow("menu") << TPath::Menu;
    QTest::newRow("grid") << TPath::DataSet;
    QTest::newRow("query window") << TPath::Query;
}

void TestReferencedRowsStay::productWithoutEntriesTakesItsOperations()
{
    QFETCH(TPath, path);
    TScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(TModalResult::Ok);
    fill(4);

    const auto [text, under] = remove(path, TTarget::Product, 2);
    QCOMPARE(text, QString());
    QCOMPARE(fx->my().QueryList(u"SELECT ID FROM Product"_s), (TVarArr {1}));
    QCOMPARE(fx->my().QueryList(u"SELECT ID FROM Operation ORDER BY ID"_s), (TVarArr {1, 2}));
    QCOMPARE(fx->count(u"Work"_s), 4);
}

void TestReferencedRowsStay::unusedWorkerAndOperationGo_data()
{
    QTest::addColumn<TPath>("path");
    QTest::addColumn<TTarget>("target");
    QTest::newRow("worker, grid") << TPath::DataSet << TTarget::Worker;
    QTest::newRow("worker, query window") << TPath::Query << TTarget::Worker;
    QTest::newRow("operation, grid") << TPath::DataSet << TTarget::Operation;
    QTest::newRow("operation, query window") << TPath::Query << TTarget::Operation;
}

void TestReferencedRowsStay::unusedWorkerAndOperationGo()
{
    QFETCH(TPath, path);
    QFETCH(TTarget, target);
    TScriptedDialogs dialogs;
    fill(3);

    // Worker 2 and operation 2 have no entries; the rows beside them do.
    const auto [text, under] = remove(path, target, 2);
    QCOMPARE(text, QString());
    const QString table = target == TTarget::Worker ? u"Worker"_s : u"Operation"_s;
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM %1 WHERE ID = 2"_s.arg(table)).toInt(), 0);
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM %1 WHERE ID = 1"_s.arg(table)).toInt(), 1);
    QCOMPARE(fx->count(u"Work"_s), 3);
}

void TestReferencedRowsStay::renumberingKeepsTheNumberOfADeletedWorker()
{
    TScriptedDialogs dialogs;
    // Entries of worker 1, deleted before the database refused it: renumbering
    // would give his entries to worker 3 by handing him number 1.
    fx->addWorker(u"Ewa"_s, u"Lis"_s, 3);
    // Such entries come from before the database checked an entry's worker:
    // made here without that check.
    WorkOwners::WithoutCheck(fx->db().connection(), [this] {
        fx->my().Exec(
            u"INSERT INTO Work (Date, Worker_ID, State) VALUES ('2026-03-02', 1, 'U'), ('2026-03-03', 1, 'U')"_s);
    });
    fx->refreshAll();
    const QString before = snapshot();

    QVERIFY_THROWS_EXCEPTION(TDbError, TWorkerFunctions(*fx->dm).RenumberWorkers());
    try {
        TWorkerFunctions(*fx->dm).RenumberInTransaction();
        QFAIL("renumbered over entries of a deleted worker");
    } catch (const TDbError& e) {
        QCOMPARE(e.message(), u"Usunięty pracownik nr 1 posiada 2 rekordy."_s);
        QCOMPARE(e.footer(), u"Tego numeru nie można nadać innemu pracownikowi."_s);
    }
    QCOMPARE(snapshot(), before);
    QVERIFY(dialogs.isEmpty()); // no "Zmieniono" for a change that did not happen
}

QTEST_GUILESS_MAIN(TestReferencedRowsStay)
#include "TestReferencedRowsStay.moc"
