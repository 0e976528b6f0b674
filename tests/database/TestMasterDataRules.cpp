// The rules of the worker, product, operation and operator datasets, exercised
// through the shared datasets on a real database.
#include "DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "database/TOperatorLogin.h"

#include <QTest>

#include <optional>

// Qt Test case for the rules of the worker, product, operation and operator datasets. It drives
// the datasets of one shared fixture the way their windows would, then reads the tables directly
// to see what was stored. Dialogs are captured by TScriptedDialogs, so each test can check which
// warnings, questions or information messages appeared and what they said.
class TestMasterDataRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newWorkerIsActiveAndShowsLastNameFirst();
    void workerNeedsBothNames_data();
    void workerNeedsBothNames();
    void newProductIsActiveAndDatedByTheServer();
    void productNeedsAName();
    void productWithoutSymbolIsSavedAfterAWarning();
    void operationNeedsAProduct();
    void newOperationPostsAPendingProductFirst();
    void newOperationOfARefusedPendingProduct();
    void newOperationOfTheCurrentProduct();
    void operationFullNameMarksAMissingSymbol();
    void operationValueOfOneExecution_data();
    void operationValueOfOneExecution();
    void operationsSortByTheirValueInSql();
    void operatorPasswordIsStoredAsDigest_data();
    void operatorPasswordIsStoredAsDigest();
    void savingAnOperatorAgainDoesNotHashTwice();
    void operatorLoginRefusesLineBreaks();
    void operatorNeedsALogin_data();
    void operatorNeedsALogin();
    void lastAdministratorGuard_data();
    void lastAdministratorGuard();

private:
    // Writes an operator straight into the table with SQL, so none of the dataset's checks run: no
    // password hashing, no login check, no administrator guard. The password column always holds
    // the digest of one fixed text. Returns the server's insert id, which is later used to Locate
    // the row.
    qlonglong addOperator(const QString& login, const QString& rights, bool active = true);

    // Held in std::optional so the fixture is built in initTestCase, not when the test object is
    // constructed. It is built once and then reused by every test function.
    std::optional<TDataModuleFixture> fx;
};

void TestMasterDataRules::initTestCase()
{
    // Runs once for the whole run; the fixture is then kept until the process ends.
    fx.emplace();
}

void TestMasterDataRules::init()
{
    // Qt Test calls init before every test function and before every data row, so each case starts
    // from the state reset() gives.
    fx->reset();
}

void TestMasterDataRules::cleanup()
{
    // Several tests link operations to products with setMaster. If that link stayed, the next test
    // would see only one product's operations, so it is removed first.
    fx->dm->mtOperation->clearMaster();
    // A test that fails part way can leave a row half inserted or edited. Cancelling every active
    // dataset stops that pending row from leaking into the next test.
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

qlonglong TestMasterDataRules::addOperator(const QString& login, const QString& rights, bool active)
{
    // Exec returns a result whose insertId is unsigned; it is cast to match the qlonglong ids the
    // datasets use.
    return static_cast<qlonglong>(
        fx->my()
            .Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) VALUES (:l, :p, :r, :a)"_qs,
                {{u"l"_qs, login}, {u"p"_qs, TDM::MD5Hex(u"x"_qs)}, {u"r"_qs, rights}, {u"a"_qs, active}})
            .insertId);
}

void TestMasterDataRules::newWorkerIsActiveAndShowsLastNameFirst()
{
    TScriptedDialogs dialogs;
    TDataSet& worker = *fx->dm->mtWorker;
    // A freshly appended worker defaults to active before any field is set.
    worker.Append();
    QCOMPARE(worker.Value(u"Active"_qs).toBool(), true);
    worker.SetValue(u"FirstName"_qs, u"Łucja"_qs);
    worker.SetValue(u"LastName"_qs, u"Żak"_qs);
    worker.Post();
    QVERIFY(dialogs.isEmpty());
    const qlonglong id = worker.Value(u"ID"_qs).toLongLong();
    // The computed Name puts the last name first, then a space, then the first name: LastName
    // "Żak" with FirstName "Łucja" gives "Żak Łucja".
    QCOMPARE(worker.Value(u"Name"_qs).toString(), u"Żak Łucja"_qs);
    QCOMPARE(fx->column(u"Worker"_qs, id, u"Active"_qs).toBool(), true);
    QCOMPARE(fx->column(u"Worker"_qs, id, u"FirstName"_qs).toString(), u"Łucja"_qs);

    // The work register's lookup offers the new worker under the same name, at once.
    TDataSet& work = *fx->dm->mtWork;
    // The work register's Worker lookup resolves Worker_ID to the same name. It must see the new
    // worker without a refresh.
    work.Append();
    work.SetValue(u"Worker_ID"_qs, id);
    QCOMPARE(work.Value(u"Worker"_qs).toString(), u"Żak Łucja"_qs);
    work.Cancel();

    // A rename shows in the lookup as well.
    worker.Edit();
    // Editing only the first name must recompute Name and update the work lookup as well.
    worker.SetValue(u"FirstName"_qs, u"Ewa"_qs);
    worker.Post();
    QCOMPARE(worker.Value(u"Name"_qs).toString(), u"Żak Ewa"_qs);
    work.Append();
    work.SetValue(u"Worker_ID"_qs, id);
    QCOMPARE(work.Value(u"Worker"_qs).toString(), u"Żak Ewa"_qs);
    work.Cancel();
}

void TestMasterDataRules::workerNeedsBothNames_data()
{
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("last");
    QTest::addColumn<QString>("message");

    // The first name is checked before the last name. That is why the row with neither name
    // expects only the first-name message.
    const QString noFirst = u"Proszę podać imię pracownika."_qs;
    const QString noLast = u"Proszę podać nazwisko pracownika."_qs;
    QTest::newRow("no first name") << QVariant() << QVariant(u"Nowak"_qs) << noFirst;
    QTest::newRow("empty first name") << QVariant(QString()) << QVariant(u"Nowak"_qs) << noFirst;
    // Text made only of blanks or tabs counts as missing, the same as a null or empty value.
    QTest::newRow("first name of blanks") << QVariant(u" "_qs) << QVariant(u"Nowak"_qs) << noFirst;
    QTest::newRow("last name of blanks") << QVariant(u"Anna"_qs) << QVariant(u"  \t"_qs) << noLast;
    QTest::newRow("no last name") << QVariant(u"Anna"_qs) << QVariant() << noLast;
    QTest::newRow("neither: first name asked first") << QVariant() << QVariant() << noFirst;
}

void TestMasterDataRules::workerNeedsBothNames()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, last);
    QFETCH(QString, message);

    TScriptedDialogs dialogs;
    TDataSet& worker = *fx->dm->mtWorker;
    worker.Append();
    worker.SetValue(u"FirstName"_qs, first);
    worker.SetValue(u"LastName"_qs, last);
    // A refused Post shows exactly one warning and throws TAbort. The row stays in Insert with
    // what was typed, and nothing reaches the Worker table.
    QVERIFY_THROWS_EXCEPTION(TAbort, worker.Post());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    QCOMPARE(dialogs.last().message, message);
    QCOMPARE(worker.State(), TDataSetState::Insert);
    // A null "last" turns into an empty string here, so this also holds for the rows where the
    // last name was never given.
    QCOMPARE(worker.Value(u"LastName"_qs).toString(), last.toString());
    QCOMPARE(fx->count(u"Worker"_qs), 0);
}

void TestMasterDataRules::newProductIsActiveAndDatedByTheServer()
{
    TScriptedDialogs dialogs;
    TDataSet& product = *fx->dm->mtProduct;
    product.Append();
    QCOMPARE(product.Value(u"Active"_qs).toBool(), true);
    // The new product's Date default must match the server's CURDATE(), not the client's clock.
    QCOMPARE(product.Value(u"Date"_qs).toDate(), fx->my().Query(u"SELECT CURDATE()"_qs).toDate());
    product.Cancel();
}

void TestMasterDataRules::productNeedsAName()
{
    TScriptedDialogs dialogs;
    TDataSet& product = *fx->dm->mtProduct;
    product.Append();
    product.SetValue(u"Symbol"_qs, u"ST"_qs);
    // A product with only a symbol is refused for lack of a name: one warning, the row stays in
    // Insert, the symbol is kept and the table stays empty.
    QVERIFY_THROWS_EXCEPTION(TAbort, product.Post());
    QCOMPARE(dialogs.messages(), QStringList({u"Proszę nazwę produktu."_qs}));
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    QCOMPARE(product.State(), TDataSetState::Insert);
    QCOMPARE(product.Value(u"Symbol"_qs).toString(), u"ST"_qs);
    QCOMPARE(fx->count(u"Product"_qs), 0);
}

void TestMasterDataRules::productWithoutSymbolIsSavedAfterAWarning()
{
    TScriptedDialogs dialogs;
    TDataSet& product = *fx->dm->mtProduct;
    product.Append();
    product.SetValue(u"Name"_qs, u"Krzesło"_qs);
    // A missing symbol only triggers a warning. Post still completes: the row goes to Browse and
    // is stored.
    product.Post();
    QCOMPARE(dialogs.messages(), QStringList({u"Brka symbolu może utrudnić wprowadzanie danych akordowych."_qs}));
    QCOMPARE(dialogs.last().kind, DialogKind::Warning);
    QCOMPARE(product.State(), TDataSetState::Browse);
    QCOMPARE(fx->count(u"Product"_qs), 1);
    const qlonglong id = product.Value(u"ID"_qs).toLongLong();
    QCOMPARE(fx->column(u"Product"_qs, id, u"Name"_qs).toString(), u"Krzesło"_qs);
}

void TestMasterDataRules::operationNeedsAProduct()
{
    TScriptedDialogs dialogs;
    TDataSet& operation = *fx->dm->mtOperation;
    // With no product at all, Append itself throws TAbort after an information message. No
    // operation row is added and the dataset stays in Browse.
    QVERIFY_THROWS_EXCEPTION(TAbort, operation.Append());
    QCOMPARE(dialogs.messages(), QStringList({u"Najpierw wprowadź produkt."_qs}));
    QCOMPARE(dialogs.last().kind, DialogKind::Information);
    QCOMPARE(operation.State(), TDataSetState::Browse);
    QCOMPARE(operation.RecordCount(), 0);
    QCOMPARE(fx->count(u"Operation"_qs), 0);
}

void TestMasterDataRules::newOperationPostsAPendingProductFirst()
{
    TScriptedDialogs dialogs;
    TDataSet& product = *fx->dm->mtProduct;
    TDataSet& operation = *fx->dm->mtOperation;
    // The products window links the operations to the focused product.
    operation.setMaster(&product, u"ID"_qs, u"Product_ID"_qs);
    product.Append();
    product.SetValue(u"Name"_qs, u"Szafa"_qs);
    product.SetValue(u"Symbol"_qs, u"SZ"_qs);
    QVERIFY(operation.IsEmpty());

    // Appending an operation while the product is still being inserted posts the product first.
    // The product moves to Browse and gets its server ID before the operation row is opened.
    operation.Append();
    QCOMPARE(product.State(), TDataSetState::Browse);
    QCOMPARE(fx->count(u"Product"_qs), 1);
    const qlonglong productID = product.Value(u"ID"_qs).toLongLong();
    QVERIFY(productID > 0);
    // The new operation row is still open, belongs to the saved product and is all the detail shows.
    QCOMPARE(operation.State(), TDataSetState::Insert);
    QCOMPARE(operation.Value(u"Product_ID"_qs).toLongLong(), productID);
    QCOMPARE(operation.RecordCount(), 1);
    // The product was just created, so the new unsaved operation is its only detail row, at
    // position 0. The Operation table is still empty until the operation is posted.
    QCOMPARE(operation.RecNo(), 0);
    QCOMPARE(fx->count(u"Operation"_qs), 0);
    operation.SetValue(u"Numer"_qs, 1);
    operation.SetValue(u"Name"_qs, u"Cięcie"_qs);
    operation.SetValue(u"Time"_qs, QTime(0, 1, 30));
    operation.SetValue(u"Rate"_qs, 0.5);
    operation.Post();
    QVERIFY(dialogs.isEmpty());

    QCOMPARE(fx->count(u"Operation"_qs), 1);
    const qlonglong id = operation.Value(u"ID"_qs).toLongLong();
    QCOMPARE(fx->column(u"Operation"_qs, id, u"Product_ID"_qs).toLongLong(), productID);
    QCOMPARE(fx->column(u"Operation"_qs, id, u"Name"_qs).toString(), u"Cięcie"_qs);
    // FullName joins the product symbol and the operation name with ": ". TxR is the time in
    // minutes times the rate: 1 min 30 s is 1.5 min, times 0.5 gives 0.75.
    QCOMPARE(operation.Value(u"FullName"_qs).toString(), u"SZ: Cięcie"_qs);
    QCOMPARE(operation.Value(u"TxR"_qs).toDouble(), 0.75);
    QCOMPARE(operation.RecordCount(), 1);
}

void TestMasterDataRules::newOperationOfARefusedPendingProduct()
{
    TScriptedDialogs dialogs;
    TDataSet& product = *fx->dm->mtProduct;
    TDataSet& operation = *fx->dm->mtOperation;
    operation.setMaster(&product, u"ID"_qs, u"Product_ID"_qs);
    product.Append();
    product.SetValue(u"Symbol"_qs, u"SZ"_qs);

    // The product has no name: its refusal keeps it typed and adds no operation row.
    QVERIFY_THROWS_EXCEPTION(TAbort, operation.Append());
    QCOMPARE(dialogs.messages(), QStringList({u"Proszę nazwę produktu."_qs}));
    QCOMPARE(product.State(), TDataSetState::Insert);
    QCOMPARE(product.Value(u"Symbol"_qs).toString(), u"SZ"_qs);
    QCOMPARE(operation.State(), TDataSetState::Browse);
    QVERIFY(operation.IsEmpty());
    QCOMPARE(fx->count(u"Product"_qs), 0);
    QCOMPARE(fx->count(u"Operation"_qs), 0);
}

void TestMasterDataRules::newOperationOfTheCurrentProduct()
{
    // The products window links the operations to the current product.
    const qlonglong first = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong second = fx->addProduct(u"Krzesło"_qs, u"KR"_qs);
    fx->addOperation(first, u"Szlifowanie"_qs, QTime(0, 1), 1.0);
    fx->refreshAll();
    TDataSet& product = *fx->dm->mtProduct;
    TDataSet& operation = *fx->dm->mtOperation;
    operation.setMaster(&product, u"ID"_qs, u"Product_ID"_qs);
    // Moving the product cursor to the second product filters the operations down to that
    // product's rows. It has none, while the first product has one.
    QVERIFY(product.Locate(u"ID"_qs, second));
    QCOMPARE(operation.RecordCount(), 0);

    TScriptedDialogs dialogs;
    operation.Append();
    // The new operation takes Product_ID from the product the cursor is on, not from the one that
    // already has operations.
    QCOMPARE(operation.Value(u"Product_ID"_qs).toLongLong(), second);
    operation.SetValue(u"Name"_qs, u"Cięcie"_qs);
    operation.Post();
    QVERIFY(dialogs.isEmpty());
    QCOMPARE(operation.Value(u"FullName"_qs).toString(), u"KR: Cięcie"_qs);
    // Query formats %d with the id, so the count covers only the second product's operations.
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Product_ID = %d"_qs, second).toLongLong(), 1);
}

void TestMasterDataRules::operationFullNameMarksAMissingSymbol()
{
    const qlonglong product = fx->addProduct(u"Bez symbolu"_qs, QVariant());
    fx->addOperation(product, u"Klejenie"_qs, QTime(0, 1), 1.0);
    // The product id 987654 is not in the table, so this operation has no product. It gets the
    // same "<symbol?>" marker as an operation whose product has a null symbol.
    fx->addOperation(987654, u"Sierota"_qs, QTime(0, 1), 1.0);
    fx->refreshAll();
    TDataSet& operation = *fx->dm->mtOperation;
    QVERIFY(operation.Locate(u"Name"_qs, u"Klejenie"_qs));
    QCOMPARE(operation.Value(u"FullName"_qs).toString(), u"<symbol?>: Klejenie"_qs);
    QVERIFY(operation.Locate(u"Name"_qs, u"Sierota"_qs));
    QCOMPARE(operation.Value(u"FullName"_qs).toString(), u"<symbol?>: Sierota"_qs);
}

void TestMasterDataRules::operationValueOfOneExecution_data()
{
    QTest::addColumn<QVariant>("time");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<double>("txr");

    // 1 min 30 s is 1.5 min; 1.5 × 0.50 = 0.75.
    QTest::newRow("00:01:30 at 0.50") << QVariant(QTime(0, 1, 30)) << QVariant(0.50) << 0.75;
    QTest::newRow("00:00:00") << QVariant(QTime(0, 0)) << QVariant(0.50) << 0.00;
    // A null time or a null rate gives 0, the same as a zero time; none of them yields null.
    QTest::newRow("no time") << QVariant() << QVariant(0.50) << 0.00;
    QTest::newRow("no rate") << QVariant(QTime(0, 1)) << QVariant() << 0.00;
    // 1 min 27 s is 1.45 min, and 1.45 × 0.50 = 0.725. The expected 0.73 shows the half is rounded
    // up.
    QTest::newRow("printed half goes up") << QVariant(QTime(0, 1, 27)) << QVariant(0.50) << 0.73;
    // One hour is 60 min; 60 × 1.234 = 74.04.
    QTest::newRow("an hour at 1.234") << QVariant(QTime(1, 0)) << QVariant(1.234) << 74.04;
}

void TestMasterDataRules::operationValueOfOneExecution()
{
    QFETCH(QVariant, time);
    QFETCH(QVariant, rate);
    QFETCH(double, txr);

    const qlonglong product = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong id = fx->addOperation(product, u"Szlifowanie"_qs, time, rate);
    fx->refreshAll();
    TDataSet& operation = *fx->dm->mtOperation;
    QVERIFY(operation.Locate(u"ID"_qs, id));
    // The row is located by id because the fixture creates a new product and operation for every
    // data row.
    QCOMPARE(operation.Value(u"TxR"_qs).toDouble(), txr);
    // Shown with the Polish decimal comma.
    QCOMPARE(operation.DisplayText(operation.RecNo(), u"TxR"_qs), QString::number(txr, 'f', 2).replace(u'.', u','));
}

void TestMasterDataRules::operationsSortByTheirValueInSql()
{
    const qlonglong product = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong a = fx->addOperation(product, u"A"_qs, QTime(0, 2), 1.0); // 2.00
    const qlonglong b = fx->addOperation(product, u"B"_qs, QTime(0, 0, 30), 1.0); // 0.50
    const qlonglong c = fx->addOperation(product, u"C"_qs, QTime(0, 1), 1.5); // 1.50
    fx->refreshAll();
    TDataSet& operation = *fx->dm->mtOperation;
    // With the flag false the rows come out ascending: B 0.50, C 1.50, A 2.00. TxR is computed,
    // yet the sort still orders by it.
    operation.setSort({{u"TxR"_qs, false}});
    QList<qlonglong> order;
    for (qsizetype row = 0; row < operation.RecordCount(); ++row)
        order << operation.ValueAt(row, u"ID"_qs).toLongLong();
    // The sort is cleared before the comparison. A failing QCOMPARE returns at once, and this way
    // it cannot leave the sort set for later tests.
    operation.setSort({});
    QCOMPARE(order, QList<qlonglong>({b, c, a}));
}

void TestMasterDataRules::operatorPasswordIsStoredAsDigest_data()
{
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QString>("stored");

    // Exactly 32 characters long. The rows cut it to 31 and keep all 32, checking both sides of
    // that length.
    const QString exactly32 = u"0123456789abcdefghijABCDEFGHIJ!?"_qs;
    QTest::newRow("short") << QVariant(u"abc"_qs) << u"900150983cd24fb0d6963f7d28e17f72"_qs;
    QTest::newRow("empty") << QVariant(QString()) << u"d41d8cd98f00b204e9800998ecf8427e"_qs;
    // A null password is stored with the same digest as an empty one.
    QTest::newRow("none") << QVariant() << u"d41d8cd98f00b204e9800998ecf8427e"_qs;
    QTest::newRow("31 characters") << QVariant(exactly32.left(31)) << TDM::MD5Hex(exactly32.left(31));
    // Any length is a typed password: a 32-character one used to be kept as typed.
    QTest::newRow("32 characters") << QVariant(exactly32) << TDM::MD5Hex(exactly32);
    // Text that already has the form of a digest is still hashed as a typed password. The expected
    // value is the digest of the digest.
    QTest::newRow("looks like a digest") << QVariant(TDM::MD5Hex(u"x"_qs)) << TDM::MD5Hex(TDM::MD5Hex(u"x"_qs));
    QTest::newRow("Polish letters") << QVariant(u"hasło"_qs) << TDM::MD5Hex(u"hasło"_qs);
}

void TestMasterDataRules::operatorPasswordIsStoredAsDigest()
{
    QFETCH(QVariant, typed);
    QFETCH(QString, stored);

    TScriptedDialogs dialogs;
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    op.SetValue(u"Login"_qs, u"kasia"_qs);
    op.SetValue(u"Pass"_qs, typed);
    op.SetValue(u"Rights"_qs, u"U"_qs);
    op.Post();
    QVERIFY(dialogs.isEmpty());
    const qlonglong id = op.Value(u"ID"_qs).toLongLong();
    QCOMPARE(fx->column(u"Operator"_qs, id, u"Pass"_qs).toString(), stored);
    // The server hashes the same cp1250 bytes to the same digest, so the operator logs in.
    const QString server
        = fx->my().Exec(u"SELECT MD5(:t)"_qs, {{u"t"_qs, typed.toString()}}).first().value(0, 0).toString();
    QCOMPARE(stored, server);
    // IsValidLogin returns the operator's id when the typed password matches the stored digest.
    QCOMPARE(TOperatorLogin(fx->my()).IsValidLogin(u"kasia"_qs, typed.toString()), id);
}

void TestMasterDataRules::savingAnOperatorAgainDoesNotHashTwice()
{
    TScriptedDialogs dialogs;
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    op.SetValue(u"Login"_qs, u"adam"_qs);
    op.SetValue(u"Pass"_qs, u"tajne"_qs);
    op.SetValue(u"Rights"_qs, u"A"_qs);
    op.Post();
    const qlonglong id = op.Value(u"ID"_qs).toLongLong();
    const QString digest = TDM::MD5Hex(u"tajne"_qs);
    QCOMPARE(fx->column(u"Operator"_qs, id, u"Pass"_qs).toString(), digest);

    // Changing only Rights leaves Pass as it is. The stored digest must not be hashed again on
    // this Post.
    op.Edit();
    op.SetValue(u"Rights"_qs, u"AU"_qs);
    op.Post();
    QCOMPARE(fx->column(u"Operator"_qs, id, u"Pass"_qs).toString(), digest);
    QCOMPARE(fx->column(u"Operator"_qs, id, u"Rights"_qs).toString(), u"AU"_qs);

    // A new password typed over the digest is hashed, 32 characters or not.
    const QString typed32(32, u'z');
    op.Edit();
    op.SetValue(u"Pass"_qs, typed32);
    op.Post();
    QCOMPARE(fx->column(u"Operator"_qs, id, u"Pass"_qs).toString(), TDM::MD5Hex(typed32));
    QCOMPARE(TOperatorLogin(fx->my()).IsValidLogin(u"adam"_qs, typed32), id);
}

void TestMasterDataRules::operatorLoginRefusesLineBreaks()
{
    TScriptedDialogs dialogs;
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    // The login contains a line break. Post must refuse it before anything is written to the
    // table.
    op.SetValue(u"Login"_qs, u"ab\n[connect]"_qs);
    op.SetValue(u"Pass"_qs, u"tajne"_qs);
    op.SetValue(u"Rights"_qs, u"U"_qs);
    QVERIFY_THROWS_EXCEPTION(TAbort, op.Post());
    QCOMPARE(dialogs.last().message, u"Login zawiera niedozwolone znaki (np. koniec wiersza)."_qs);
    // The row stays in editing with what was typed; nothing reached the table.
    QCOMPARE(op.Value(u"Pass"_qs).toString(), u"tajne"_qs);
    // Ends the pending insert; the count then confirms the table stayed empty.
    op.Cancel();
    QCOMPARE(fx->count(u"Operator"_qs), 0);
}

void TestMasterDataRules::operatorNeedsALogin_data()
{
    QTest::addColumn<QVariant>("login");
    // Null, empty and blank-only logins must all give the same single message.
    QTest::newRow("none") << QVariant();
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("blanks") << QVariant(u"   "_qs);
}

void TestMasterDataRules::operatorNeedsALogin()
{
    QFETCH(QVariant, login);
    TScriptedDialogs dialogs;
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    op.SetValue(u"Login"_qs, login);
    op.SetValue(u"Pass"_qs, u"tajne"_qs);
    op.SetValue(u"Rights"_qs, u"U"_qs);
    QVERIFY_THROWS_EXCEPTION(TAbort, op.Post());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().message, u"Proszę podać login operatora."_qs);
    QCOMPARE(op.State(), TDataSetState::Insert);
    op.Cancel();
    QCOMPARE(fx->count(u"Operator"_qs), 0);
}

void TestMasterDataRules::lastAdministratorGuard_data()
{
    QTest::addColumn<QStringList>("rights"); // one operator per entry; "-" in front: inactive
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("answer"); // TModalResult of the question, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("gone");

    const int ok = int(TModalResult::Ok);
    const int cancel = int(TModalResult::Cancel);
    // Columns in order: rights per operator, index of the row to delete, queued answer, whether
    // the question must appear, and whether the row must be gone. The answer only matters in rows
    // where the question is asked.
    QTest::newRow("only A, cancelled") << QStringList {u"A"_qs} << 0 << cancel << true << false;
    QTest::newRow("only A, confirmed") << QStringList {u"A"_qs} << 0 << ok << true << true;
    QTest::newRow("only A beside users, cancelled")
        << QStringList {u"A"_qs, u"U"_qs, u"U"_qs} << 0 << cancel << true << false;
    QTest::newRow("second administrator AU") << QStringList {u"A"_qs, u"AU"_qs} << 0 << cancel << false << true;
    // An inactive administrator still counts as another one, so deleting the active A asks
    // nothing.
    QTest::newRow("inactive one counts too") << QStringList {u"A"_qs, u"-A"_qs} << 0 << cancel << false << true;
    // The question comes only when the deleted row's rights are exactly "A". An AU row is deleted
    // without asking, even when no other operator has A.
    QTest::newRow("only AU: not exactly A") << QStringList {u"AU"_qs, u"U"_qs} << 0 << cancel << false << true;
    // Deleting an ordinary user never triggers the question.
    QTest::newRow("a user") << QStringList {u"A"_qs, u"U"_qs} << 1 << cancel << false << true;
}

void TestMasterDataRules::lastAdministratorGuard()
{
    QFETCH(QStringList, rights);
    QFETCH(int, deleted);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, gone);

    QList<qlonglong> ids;
    for (const QString& r : rights) {
        const bool inactive = r.startsWith(u'-');
        // Logins are numbered op0, op1, … in the order the rows are listed. A leading "-" is
        // stripped from the rights and makes the operator inactive.
        ids << addOperator(u"op%1"_qs.arg(ids.size()), inactive ? r.mid(1) : r, !inactive);
    }
    fx->refreshAll();
    TDataSet& op = *fx->dm->mtOperator;
    QVERIFY(op.Locate(u"ID"_qs, ids.at(deleted)));

    TScriptedDialogs dialogs;
    // The answer is queued for the next dialog. If no question is asked it is never used, so
    // cancel in those rows has no effect.
    dialogs.answerNext(TModalResult(answer));
    // When the row must survive, Delete has to throw TAbort; the cancelled question is what stops
    // the delete.
    if (gone)
        op.Delete();
    else
        QVERIFY_THROWS_EXCEPTION(TAbort, op.Delete());

    QCOMPARE(dialogs.count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(dialogs.last().kind, DialogKind::Confirmation);
        QCOMPARE(dialogs.last().message, u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_qs);
        QCOMPARE(dialogs.last().footer, u"Czy jesteś pewien, że chcesz to zrobić?"_qs);
    }
    // Counts rows with the targeted id directly in the table, so the dataset's own state cannot
    // hide a delete that failed.
    const qlonglong left = fx->my()
                               .Exec(u"SELECT COUNT(*) FROM Operator WHERE ID = :id"_qs, {{u"id"_qs, ids.at(deleted)}})
                               .first()
                               .value(0, 0)
                               .toLongLong();
    QCOMPARE(left, gone ? 0 : 1);
    // Only the targeted row may disappear; the other operators must all remain.
    QCOMPARE(fx->count(u"Operator"_qs), qlonglong(rights.size() - (gone ? 1 : 0)));
}

QTEST_GUILESS_MAIN(TestMasterDataRules)
#include "TestMasterDataRules.moc"
