// Runs on the embedded database and again on the MariaDB server (@server).
// The products-and-operations window driven as a clerk drives it, on the real
// embedded database: the master-detail link, the product functions with their
// mended rules, the rate box and a read-only operator.
#include "GridWays.h"
#include "MasterDataWindows.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "masterdata/widgets/TFormOperations.h"
#include "masterdata/widgets/TRateSpinBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Registering the type lets the data-driven rows of deleteProduct carry a TModalResult through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(TModalResult)

class TestFormOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looksAsSpecified();
    void operationsFollowTheFocusedProductWhileOpen();
    void newOperationBelongsToTheFocusedProduct();
    void insertKeyAddsToTheFocusedGrid();
    void normTimeOfADayIsRefused();
    // QtTest pairs a slot with the `_data` slot of the same name and runs the slot once for each
    // row added there.
    void typedNamesAreSavedOrDroppedByEveryWay_data();
    void typedNamesAreSavedOrDroppedByEveryWay();
    void copyByF6FocusesTheCopy();
    void deleteProduct_data();
    void deleteProduct();
    void everyFunctionNeedsAProduct();
    void deleteAllOperations();
    void zeroTimes();
    void typedRateIsWrittenOnce();
    void arrowStepsWriteEachValue();
    void enterInTheOpenMenuSetsRatesAndClosesIt();
    void readOnlyOperatorChangesNothing();

private:
    // QVERIFY inside this helper returns only from the helper, so a caller goes on after a failed
    // show unless it checks QTest::currentTestFailed().
    void openWindow();
    void clickNav(TDataGrid* grid, const char* name);
    /// Opens "Funkcje" with the mouse, clicks into "Ustaw stawki na:" and types
    /// `rate` over what the box holds, then Enter, as the clerk does.
    void typeRateInTheMenu(const QString& rate);
    /// How many UPDATE statements reached Operation rows of the product since the last call.
    int operationUpdates();

    // Built once in initTestCase and reset in init, so every test shares one fixture but starts
    // from the same seeded rows.
    std::optional<TDataModuleFixture> fx;
    // Owned here and destroyed in cleanup before the datasets are cancelled.
    std::unique_ptr<TFormOperations> form;
    // IDs of the two seeded products; init assigns them anew for each test.
    qlonglong chair = 0;
    qlonglong table = 0;
};

void TestFormOperations::initTestCase()
{
    // The fixture is constructed once for the whole run rather than per test.
    fx.emplace();
}

void TestFormOperations::init()
{
    // The rights string goes to TRights::Apply through LogIn; readOnlyOperatorChangesNothing logs
    // in again with an empty string.
    fx->reset();
    LogIn(*fx->dm, u"AU"_s);
    // Seed rows the tests count on: the chair has two operations and the table has one, so 3 in
    // all. With TxR as minutes × rate, they give 1.5 × 0.5 = 0.75, 2 × 1.0 = 2.00 and 3 × 0.7.
    chair = fx->addProduct(u"Krzesło"_s, u"KR"_s);
    table = fx->addProduct(u"Stół"_s, u"ST"_s);
    fx->addOperation(chair, u"Cięcie"_s, QTime(0, 1, 30), 0.5);
    fx->addOperation(chair, u"Klejenie"_s, QTime(0, 2), 1.0);
    fx->addOperation(table, u"Szlif"_s, QTime(0, 3), 0.7);
}

void TestFormOperations::cleanup()
{
    // The window goes first, while the datasets it shows are still open.
    form.reset();
    // Only the two update-counting tests create this trigger, so IF EXISTS keeps the drop harmless
    // after the others.
    fx->my().Exec(u"DROP TRIGGER IF EXISTS TestCountUpdates"_s);
    // A test that fails mid-edit leaves a dataset in Insert or Edit state; cancelling here drops
    // those pending changes before the next reset.
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

void TestFormOperations::openWindow()
{
    // The seed rows were written by SQL, so the datasets are reread before the window is built on
    // them.
    fx->refreshAll();
    form = std::make_unique<TFormOperations>(*fx->dm);
    QVERIFY(ShowActive(form.get()));
}

void TestFormOperations::clickNav(TDataGrid* grid, const char* name)
{
    // Navigator buttons are found by object name, such as "navAppend" or "navPost".
    auto* button = grid->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    // QAbstractButton::click does nothing on a disabled button, so this check turns a silent no-op
    // into a failure.
    QVERIFY(button->isEnabled());
    button->click();
}

int TestFormOperations::operationUpdates()
{
    // Each row update fired by TestCountUpdates adds 1 to Flo under Symbol 'TestUpd'. SUM counts
    // them whether they landed in one row or several, and IFNULL gives 0 when none did.
    const int n = fx->my().Query(u"SELECT IFNULL(SUM(Flo), 0) FROM Param WHERE Symbol = 'TestUpd'"_s).toInt();
    // The rows are deleted so the next call counts from zero; arrowStepsWriteEachValue calls this
    // once just to clear.
    fx->my().Exec(u"DELETE FROM Param WHERE Symbol = 'TestUpd'"_s);
    return n;
}

void TestFormOperations::looksAsSpecified()
{
    openWindow();
    QCOMPARE(form->windowTitle(), u"Produkty i czynności"_s);
    QCOMPARE(form->findChild<QLabel*>(u"lProducts"_s)->text(), u"Lista produktów"_s);
    QCOMPARE(
        form->findChild<QLabel*>(u"lOperations"_s)->text(), u"Czynności wchodzące w skład zaznaczonego produktu"_s);
    QCOMPARE(form->findChild<QSplitter*>(u"splitter"_s)->handleWidth(), 8);
    QStringList entries;
    // Takes the first menu of the bar, shows separators as "-" and strips the '&' mnemonic
    // markers.
    for (QAction* action : form->menuBar()->actions().first()->menu()->actions())
        entries << (action->isSeparator() ? u"-"_s : action->text().remove(u'&'));
    QCOMPARE(entries,
        (QStringList {u"Skopiuj zaznaczony produkt"_s, u"Usuń produkt"_s, u"-"_s, u"Usuń wszystkie operacje"_s,
            u"Wyzeruj czasy"_s, u"Ustaw stawki na:"_s}));
    QCOMPARE(Entry(form.get(), u"bCopyProduct"_s)->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(form->productsGrid()->visibleFieldNames(),
        (QStringList {u"ID"_s, u"Name"_s, u"Symbol"_s, u"Date"_s, u"Active"_s}));
    QCOMPARE(form->operationsGrid()->visibleFieldNames(),
        (QStringList {u"Numer"_s, u"Name"_s, u"Time"_s, u"Rate"_s, u"TxR"_s}));
    // Footer: time sum, row count, sum of the values of one execution (0.75 + 2.00).
    form->operationsGrid()->refreshFooter();
    // The Numer footer holds the row count, which is 2 for the chair focused on opening.
    QCOMPARE(form->operationsGrid()->footerText(u"Numer"_s), u"2"_s);
    // The comma shows the footer is formatted with a comma decimal separator: 0.75 + 2.00 = 2,75.
    QCOMPARE(form->operationsGrid()->footerText(u"TxR"_s), u"2,75"_s);
    // The time sum is 1:30 + 2:00 = 3:30, so only the digit 3 is checked, not the exact format.
    QVERIFY(form->operationsGrid()->footerText(u"Time"_s).contains(u"3"_s));
    SaveShot(form.get(), u"FormOperations"_s);
}

void TestFormOperations::operationsFollowTheFocusedProductWhileOpen()
{
    openWindow();
    TDataSet& operation = *fx->dm->mtOperation;
    // While the window is open, operations are detail rows of the product dataset, showing only
    // the chair's 2.
    QCOMPARE(operation.Master(), fx->dm->mtProduct.get());
    QCOMPARE(operation.RecordCount(), 2);
    // A click on the second product shows its one operation.
    TGridView* products = form->productsGrid()->view();
    // Row 1, column 1 is the table's Name cell.
    const QModelIndex second = products->model()->index(1, 1);
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(second).center());
    QCOMPARE(operation.RecordCount(), 1);
    QCOMPARE(operation.Value(u"Name"_s).toString(), u"Szlif"_s);

    form->close();
    // Closing the window detaches the master, so all 3 operations show.
    QVERIFY(!operation.Master());
    QCOMPARE(operation.RecordCount(), 3);
    // Showing the window again restores the link.
    QVERIFY(ShowActive(form.get()));
    QCOMPARE(operation.Master(), fx->dm->mtProduct.get());
}

void TestFormOperations::newOperationBelongsToTheFocusedProduct()
{
    // The test fails below if any dialog was raised while it was alive.
    TScriptedDialogs dialogs;
    openWindow();
    clickNav(form->operationsGrid(), "navAppend");
    // Appending in the operations grid starts the clerk in the Numer column.
    QCOMPARE(form->operationsGrid()->currentField(), u"Numer"_s);
    TypeText(form.get(), u"3"_s);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"Malowanie"_s);
    PressKey(form.get(), Qt::Key_Tab);
    // "000130" is read as hhmmss and stored as 0:01:30.
    TypeText(form.get(), u"000130"_s);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"0,5"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav(form->operationsGrid(), "navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    const TExecResult r = fx->my().Exec(u"SELECT Product_ID, Time, Rate FROM Operation WHERE Name = 'Malowanie'"_s);
    // The new row takes the focused product, the chair, without the clerk entering it.
    QCOMPARE(r.first().value(0, 0).toLongLong(), chair);
    QCOMPARE(r.first().value(0, 1).toTime(), QTime(0, 1, 30));
    QCOMPARE(r.first().value(0, 2).toDouble(), 0.5);
    // 1.5 minutes × rate 0.5 = 0.75.
    QCOMPARE(fx->dm->mtOperation->Value(u"TxR"_s).toDouble(), 0.75);
}

void TestFormOperations::typedNamesAreSavedOrDroppedByEveryWay_data()
{
    // The rows give the columns `way` and `saves` fetched below.
    GridWays::AddRowsWithCancel();
}

void TestFormOperations::typedNamesAreSavedOrDroppedByEveryWay()
{
    QFETCH(QString, way);
    QFETCH(bool, saves);
    const auto mtProductSort = fx->dm->mtProduct->Sort();
    const auto mtOperationSort = fx->dm->mtOperation->Sort();
    // Sorting is the dataset's own and would outlive the test.
    const auto keepSort = qScopeGuard([&] {
        fx->dm->mtProduct->setSort(mtProductSort);
        fx->dm->mtOperation->setSort(mtOperationSort);
    });
    TScriptedDialogs dialogs;
    // Returns the table's names in ID order, joined by commas.
    const auto names = [this](const QString& table) {
        return fx->my().Query(u"SELECT GROUP_CONCAT(Name ORDER BY ID) FROM %1"_s.arg(table)).toString();
    };
    // An operation of the first product, then the product itself, each in its own grid.
    openWindow();
    // The first product (Krzesło) and its first operation (Cięcie).
    fx->dm->mtProduct->SetRecNo(0);
    fx->dm->mtOperation->SetRecNo(0);
    form->operationsGrid()->focusField(u"Name"_s);
    QTRY_VERIFY(form->operationsGrid()->view()->hasFocus());
    TypeText(form.get(), u"Piłowanie"_s);
    GridWays::LeaveBy(form->operationsGrid(), way, 1, u"Numer"_s, u"Rate"_s);
    // Ways that keep the row in editing need an explicit post for the name to reach the database.
    if (GridWays::StaysInRow(way))
        clickNav(form->operationsGrid(), "navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    // A saving way replaces Cięcie with Piłowanie; a dropping way leaves the seed untouched.
    QCOMPARE(names(u"Operation"_s), saves ? u"Piłowanie,Klejenie,Szlif"_s : u"Cięcie,Klejenie,Szlif"_s);
    QCOMPARE(names(u"Product"_s), u"Krzesło,Stół"_s);

    // Some ways leave the window hidden, so it is shown again before the product half.
    if (!form->isVisible())
        QVERIFY(ShowActive(form.get()));
    fx->dm->mtProduct->SetRecNo(0);
    form->productsGrid()->focusField(u"Name"_s);
    QTRY_VERIFY(form->productsGrid()->view()->hasFocus());
    TypeText(form.get(), u"Fotel"_s);
    GridWays::LeaveBy(form->productsGrid(), way, 1, u"Symbol"_s, u"Symbol"_s);
    if (GridWays::StaysInRow(way))
        clickNav(form->productsGrid(), "navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    QCOMPARE(names(u"Product"_s), saves ? u"Fotel,Stół"_s : u"Krzesło,Stół"_s);
    // Renaming the product must not touch its operations.
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Operation"_s).toInt(), 3);
}

void TestFormOperations::insertKeyAddsToTheFocusedGrid()
{
    TScriptedDialogs dialogs;
    openWindow();
    // Record 1 is the table.
    fx->dm->mtProduct->SetRecNo(1);
    form->operationsGrid()->focusField(u"Name"_s);
    QTRY_VERIFY(form->operationsGrid()->view()->hasFocus());
    PressKey(form.get(), Qt::Key_Insert);
    // Insert goes to the grid with focus: operations enter Insert state while products stay in
    // Browse.
    QCOMPARE(fx->dm->mtOperation->State(), TDataSetState::Insert);
    QCOMPARE(fx->dm->mtProduct->State(), TDataSetState::Browse);
    form->operationsGrid()->focusField(u"Name"_s);
    TypeText(form.get(), u"Polerowanie"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav(form->operationsGrid(), "navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    // The operation belongs to the table, and no product was added.
    QCOMPARE(fx->my().Query(u"SELECT Product_ID FROM Operation WHERE Name = 'Polerowanie'"_s).toLongLong(), table);
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Product"_s).toInt(), 2);
}

void TestFormOperations::normTimeOfADayIsRefused()
{
    TScriptedDialogs dialogs;
    openWindow();
    TDataGrid* grid = form->operationsGrid();
    grid->focusField(u"Time"_s);
    QTRY_VERIFY(grid->view()->hasFocus());
    PressKey(form.get(), Qt::Key_F2); // edit the time in place, from its first digit
    auto* timeEditor = qobject_cast<QLineEdit*>(grid->view()->indexWidget(grid->view()->currentIndex()));
    QVERIFY(timeEditor);
    timeEditor->home(false);
    // 24:00:00 is not a valid QTime, because hours run 0 to 23.
    TypeText(form.get(), u"240000"_s);
    PressKey(form.get(), Qt::Key_Return);
    QVERIFY(!dialogs.isEmpty());
    QVERIFY2(dialogs.last().message.contains(u"nie jest poprawnym czasem"_s), qPrintable(dialogs.last().message));
    // The cell stays in editing for the clerk to correct.
    QVERIFY(grid->view()->indexWidget(grid->view()->currentIndex()));
    // The refused value never reached the database.
    QCOMPARE(fx->my().Query(u"SELECT Time FROM Operation WHERE Name = 'Cięcie'"_s).toTime(), QTime(0, 1, 30));
}

void TestFormOperations::copyByF6FocusesTheCopy()
{
    openWindow();
    form->productsGrid()->view()->setFocus();
    // F6 is the shortcut of bCopyProduct.
    QTest::keyClick(form->productsGrid()->view(), Qt::Key_F6);
    // The copy is the product with the highest ID.
    const qlonglong copy = fx->my().Query(u"SELECT MAX(ID) FROM Product"_s).toLongLong();
    QVERIFY(copy > table);
    QCOMPARE(fx->dm->mtProduct->Value(u"ID"_s).toLongLong(), copy);
    // Row 2 is the third row, where the copy sits and takes focus.
    QCOMPARE(form->productsGrid()->view()->currentIndex().row(), 2);
    QCOMPARE(fx->dm->mtOperation->RecordCount(), 2);
    // The copy carries over the chair's 2 operations, both in the detail dataset and in the
    // database.
    QCOMPARE(fx->dm->CountProductOps(copy), 2);
}

void TestFormOperations::deleteProduct_data()
{
    // `entries` is the number of Work rows that use a chair operation. Any entries make the window
    // refuse with their count; with none it asks for confirmation, and only Ok deletes.
    QTest::addColumn<int>("entries");
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("one entry") << 1 << TModalResult::Ok << u"Zaznaczony produkt posiada 1 rekord."_s << false;
    // 1 and 5 check both noun forms of the count, "rekord" and "rekordów".
    QTest::newRow("five entries") << 5 << TModalResult::Ok << u"Zaznaczony produkt posiada 5 rekordów."_s << false;
    QTest::newRow("declined") << 0 << TModalResult::Cancel << u"Czy na pewno usunąć produkt?"_s << false;
    QTest::newRow("confirmed") << 0 << TModalResult::Ok << u"Czy na pewno usunąć produkt?"_s << true;
}

void TestFormOperations::deleteProduct()
{
    QFETCH(int, entries);
    QFETCH(TModalResult, answer);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    TScriptedDialogs dialogs;
    const qlonglong worker = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    // The chair's operation with the lowest ID (Cięcie) is the one the work entries point to.
    const qlonglong used = fx->my().Query(u"SELECT MIN(ID) FROM Operation WHERE Product_ID = %d"_s, chair).toLongLong();
    for (int i = 0; i < entries; ++i)
        fx->addWork(QDate(2026, 3, 2).addDays(i), worker, u"P"_s, used);
    openWindow();

    // The answer is queued before the trigger, for the one dialog the entry raises.
    dialogs.answerNext(answer);
    Entry(form.get(), u"bDelProduct"_s)->trigger();
    QCOMPARE(dialogs.messages(), QStringList {message});
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Product WHERE ID = %d"_s, chair).toInt(), deleted ? 0 : 1);
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Product_ID = %d"_s, chair).toInt(), deleted ? 0 : 2);
    // After a delete only the table's Szlif remains.
    QCOMPARE(fx->count(u"Operation"_s), deleted ? 1 : 3);
    if (deleted) // the other product is focused now, with its operation below
        QCOMPARE(fx->dm->mtOperation->Value(u"Name"_s).toString(), u"Szlif"_s);
}

void TestFormOperations::everyFunctionNeedsAProduct()
{
    TScriptedDialogs dialogs;
    fx->my().Exec(u"DELETE FROM Product"_s); // their operations go with them
    // One left over from before products took their operations along: no function reaches it.
    fx->my().Exec(
        u"INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) VALUES (NULL, 1, 'Bez produktu', '00:01:00', 1)"_s);
    openWindow();
    // Four entries plus the rate change below make the 5 refusals.
    for (const QString& name : {u"bCopyProduct"_s, u"bDelProduct"_s, u"bDelOperations"_s, u"bZeroTimes"_s})
        Entry(form.get(), name)->trigger();
    // Setting the value counts as a rate change and yields the fifth message.
    form->rateBox()->setValue(2);
    QCOMPARE(dialogs.messages(), QStringList(5, u"Nie wybrano produktu."_s));
    // The orphan row keeps count 1, time 00:01:00 and rate 1.
    QCOMPARE(fx->my().Query(u"SELECT CONCAT_WS('/', COUNT(*), MAX(Time), MAX(Rate)) FROM Operation"_s).toString(),
        u"1/00:01:00/1"_s);
}

void TestFormOperations::deleteAllOperations()
{
    TScriptedDialogs dialogs;
    const qlonglong worker = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    const qlonglong used = fx->my().Query(u"SELECT MIN(ID) FROM Operation WHERE Product_ID = %d"_s, chair).toLongLong();
    // One work entry on a chair operation is enough to block deleting them all.
    const qlonglong entry = fx->addWork(QDate(2026, 3, 2), worker, u"P"_s, used);
    openWindow();

    Entry(form.get(), u"bDelOperations"_s)->trigger();
    QCOMPARE(dialogs.messages(), QStringList {u"Operacje zaznaczonego produktu posiadają 1 rekord."_s});
    QCOMPARE(fx->count(u"Operation"_s), 3);

    fx->my().Exec(u"DELETE FROM Work WHERE ID = %1"_s.arg(entry));
    dialogs.clear();
    dialogs.answerNext(TModalResult::Ok);
    Entry(form.get(), u"bDelOperations"_s)->trigger();
    QCOMPARE(dialogs.messages(), QStringList {u"Czy na pewno usunąć wszystkie operacje?"_s});
    // The confirmation's footer names the product concerned.
    QCOMPARE(dialogs.last().footer, u"Krzesło"_s);
    // Only the table's operation remains, and the chair's detail list is empty.
    QCOMPARE(fx->count(u"Operation"_s), 1);
    QCOMPARE(fx->dm->mtOperation->RecordCount(), 0);

    dialogs.clear();
    Entry(form.get(), u"bDelOperations"_s)->trigger();
    // A third attempt on a product with no operations gets its own message.
    QCOMPARE(dialogs.messages(), QStringList {u"Produkt nie posiada operacji."_s});
}

void TestFormOperations::zeroTimes()
{
    TScriptedDialogs dialogs;
    openWindow();
    // The first request is declined and changes nothing.
    dialogs.answerNext(TModalResult::Cancel);
    Entry(form.get(), u"bZeroTimes"_s)->trigger();
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Time = '00:00:00'"_s).toInt(), 0);
    dialogs.answerNext(TModalResult::Ok);
    Entry(form.get(), u"bZeroTimes"_s)->trigger();
    // The same question is asked on both attempts.
    QCOMPARE(dialogs.messages(), QStringList(2, u"Czy na pewno wyzerować wszystkie czasy?"_s));
    // Only the chair's two times are zeroed; the table's 3:00 stays.
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Operation WHERE Time = '00:00:00'"_s).toInt(), 2);
    // A zero time makes TxR zero whatever the rate.
    QCOMPARE(fx->dm->mtOperation->Value(u"TxR"_s).toDouble(), 0.0);
}

void TestFormOperations::typedRateIsWrittenOnce()
{
    TScriptedDialogs dialogs;
    // The trigger fires once per updated row, so one statement that sets two rows counts as 2.
    fx->my().Exec(u"CREATE TRIGGER TestCountUpdates AFTER UPDATE ON Operation FOR EACH ROW"
                  " INSERT INTO Param (Symbol, Flo) VALUES ('TestUpd', 1) ON DUPLICATE KEY UPDATE Flo = Flo + 1"_s);
    openWindow();
    // Keys go to the box as they do once the clerk has clicked into it in the open menu.
    TRateSpinBox* box = form->rateBox();
    box->selectAll();
    QTest::keyClicks(box, u"1.25"_s);
    QCOMPARE(operationUpdates(), 0); // nothing while typing
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(operationUpdates(), 2); // one statement, the product's two operations
    QCOMPARE(fx->my().Query(u"SELECT GROUP_CONCAT(Rate) FROM Operation WHERE Product_ID = %d"_s, chair).toString(),
        u"1.25,1.25"_s);
    // The table's rate stays at its seed value of 0.7.
    QCOMPARE(fx->my().Query(u"SELECT Rate FROM Operation WHERE Product_ID = %d"_s, table).toDouble(), 0.7);
    QFocusEvent leave(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &leave); // leaving the box with the same value writes nothing more
    QCOMPARE(operationUpdates(), 0);
    QCOMPARE(fx->dm->mtOperation->Value(u"Rate"_s).toDouble(), 1.25);
    QVERIFY(dialogs.isEmpty());
}

void TestFormOperations::arrowStepsWriteEachValue()
{
    fx->my().Exec(u"CREATE TRIGGER TestCountUpdates AFTER UPDATE ON Operation FOR EACH ROW"
                  " INSERT INTO Param (Symbol, Flo) VALUES ('TestUpd', 1) ON DUPLICATE KEY UPDATE Flo = Flo + 1"_s);
    openWindow();
    TRateSpinBox* box = form->rateBox();
    // Setting the start value already writes both rows; the next call discards that count.
    box->setValue(1.0);
    operationUpdates();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Up);
    // Each step writes the product's two rows, so 3 steps × 2 = 6.
    QCOMPARE(operationUpdates(), 3 * 2);
    // Three steps from 1.00 with step 0.01 give 1.01, 1.02 and then 1.03.
    QCOMPARE(fx->my().Query(u"SELECT MAX(Rate) FROM Operation WHERE Product_ID = %d"_s, chair).toDouble(), 1.03);
}

void TestFormOperations::typeRateInTheMenu(const QString& rate)
{
    auto* functions = form->findChild<QMenu*>(u"mFunctions"_s);
    QMenuBar* bar = form->menuBar();
    // Clicks the "Funkcje" title in the menu bar to open the menu.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(functions->menuAction()).center());
    QTRY_VERIFY(functions->isVisible());
    TRateSpinBox* box = form->rateBox();
    // A click 8 pixels from the left, at half height, lands in the box's text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTRY_VERIFY(box->hasFocus());
    // The pointer then leaves the menu: no entry is active any more.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(functions, &leave);
    // With no active action, Enter cannot fall through to a menu entry.
    QCOMPARE(functions->activeAction(), nullptr);
    // Ctrl+A selects the box's text so the typed rate replaces it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, rate);
    QTest::keyClick(box, Qt::Key_Return);
}

// Enter in the rate box of the open "Funkcje" menu sets the rates and closes
// the menu; a second Enter then runs no menu entry (no product is copied).
// The same rate typed again for another product is applied to that product.
void TestFormOperations::enterInTheOpenMenuSetsRatesAndClosesIt()
{
    TScriptedDialogs dialogs;
    openWindow();
    auto* functions = form->findChild<QMenu*>(u"mFunctions"_s);
    typeRateInTheMenu(u"2,5"_s);
    QTRY_VERIFY(!functions->isVisible());
    QCOMPARE(fx->my().Query(u"SELECT GROUP_CONCAT(Rate) FROM Operation WHERE Product_ID = %d"_s, chair).toString(),
        u"2.5,2.5"_s);
    QWidget* focused = QApplication::focusWidget();
    // If Enter still reached the menu, its first entry would copy the product and the count below
    // would grow.
    QTest::keyClick(focused ? focused : form.get(), Qt::Key_Return);
    QCOMPARE(fx->count(u"Product"_s), 2);

    // The table's row, then the same rate again.
    TGridView* products = form->productsGrid()->view();
    const QModelIndex second = products->model()->index(1, 1);
    QTest::mouseClick(products->viewport(), Qt::LeftButton, {}, products->visualRect(second).center());
    QCOMPARE(fx->dm->mtProduct->Value(u"ID"_s).toLongLong(), table);
    // The box keeps 2.5 after the switch, so typing 2,5 leaves its value unchanged, yet the rate
    // must still be written for the table.
    QCOMPARE(form->rateBox()->value(), 2.5);
    typeRateInTheMenu(u"2,5"_s);
    QTRY_VERIFY(!functions->isVisible());
    QCOMPARE(fx->my().Query(u"SELECT Rate FROM Operation WHERE Product_ID = %d"_s, table).toDouble(), 2.5);
    QCOMPARE(fx->count(u"Product"_s), 2);
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
}

void TestFormOperations::readOnlyOperatorChangesNothing()
{
    TScriptedDialogs dialogs;
    // With every confirmation answered Ok, any change the rights checks let through would reach
    // the database.
    dialogs.setDefaultAnswer(TModalResult::Ok);
    LogIn(*fx->dm, QString());
    openWindow();
    for (const QString& name :
        {u"bCopyProduct"_s, u"bDelProduct"_s, u"bDelOperations"_s, u"bZeroTimes"_s, u"bSetRates"_s})
        QVERIFY2(!Entry(form.get(), name)->isEnabled(), qPrintable(name));
    QVERIFY(!form->rateBox()->isEnabled());
    // Appending operations is closed as well.
    QVERIFY(!form->operationsGrid()->findChild<QToolButton*>(u"navAppend"_s)->isEnabled());
    const auto snapshot = [&] {
        return fx->my().Query(u"SELECT CONCAT((SELECT GROUP_CONCAT(ID) FROM Product), '|',"
                              " (SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Time, Rate)) FROM Operation))"_s);
    };
    const QVariant before = snapshot();
    // The F6 shortcut targets a disabled action and yields no message.
    QTest::keyClick(form->productsGrid()->view(), Qt::Key_F6);
    // Calling the slots directly goes around the disabled entries, so the checks inside the slots
    // are what is tested; these five calls give the five messages.
    form->bCopyProductClick();
    form->bDelProductClick();
    form->bDelOperationsClick();
    form->bZeroTimesClick();
    form->eRatesChange(3);
    QCOMPARE(dialogs.messages(), QStringList(5, u"Brak uprawnień do zmiany danych."_s));
    // Product IDs plus each operation's ID, time and rate must be unchanged.
    QCOMPARE(snapshot(), before);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormOperations)
#include "TestFormOperations.moc"
