// Runs on the embedded database and again on the MariaDB server (@server).
// The operators window driven as an administrator drives it, on the real
// embedded database: a new operator whose password logs in afterwards, the
// masked password column, the Escape rules and who may open the window.
#include "GridWays.h"
#include "MasterDataWindows.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "database/TOperatorLogin.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "masterdata/widgets/TFormOperators.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Drives the operators window through keys and clicks against a real fixture database and checks
// the results both on screen and in the Operator table. init resets the fixture, logs in with
// rights "A" and adds one administrator through the shared mtOperator dataset, so every test
// starts with that single row at record 0. openWindow refreshes the datasets and builds and shows
// the window, clickNav presses a grid navigator button by object name, and focusCell moves to a
// record and then to a field. cleanup drops the window before cancelling any pending dataset edit,
// so no half-typed row carries into the next test's reset.
class TestFormOperators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looksAsSpecified();
    void sixOperatorsFitWithTheirPasswordsWhole();
    void newOperatorLogsInWithTypedPassword();
    void editingRightsKeepsThePassword();
    void typedLoginIsSavedOrDroppedByEveryWay_data();
    void typedLoginIsSavedOrDroppedByEveryWay();
    void escapeCancelsEditThenCloses();
    void lastAdministratorIsDeletedOnlyWhenConfirmed();
    void onlyAdministratorsSeeTheWindow_data();
    void onlyAdministratorsSeeTheWindow();

private:
    void openWindow();
    void clickNav(const char* name);
    void focusCell(int row, const QString& field);
    qlonglong addOperator(const QString& login, const QString& pass, const QString& rights);
    QString storedPass(qlonglong id);

    // Built once in initTestCase and only reset between tests, so its datasets are shared by every
    // test.
    std::optional<TDataModuleFixture> fx;
    std::unique_ptr<TFormOperators> form;
    // ID of the administrator that init adds; tests read its stored password and login by this
    // key.
    qlonglong admin = 0;
};

void TestFormOperators::initTestCase()
{
    fx.emplace();
}

void TestFormOperators::init()
{
    // The reset comes before the login, and the login before the insert, so the window's
    // administrator check passes in openWindow and the table holds exactly this one row.
    fx->reset();
    LogIn(*fx->dm, u"A"_s);
    admin = addOperator(u"szef"_s, u"tajne"_s, u"A"_s);
}

void TestFormOperators::cleanup()
{
    // The window goes first; then every active dataset still in insert or edit state is cancelled.
    form.reset();
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

// The returned ID is read from the dataset after Post, so it is the key the database assigned.
qlonglong TestFormOperators::addOperator(const QString& login, const QString& pass, const QString& rights)
{
    // Stored the way the program stores it: through the shared dataset and its rules.
    TDataSet& op = *fx->dm->mtOperator;
    op.Append();
    op.SetValue(u"Login"_s, login);
    op.SetValue(u"Pass"_s, pass);
    op.SetValue(u"Rights"_s, rights);
    op.Post();
    return op.Value(u"ID"_s).toLongLong();
}

QString TestFormOperators::storedPass(qlonglong id)
{
    // Reads the table directly rather than the dataset, so it shows what was actually written.
    return fx->column(u"Operator"_s, id, u"Pass"_s).toString();
}

void TestFormOperators::openWindow()
{
    // Rows added through addOperator become visible to the new window only after this refresh.
    fx->refreshAll();
    form = std::make_unique<TFormOperators>(*fx->dm);
    QVERIFY(ShowActive(form.get()));
}

void TestFormOperators::clickNav(const char* name)
{
    // A failing QVERIFY here returns only from this helper, but it still marks the calling test as
    // failed.
    auto* button = form->grid()->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    button->click();
}

void TestFormOperators::focusCell(int row, const QString& field)
{
    // Records count from 0 here: 0 is init's administrator and 1 is the first operator a test
    // adds.
    fx->dm->mtOperator->SetRecNo(row);
    form->grid()->focusField(field);
    QTRY_VERIFY(form->grid()->view()->hasFocus());
}

void TestFormOperators::looksAsSpecified()
{
    addOperator(u"kasia"_s, u"x"_s, u"U"_s);
    openWindow();
    QCOMPARE(form->windowTitle(), u"Operatorzy"_s);
    QCOMPARE(form->menuBar()->actions().size(), 1);
    QCOMPARE(form->menuBar()->actions().first()->text().remove(u'&'), u"Eksport"_s);
    QCOMPARE(
        form->grid()->visibleFieldNames(), (QStringList {u"ID"_s, u"Login"_s, u"Pass"_s, u"Rights"_s, u"Active"_s}));
    const QModelIndex pass = form->grid()->model()->index(0, 2);
    // The mask has as many asterisks as the stored value has characters, not as many as the typed
    // password.
    QCOMPARE(pass.data().toString(), QString(storedPass(admin).size(), u'*'));
    form->grid()->refreshFooter();
    // The ID footer counts the rows: the administrator plus one added operator gives 2.
    QCOMPARE(form->grid()->footerText(u"ID"_s), u"2"_s);
    SaveShot(form.get(), u"FormOperators"_s);
}

void TestFormOperators::sixOperatorsFitWithTheirPasswordsWhole()
{
    for (int i = 1; i <= 5; ++i)
        addOperator(u"oper%1"_s.arg(i), u"x"_s, u"U"_s);
    openWindow();
    QTableView* view = form->grid()->view();
    // The administrator plus five more makes six rows, enough for a vertical scroll bar; the
    // widened password column must still not force a horizontal one.
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    // 32 asterisks, not cut with an ellipsis.
    const QFontMetrics metrics(view->font());
    QVERIFY(view->columnWidth(2) >= metrics.horizontalAdvance(QString(32, u'*')));
}

void TestFormOperators::newOperatorLogsInWithTypedPassword()
{
    TScriptedDialogs dialogs;
    openWindow();
    clickNav("navAppend");
    // Appending lands on Login, skipping the ID column.
    QCOMPARE(form->grid()->currentField(), u"Login"_s);
    TypeText(form.get(), u"łucja"_s);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"Hasło1"_s);
    // The open cell editor is the view's index widget at the current cell.
    auto* editor = qobject_cast<QLineEdit*>(form->grid()->view()->indexWidget(form->grid()->view()->currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"U"_s);
    // Return commits the open editor and navPost posts the new row; a dialog here would mean the
    // post was refused.
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));

    const qlonglong id = fx->my().Query(u"SELECT ID FROM Operator WHERE Login = 'łucja'"_s).toLongLong();
    QVERIFY(id > 0);
    QVERIFY(storedPass(id) != u"Hasło1"_s); // never the typed text
    // A correct password returns the operator's ID; the same text with a different first-letter
    // case returns 0.
    QCOMPARE(TOperatorLogin(*fx->dm).IsValidLogin(u"łucja"_s, u"Hasło1"_s), id);
    QCOMPARE(TOperatorLogin(*fx->dm).IsValidLogin(u"łucja"_s, u"hasło1"_s), 0);
    // The new operator is row 1, after the administrator.
    const QModelIndex pass = form->grid()->model()->index(1, 2);
    QCOMPARE(pass.data().toString(), QString(storedPass(id).size(), u'*'));
}

void TestFormOperators::editingRightsKeepsThePassword()
{
    TScriptedDialogs dialogs;
    const qlonglong kasia = addOperator(u"kasia"_s, u"abc"_s, u"U"_s);
    const QString before = storedPass(kasia);
    openWindow();
    focusCell(1, u"Rights"_s);
    TypeText(form.get(), u"AU"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    QCOMPARE(fx->column(u"Operator"_s, kasia, u"Rights"_s).toString(), u"AU"_s);
    // Changing only Rights must leave the stored password untouched, and the original password
    // must still log in.
    QCOMPARE(storedPass(kasia), before);
    QCOMPARE(TOperatorLogin(*fx->dm).IsValidLogin(u"kasia"_s, u"abc"_s), kasia);
}

void TestFormOperators::typedLoginIsSavedOrDroppedByEveryWay_data()
{
    GridWays::AddRowsWithCancel();
}

void TestFormOperators::typedLoginIsSavedOrDroppedByEveryWay()
{
    QFETCH(QString, way);
    QFETCH(bool, saves);
    const auto mtOperatorSort = fx->dm->mtOperator->Sort();
    // Sorting is the dataset's own and would outlive the test.
    const auto keepSort = qScopeGuard([&] { fx->dm->mtOperator->setSort(mtOperatorSort); });
    TScriptedDialogs dialogs;
    addOperator(u"kasia"_s, u"abc"_s, u"U"_s);
    addOperator(u"ola"_s, u"xyz"_s, u"U"_s);
    const QString pass = storedPass(admin);
    openWindow();
    focusCell(0, u"Login"_s);
    TypeText(form.get(), u"kierownik"_s); // still in the cell's editor
    // way and saves come from GridWays::AddRowsWithCancel; ways that stay in the row need an
    // explicit post before the check.
    GridWays::LeaveBy(form->grid(), way, 2, u"Rights"_s, u"Rights"_s);
    if (GridWays::StaysInRow(way))
        clickNav("navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    // Ordering by ID keeps the expected list independent of the grid's sort; only the first login
    // differs between the saved and dropped cases.
    QCOMPARE(fx->my().Query(u"SELECT GROUP_CONCAT(Login ORDER BY ID) FROM Operator"_s).toString(),
        saves ? u"kierownik,kasia,ola"_s : u"szef,kasia,ola"_s);
    QCOMPARE(storedPass(admin), pass);
}

void TestFormOperators::escapeCancelsEditThenCloses()
{
    openWindow();
    focusCell(0, u"Login"_s);
    TypeText(form.get(), u"x"_s);
    // Typing one character opens an edit; the first Escape cancels it and restores the login but
    // leaves the window open, and only the second Escape closes it.
    QVERIFY(form->EditMode());
    PressKey(form.get(), Qt::Key_Escape);
    QVERIFY(!form->EditMode());
    QVERIFY(form->isVisible());
    QCOMPARE(fx->dm->mtOperator->State(), TDataSetState::Browse);
    QCOMPARE(fx->dm->mtOperator->Value(u"Login"_s).toString(), u"szef"_s);
    PressKey(form.get(), Qt::Key_Escape);
    QTRY_VERIFY(!form->isVisible());
    QCOMPARE(fx->column(u"Operator"_s, admin, u"Login"_s).toString(), u"szef"_s);
}

void TestFormOperators::lastAdministratorIsDeletedOnlyWhenConfirmed()
{
    TScriptedDialogs dialogs;
    openWindow();
    focusCell(0, u"Login"_s);
    // Answers are used in the order the questions come: Ok to the grid's delete question and
    // Cancel to the only-administrator warning, so the row stays.
    dialogs.answerNext(TModalResult::Ok); // "Usunąć rekord?"
    dialogs.answerNext(TModalResult::Cancel); // the only administrator
    clickNav("navDelete");
    QCOMPARE(dialogs.last().message, u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_s);
    QCOMPARE(fx->count(u"Operator"_s), 1);
    // Answering Ok to both questions deletes the last operator, leaving the table empty.
    dialogs.answerNext(TModalResult::Ok);
    dialogs.answerNext(TModalResult::Ok);
    clickNav("navDelete");
    QCOMPARE(fx->count(u"Operator"_s), 0);
}

void TestFormOperators::onlyAdministratorsSeeTheWindow_data()
{
    QTest::addColumn<QString>("rights");
    QTest::newRow("user") << u"U"_s;
    // An empty rights string is the read-only case.
    QTest::newRow("read only") << QString();
}

void TestFormOperators::onlyAdministratorsSeeTheWindow()
{
    QFETCH(QString, rights);
    TScriptedDialogs dialogs;
    // This overrides init's administrator login; the administrator row itself is still in the
    // table.
    LogIn(*fx->dm, rights);
    fx->refreshAll();
    form = std::make_unique<TFormOperators>(*fx->dm);
    // A plain show is used because the window refuses and hides itself; QTRY waits until it does.
    form->show();
    QTRY_VERIFY(!form->isVisible());
    QCOMPARE(dialogs.messages(), QStringList {u"Okno operatorów jest dostępne tylko dla administratorów."_s});
    // After the refusal the grid is left with no dataset bound.
    QVERIFY(!form->grid()->dataSet());
}

QTEST_MAIN(TestFormOperators)
#include "TestFormOperators.moc"
