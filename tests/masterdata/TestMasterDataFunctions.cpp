// The workers' and products' functions that write with their own statements,
// on the real database: what they refuse, what they change, and that a failure
// half way leaves the data as it was.
#include "../database/DataModuleFixture.h"
#include "ErrorOf.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "database/TDM.h"
#include "masterdata/TProductFunctions.h"
#include "masterdata/TWorkerFunctions.h"

#include <QTest>

#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

// Each test works on the real database through one shared fixture: it is built once, reset before
// each test, and logged in as operator 1 with rights "A". Triggers made by failWhen are dropped
// after each test.
class TestMasterDataFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void renumberingMovesWorkEntriesAlong();
    void failedRenumberingKeepsEveryOldNumber();
    void deletedProductTakesItsOperations();
    void failedProductDeletionKeepsProductAndOperations();
    void operationsInUseAreNotDeleted_data();
    void operationsInUseAreNotDeleted();
    void ratesChangeOperationsButNotSavedEntries();
    void wrongRateIsRefused_data();
    void wrongRateIsRefused();
    void copyIsFocused();
    void readOnlyOperatorWritesNothing_data();
    void readOnlyOperatorWritesNothing();
    void passwordOutsideTheCodePageIsRefused();

private:
    /// Raises an error from a trigger so that a statement fails half way.
    void failWhen(const QString& table, const QString& timing, const QString& condition);
    // Runs the query and turns each returned value into a qlonglong, keeping the order the query
    // gives.
    QList<qlonglong> ids(const QString& sql);
    /// Focuses the product in mtProduct.
    void focusProduct(qlonglong id);

    // The fixture is held in an optional so that it is built in initTestCase rather than when the
    // test object is constructed.
    std::optional<TDataModuleFixture> fx;
    // Names of the triggers made during the current test, which cleanup drops.
    QStringList m_triggers;
};

void TestMasterDataFunctions::initTestCase()
{
    fx.emplace();
}

void TestMasterDataFunctions::init()
{
    fx->reset();
    // The read-only test later replaces this user with one whose rights string is empty.
    fx->dm->LoggedUser = {1, u"admin"_s, u"A"_s};
}

void TestMasterDataFunctions::cleanup()
{
    // IF EXISTS lets cleanup run even when a trigger is already gone; dropping the triggers keeps
    // a failing trigger from leaking into the next test.
    for (const QString& trigger : std::as_const(m_triggers))
        fx->my().Exec(u"DROP TRIGGER IF EXISTS %1"_s.arg(trigger));
    m_triggers.clear();
    // Cancelling leaves no dataset in an edit state, such as the Insert that
    // passwordOutsideTheCodePageIsRefused leaves on mtOperator.
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

void TestMasterDataFunctions::failWhen(const QString& table, const QString& timing, const QString& condition)
{
    // Names are numbered by how many triggers exist so far, so several triggers in one test each
    // get their own name.
    const QString name = u"TestFail%1"_s.arg(m_triggers.size());
    // SIGNAL SQLSTATE '45000' raises a user-defined MySQL error, so the statement that fires the
    // trigger fails whenever the condition on NEW or OLD holds.
    fx->my().Exec(u"CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW BEGIN IF %4 THEN"
                  " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test failure'; END IF; END"_s.arg(
                      name, timing, table, condition));
    m_triggers << name;
}

QList<qlonglong> TestMasterDataFunctions::ids(const QString& sql)
{
    QList<qlonglong> result;
    for (const QVariant& v : fx->my().QueryList(sql))
        result << v.toLongLong();
    return result;
}

void TestMasterDataFunctions::focusProduct(qlonglong id)
{
    // The refresh loads rows the fixture inserted behind the datasets. A failed QVERIFY returns
    // only from this helper, though the test is already marked as failed.
    fx->refreshAll();
    QVERIFY(fx->dm->mtProduct->Locate(u"ID"_s, id));
}

void TestMasterDataFunctions::renumberingMovesWorkEntriesAlong()
{
    TScriptedDialogs dialogs;
    const QDate day(2026, 3, 2);
    // Workers 3, 7 and 8 leave gaps; renumbering in ID order gives 3→1, 7→2 and 8→3, so all three
    // change.
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 3);
    fx->addWorker(u"Jan"_s, u"Kowal"_s, 7);
    fx->addWorker(u"Ewa"_s, u"Lis"_s, 8);
    const qlonglong annaWork = fx->addWork(day, 3, u"U"_s);
    const qlonglong ewaWork = fx->addWork(day, 8, u"C"_s);
    fx->refreshAll();

    TRecordingProgress progress;
    TWorkerFunctions functions(*fx->dm);
    QCOMPARE(functions.RenumberWorkers(), 3);
    QCOMPARE(dialogs.last().message, u"Zmieniono : 3 rekordy."_s);
    // The progress shows the title while it works, then an empty text once it is done.
    QCOMPARE(progress.texts(), (QStringList {u"Przenumerowywanie pracowników"_s, QString()}));
    QCOMPARE(ids(u"SELECT ID FROM Worker ORDER BY ID"_s), (QList<qlonglong> {1, 2, 3}));
    QCOMPARE(fx->column(u"Work"_s, annaWork, u"Worker_ID"_s).toLongLong(), 1);
    QCOMPARE(fx->column(u"Work"_s, ewaWork, u"Worker_ID"_s).toLongLong(), 3);
    QCOMPARE(fx->column(u"Worker"_s, 3, u"FirstName"_s).toString(), u"Ewa"_s);
    // The grid's dataset shows the new numbers without another refresh.
    QCOMPARE(fx->dm->mtWorker->ValueAt(2, u"ID"_s).toLongLong(), 3);

    // Numbers that are already 1, 2, 3 change nothing, and the message takes the plural form for
    // zero ("rekordów" rather than "rekordy").
    QCOMPARE(functions.RenumberWorkers(), 0);
    QCOMPARE(dialogs.last().message, u"Zmieniono : 0 rekordów."_s);
}

void TestMasterDataFunctions::failedRenumberingKeepsEveryOldNumber()
{
    TScriptedDialogs dialogs;
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 3);
    fx->addWorker(u"Jan"_s, u"Kowal"_s, 7);
    fx->addWorker(u"Ewa"_s, u"Lis"_s, 8);
    const qlonglong ewaWork = fx->addWork(QDate(2026, 3, 2), 8, u"C"_s);
    // The third worker's entries cannot move: the statement fails after two workers changed.
    failWhen(u"Work"_s, u"BEFORE UPDATE"_s, u"NEW.Worker_ID = 3"_s);
    fx->refreshAll();

    TWorkerFunctions functions(*fx->dm);
    // A non-empty result from ErrorOf counts as the call having failed.
    QVERIFY(!ErrorOf([&] { functions.RenumberWorkers(); }).isEmpty());
    QCOMPARE(ids(u"SELECT ID FROM Worker ORDER BY ID"_s), (QList<qlonglong> {3, 7, 8}));
    QCOMPARE(fx->column(u"Work"_s, ewaWork, u"Worker_ID"_s).toLongLong(), 8);
    QVERIFY(dialogs.isEmpty()); // no "Zmieniono" for a change that did not happen
}

void TestMasterDataFunctions::deletedProductTakesItsOperations()
{
    TScriptedDialogs dialogs;
    TRecordingProgress progress;
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    const qlonglong table = fx->addProduct(u"Stół"_s, u"ST"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    fx->addOperation(chair, u"Klejenie"_s, QTime(0, 2), 0.5);
    const qlonglong tableOp = fx->addOperation(table, u"Szlif"_s, QTime(0, 3), 0.5);
    focusProduct(chair);

    // The answer is queued before the call, since the deletion first asks for confirmation, with
    // the product name as the footer.
    dialogs.answerNext(TModalResult::Ok);
    TProductFunctions(*fx->dm).DeleteFocusedProduct();
    QCOMPARE(dialogs.last().message, u"Czy na pewno usunąć produkt?"_s);
    QCOMPARE(dialogs.last().footer, u"Krzesło"_s);
    QVERIFY(progress.texts().contains(u"Usuwanie produktu: Krzesło"_s));
    QVERIFY(!progress.isVisible());
    QCOMPARE(ids(u"SELECT ID FROM Product"_s), QList<qlonglong> {table});
    // Only the chair and its two operations go; the table and its operation stay.
    QCOMPARE(ids(u"SELECT ID FROM Operation"_s), QList<qlonglong> {tableOp});
}

void TestMasterDataFunctions::failedProductDeletionKeepsProductAndOperations()
{
    TScriptedDialogs dialogs;
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    failWhen(u"Product"_s, u"BEFORE DELETE"_s, u"TRUE"_s);
    focusProduct(chair);

    dialogs.answerNext(TModalResult::Ok);
    QVERIFY(!ErrorOf([&] { TProductFunctions(*fx->dm).DeleteFocusedProduct(); }).isEmpty());
    QCOMPARE(fx->count(u"Product"_s), 1);
    QCOMPARE(fx->count(u"Operation"_s), 1);
}

void TestMasterDataFunctions::operationsInUseAreNotDeleted_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("message");
    // The message follows Polish plural forms: 1 rekord, 5 rekordów.
    QTest::newRow("one entry") << 1 << u"Operacje zaznaczonego produktu posiadają 1 rekord."_s;
    QTest::newRow("five entries") << 5 << u"Operacje zaznaczonego produktu posiadają 5 rekordów."_s;
}

void TestMasterDataFunctions::operationsInUseAreNotDeleted()
{
    QFETCH(int, entries);
    QFETCH(QString, message);
    TScriptedDialogs dialogs;
    const qlonglong worker = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    const qlonglong used = fx->addOperation(chair, u"Klejenie"_s, QTime(0, 2), 0.5);
    // All the entries use "Klejenie", yet the product's unused "Cięcie" is kept too, because the
    // refusal covers all of the product's operations.
    for (int i = 0; i < entries; ++i)
        fx->addWork(QDate(2026, 3, 2).addDays(i), worker, u"P"_s, used);
    focusProduct(chair);

    // The refusal is one warning with no question, followed by a TAbort.
    QVERIFY_THROWS_EXCEPTION(TAbort, TProductFunctions(*fx->dm).DeleteFocusedProductOperations());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    QCOMPARE(dialogs.last().message, message);
    QCOMPARE(dialogs.last().footer, u"Nie można usunąć operacji tego produktu."_s);
    QCOMPARE(fx->count(u"Operation"_s), 2);

    // Once the entries are gone, the operations go after the question.
    fx->my().Exec(u"DELETE FROM Work"_s);
    dialogs.clear();
    dialogs.answerNext(TModalResult::Ok);
    // Once no entry names the operations, one confirmation deletes all of them while the product
    // itself stays.
    TProductFunctions(*fx->dm).DeleteFocusedProductOperations();
    QCOMPARE(dialogs.messages(), QStringList {u"Czy na pewno usunąć wszystkie operacje?"_s});
    QCOMPARE(fx->count(u"Operation"_s), 0);
    QCOMPARE(fx->count(u"Product"_s), 1);
}

void TestMasterDataFunctions::ratesChangeOperationsButNotSavedEntries()
{
    TScriptedDialogs dialogs;
    const qlonglong worker = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    const qlonglong table = fx->addProduct(u"Stół"_s, u"ST"_s);
    const qlonglong cut = fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    const qlonglong tableOp = fx->addOperation(table, u"Szlif"_s, QTime(0, 3), 0.7);
    const qlonglong entry = fx->addWork(QDate(2026, 3, 2), worker, u"P"_s, cut);
    fx->my().Exec(u"UPDATE Work SET Rate = 0.5 WHERE ID = :id"_s, {{u"id"_s, entry}});
    focusProduct(chair);

    // 1.256 is stored as 1.26, two decimal places, and only the focused product's operations
    // change; QCOMPARE compares doubles with qFuzzyCompare.
    TProductFunctions(*fx->dm).SetFocusedProductRates(1.256);
    QVERIFY(dialogs.isEmpty()); // no question
    QCOMPARE(fx->column(u"Operation"_s, cut, u"Rate"_s).toDouble(), 1.26);
    QCOMPARE(fx->column(u"Operation"_s, tableOp, u"Rate"_s).toDouble(), 0.7);
    QCOMPARE(fx->column(u"Work"_s, entry, u"Rate"_s).toDouble(), 0.5);
}

void TestMasterDataFunctions::wrongRateIsRefused_data()
{
    QTest::addColumn<double>("rate");
    // Negative, NaN and infinite rates all get the same message, and the operation keeps its old
    // rate.
    QTest::newRow("negative") << -0.01;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
}

void TestMasterDataFunctions::wrongRateIsRefused()
{
    QFETCH(double, rate);
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    const qlonglong cut = fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    focusProduct(chair);
    QCOMPARE(ErrorOf([&] { TProductFunctions(*fx->dm).SetFocusedProductRates(rate); }),
        u"Stawka musi być liczbą nie mniejszą od zera."_s);
    QCOMPARE(fx->column(u"Operation"_s, cut, u"Rate"_s).toDouble(), 0.5);
}

void TestMasterDataFunctions::copyIsFocused()
{
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    fx->addProduct(u"Stół"_s, u"ST"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    fx->addOperation(chair, u"Klejenie"_s, QTime(0, 2), 0.5);
    focusProduct(chair);

    const qlonglong copy = TProductFunctions(*fx->dm).CopyFocusedProduct();
    // The copy gets a larger ID, the dataset moves its focus to the copy, and both operations are
    // copied with it.
    QVERIFY(copy > chair);
    QCOMPARE(fx->dm->mtProduct->Value(u"ID"_s).toLongLong(), copy);
    QCOMPARE(fx->dm->CountProductOps(copy), 2);
}

void TestMasterDataFunctions::readOnlyOperatorWritesNothing_data()
{
    QTest::addColumn<int>("function");
    QTest::newRow("delete worker") << 0;
    QTest::newRow("renumber workers") << 1;
    QTest::newRow("copy product") << 2;
    QTest::newRow("delete product") << 3;
    QTest::newRow("delete operations") << 4;
    QTest::newRow("zero times") << 5;
    QTest::newRow("set rates") << 6;
}

void TestMasterDataFunctions::readOnlyOperatorWritesNothing()
{
    QFETCH(int, function);
    TScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(TModalResult::Ok); // whatever is asked, the answer is yes
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 5);
    const qlonglong chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1), 0.5);
    focusProduct(chair);
    // The user is switched after the setup, so the setup writes are not refused; the empty rights
    // string stands for read-only access.
    fx->dm->LoggedUser = {2, u"gość"_s, QString()};
    // One string captures the worker IDs, product IDs and names, and operation times and rates, so
    // a single comparison detects any write.
    const auto snapshot = [&] {
        return fx->my().QueryList(u"SELECT CONCAT((SELECT GROUP_CONCAT(ID) FROM Worker), '|',"
                                  " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Name)) FROM Product), '|',"
                                  " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Time, Rate)) FROM Operation))"_s);
    };
    const auto before = snapshot();

    TWorkerFunctions workers(*fx->dm);
    TProductFunctions products(*fx->dm);
    const std::function<void()> calls[] = {
        [&] { workers.DeleteFocusedWorker(); },
        [&] { workers.RenumberWorkers(); },
        [&] { products.CopyFocusedProduct(); },
        [&] { products.DeleteFocusedProduct(); },
        [&] { products.DeleteFocusedProductOperations(); },
        [&] { products.ZeroFocusedProductTimes(); },
        [&] { products.SetFocusedProductRates(2); },
    };
    QCOMPARE(ErrorOf(calls[function]), u"Brak uprawnień do zmiany danych."_s);
    QCOMPARE(snapshot(), before);
    // Although every question would be answered Ok, no dialog appears, so the refusal comes before
    // any question is asked.
    QVERIFY(dialogs.isEmpty()); // refused before anything is asked
}

void TestMasterDataFunctions::passwordOutsideTheCodePageIsRefused()
{
    TScriptedDialogs dialogs;
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    op.SetValue(u"Login"_s, u"olga"_s);
    // Cyrillic letters that the database's code page cannot store.
    op.SetValue(u"Pass"_s, u"Жук"_s);
    op.SetValue(u"Rights"_s, u"U"_s);
    QVERIFY_THROWS_EXCEPTION(TAbort, op.Post());
    QCOMPARE(dialogs.last().message, u"Hasło zawiera znaki, których baza danych nie zapisze."_s);
    // After the refused Post the dataset stays in Insert with the typed password kept, and no row
    // reaches the table.
    QCOMPARE(op.State(), TDataSetState::Insert);
    QCOMPARE(op.Value(u"Pass"_s).toString(), u"Жук"_s);
    QCOMPARE(fx->count(u"Operator"_s), 0);
}

QTEST_GUILESS_MAIN(TestMasterDataFunctions)
#include "TestMasterDataFunctions.moc"
