// Runs on the embedded database and again on the MariaDB server (@server).
// The workers window driven as a clerk drives it, on the real embedded database.
#include "GridWays.h"
#include "MasterDataWindows.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"

#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "masterdata/widgets/TFormWorkers.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Drives the workers window as an operator with rights "AU" on a real fixture database, checking
// the screen, the Worker and Work tables and the dialogs each action raises. The TModalResult
// declaration lets deleteWorker_data carry the dialog answer as a data column. init resets the
// fixture and logs in, openWindow refreshes the datasets and shows the window, and focusCell
// positions the mtWorker record before focusing a field. TScriptedDialogs supplies the queued
// answers and records every message, so tests can assert both what was asked and that nothing was
// asked. cleanup destroys the window before cancelling any pending dataset edit.
Q_DECLARE_METATYPE(TModalResult)

class TestFormWorkers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void looksAsSpecified();
    void addEditAndSearchByKeyboard();
    void workerWithoutNameStaysAsTyped();
    void postSavesTheNameStillInTheEditor();
    void insertKeyAddsWorkers();
    void typedNameIsSavedOrDroppedByEveryWay_data();
    void typedNameIsSavedOrDroppedByEveryWay();
    void deleteWorker_data();
    void deleteWorker();
    void deleteWithEmptyTable();
    void ctrlDeleteRefusesWorkerWithEntries();
    void renumberingKeepsEntriesWithTheirWorkers();
    void exportByShortcut();
    void readOnlyOperatorChangesNothing();

private:
    void openWindow();
    void clickNav(const char* name);
    void focusCell(int row, const QString& field);

    std::optional<TDataModuleFixture> fx;
    std::unique_ptr<TFormWorkers> form;
};

void TestFormWorkers::initTestCase()
{
    // Created once for the whole test case; init only resets its contents.
    fx.emplace();
}

void TestFormWorkers::init()
{
    fx->reset();
    // Rights "AU" allow editing; readOnlyOperatorChangesNothing logs in again with empty rights.
    LogIn(*fx->dm, u"AU"_s);
}

void TestFormWorkers::cleanup()
{
    form.reset();
    for (TDataSet* dataSet : fx->dm->DataSets())
        if (dataSet->Active())
            dataSet->Cancel();
}

void TestFormWorkers::openWindow()
{
    // The refresh is needed so that workers added through the fixture before opening appear in the
    // grid.
    fx->refreshAll();
    form = std::make_unique<TFormWorkers>(*fx->dm);
    QVERIFY(ShowActive(form.get()));
}

void TestFormWorkers::clickNav(const char* name)
{
    // A failing QVERIFY here returns from this helper only, and the test is still marked as
    // failed.
    auto* button = form->grid()->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    button->click();
}

void TestFormWorkers::focusCell(int row, const QString& field)
{
    TGridView* view = form->grid()->view();
    // The record is chosen first, then the field; row 0 is the first worker added.
    fx->dm->mtWorker->SetRecNo(row);
    form->grid()->focusField(field);
    QTRY_VERIFY(view->hasFocus());
}

void TestFormWorkers::looksAsSpecified()
{
    fx->addWorker(u"Anna"_s, u"Nowak"_s);
    fx->addWorker(u"Łukasz"_s, u"Żółć"_s);
    openWindow();
    QCOMPARE(form->windowTitle(), u"Pracownicy"_s);
    QStringList menus;
    // The menu entries are compared with their accelerator ampersands removed.
    for (QAction* menu : form->menuBar()->actions())
        menus << menu->text().remove(u'&');
    QCOMPARE(menus, (QStringList {u"Funkcje"_s, u"Eksport"_s}));
    QCOMPARE(Entry(form.get(), u"bDelWorker"_s)->text().remove(u'&'), u"Usuń pracownika"_s);
    QCOMPARE(Entry(form.get(), u"bRenumWorkers"_s)->text().remove(u'&'), u"Przenumeruj pracowników"_s);
    // These two shortcuts are the ones exportByShortcut relies on, with Ctrl+2 for the text
    // export.
    QCOMPARE(Entry(form.get(), u"bExportXLS"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    QCOMPARE(Entry(form.get(), u"bExportTXT"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    QCOMPARE(form->grid()->visibleFieldNames(), (QStringList {u"ID"_s, u"FirstName"_s, u"LastName"_s, u"Active"_s}));
    // This text is shown while the table has no rows.
    QCOMPARE(form->grid()->emptyText(), u"<Brak zdefiniowanych pracowników>"_s);
    SaveShot(form.get(), u"FormWorkers"_s);
}

void TestFormWorkers::addEditAndSearchByKeyboard()
{
    TScriptedDialogs dialogs;
    fx->addWorker(u"Jan"_s, u"Kowal"_s);
    openWindow();

    clickNav("navAppend");
    // Append skips the ID column because the database assigns it.
    QCOMPARE(form->grid()->currentField(), u"FirstName"_s); // ID is the database's
    TypeText(form.get(), u"Łucja"_s);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"Żak"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    // The one pre-existing worker took ID 1, so the appended one is ID 2, and Active defaults to
    // 1.
    QCOMPARE(
        fx->my().Query(u"SELECT CONCAT(FirstName, '/', LastName, '/', Active) FROM Worker WHERE ID = 2"_s).toString(),
        u"Łucja/Żak/1"_s);

    // Row 0 is the pre-existing worker; the edit goes through the cell editor and the navigator
    // post.
    focusCell(0, u"LastName"_s);
    TypeText(form.get(), u"Kowalski"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    QCOMPARE(fx->column(u"Worker"_s, 1, u"LastName"_s).toString(), u"Kowalski"_s);

    // Incremental search on the last name.
    QLineEdit* search = form->grid()->searchBox();
    QVERIFY(search->isVisible());
    search->setFocus();
    // Typing lowercase letters into the search box moves the current record to the matching last
    // name, starting with an uppercase letter, so the match ignores case.
    TypeText(form.get(), u"ża"_s);
    QCOMPARE(fx->dm->mtWorker->Value(u"FirstName"_s).toString(), u"Łucja"_s);
    QVERIFY(dialogs.isEmpty());
}

void TestFormWorkers::postSavesTheNameStillInTheEditor()
{
    TScriptedDialogs dialogs;
    openWindow();
    clickNav("navAppend");
    TypeText(form.get(), u"Łucja"_s);
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"Żak"_s); // the cell shows the name; its editor is still open
    // Posting with the last-name editor still open must first commit that editor, or only the
    // first name would be saved.
    clickNav("navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.isEmpty() ? QString() : dialogs.last().message));
    QCOMPARE(fx->my().Query(u"SELECT CONCAT(FirstName, '/', LastName) FROM Worker"_s).toString(), u"Łucja/Żak"_s);
    // After the post the dataset is back in browse state.
    QCOMPARE(fx->dm->mtWorker->State(), TDataSetState::Browse);
}

void TestFormWorkers::insertKeyAddsWorkers()
{
    TScriptedDialogs dialogs;
    fx->addWorker(u"Jan"_s, u"Kowal"_s);
    openWindow();
    focusCell(0, u"LastName"_s);
    for (const auto& [first, last] : {std::pair {u"Łucja"_s, u"Żak"_s}, {u"Ewa"_s, u"Lis"_s}}) {
        // Each Insert first posts the row being typed, then opens a fresh row at the first-name
        // column.
        PressKey(form.get(), Qt::Key_Insert); // the row before is saved first
        QCOMPARE(fx->dm->mtWorker->State(), TDataSetState::Insert);
        QCOMPARE(form->grid()->currentField(), u"FirstName"_s);
        TypeText(form.get(), first);
        PressKey(form.get(), Qt::Key_Tab);
        TypeText(form.get(), last);
    }
    // Return and navPost save the second new row; the first was saved by the second Insert.
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    QCOMPARE(fx->my().Query(u"SELECT GROUP_CONCAT(LastName ORDER BY ID) FROM Worker"_s).toString(), u"Kowal,Żak,Lis"_s);
}

void TestFormWorkers::typedNameIsSavedOrDroppedByEveryWay_data()
{
    GridWays::AddRowsWithCancel();
}

void TestFormWorkers::typedNameIsSavedOrDroppedByEveryWay()
{
    QFETCH(QString, way);
    QFETCH(bool, saves);
    const auto mtWorkerSort = fx->dm->mtWorker->Sort();
    // Sorting is the dataset's own and would outlive the test.
    const auto keepSort = qScopeGuard([&] { fx->dm->mtWorker->setSort(mtWorkerSort); });
    TScriptedDialogs dialogs;
    const qlonglong jan = fx->addWorker(u"Jan"_s, u"Kowal"_s);
    fx->addWorker(u"Anna"_s, u"Nowak"_s);
    fx->addWorker(u"Ewa"_s, u"Lis"_s);
    openWindow();
    focusCell(0, u"LastName"_s);
    TypeText(form.get(), u"Kowalski"_s); // still in the cell's editor
    // way and saves come from GridWays::AddRowsWithCancel; ways that stay in the row need an
    // explicit post.
    GridWays::LeaveBy(form->grid(), way, 2, u"FirstName"_s, u"FirstName"_s);
    if (GridWays::StaysInRow(way))
        clickNav("navPost");
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    QCOMPARE(fx->column(u"Worker"_s, jan, u"LastName"_s).toString(), saves ? u"Kowalski"_s : u"Kowal"_s);
    // Ordered by ID so the grid's sort does not matter; only the first worker's last name may
    // change.
    QCOMPARE(fx->my().Query(u"SELECT GROUP_CONCAT(LastName ORDER BY ID) FROM Worker"_s).toString(),
        saves ? u"Kowalski,Nowak,Lis"_s : u"Kowal,Nowak,Lis"_s);
}

void TestFormWorkers::workerWithoutNameStaysAsTyped()
{
    TScriptedDialogs dialogs;
    openWindow();
    clickNav("navAppend");
    // Tab leaves the first name empty before typing the last name.
    PressKey(form.get(), Qt::Key_Tab);
    TypeText(form.get(), u"Nowak"_s);
    PressKey(form.get(), Qt::Key_Return);
    clickNav("navPost");
    // The post is refused with a message, the row stays in insert state with the typed last name
    // kept, and nothing reaches the table.
    QCOMPARE(dialogs.last().message, u"Proszę podać imię pracownika."_s);
    QCOMPARE(fx->dm->mtWorker->State(), TDataSetState::Insert);
    QCOMPARE(fx->dm->mtWorker->Value(u"LastName"_s).toString(), u"Nowak"_s);
    QCOMPARE(fx->count(u"Worker"_s), 0);
}

void TestFormWorkers::deleteWorker_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    // The message counts the worker's entries, and its wording changes between 2 and 5 as Polish
    // plural forms do; with entries the delete is always refused, whatever the answer.
    QTest::newRow("two entries") << 2 << TModalResult::Ok << QStringList {u"Zaznaczony pracownik posiada 2 rekordy."_s}
                                 << false;
    QTest::newRow("five entries") << 5 << TModalResult::Ok
                                  << QStringList {u"Zaznaczony pracownik posiada 5 rekordów."_s} << false;
    // Without entries the answer to the confirmation decides whether the worker is deleted.
    QTest::newRow("declined") << 0 << TModalResult::Cancel << QStringList {u"Czy na pewno usunąć pracownika?"_s}
                              << false;
    QTest::newRow("confirmed") << 0 << TModalResult::Ok << QStringList {u"Czy na pewno usunąć pracownika?"_s} << true;
}

void TestFormWorkers::deleteWorker()
{
    QFETCH(int, entries);
    QFETCH(TModalResult, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    TScriptedDialogs dialogs;
    // Records the progress texts; a delete shows one text and then an empty string.
    TRecordingProgress progress;
    fx->addWorker(u"Jan"_s, u"Kowal"_s);
    const qlonglong anna = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    // The entries fall on consecutive days from a fixed start date, all for the second worker.
    for (int i = 0; i < entries; ++i)
        fx->addWork(QDate(2026, 3, 2).addDays(i), anna, u"U"_s);
    openWindow();
    // Row 1 is the second worker, the one the entries belong to.
    focusCell(1, u"FirstName"_s);

    dialogs.answerNext(answer);
    Entry(form.get(), u"bDelWorker"_s)->trigger();
    QCOMPARE(dialogs.messages(), messages);
    // A refusal carries a fixed footer; the confirmation carries the worker's last and first name.
    if (entries > 0)
        QCOMPARE(dialogs.last().footer, u"Nie można usunąć tego pracownika."_s);
    else
        QCOMPARE(dialogs.last().footer, u"Nowak Anna"_s);
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Worker WHERE ID = %d"_s, anna).toInt(), deleted ? 0 : 1);
    QCOMPARE(
        progress.texts(), deleted ? (QStringList {u"Usuwanie pracownika: Nowak Anna"_s, QString()}) : QStringList());
    // The dataset drops the row only when the table did.
    QCOMPARE(fx->dm->mtWorker->RecordCount(), deleted ? 1 : 2);
}

void TestFormWorkers::deleteWithEmptyTable()
{
    TScriptedDialogs dialogs;
    openWindow();
    // With an empty table the function reports an error instead of asking anything.
    Entry(form.get(), u"bDelWorker"_s)->trigger();
    QCOMPARE(dialogs.messages(), QStringList {u"Nie wybrano pracownika."_s});
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
}

void TestFormWorkers::ctrlDeleteRefusesWorkerWithEntries()
{
    TScriptedDialogs dialogs;
    // Every question without a queued answer gets Ok, including the grid's own delete question.
    dialogs.setDefaultAnswer(TModalResult::Ok); // the grid's question answered yes
    fx->addWorker(u"Jan"_s, u"Kowal"_s);
    const qlonglong anna = fx->addWorker(u"Anna"_s, u"Nowak"_s);
    for (int i = 0; i < 5; ++i)
        fx->addWork(QDate(2026, 3, 2).addDays(i), anna, u"U"_s);
    openWindow();
    focusCell(1, u"LastName"_s);

    // The grid deletes past the menu's check: the database refuses, with the menu's words.
    QTest::keyClick(form->grid()->view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.messages(), (QStringList {u"Usunąć rekord?"_s, u"Zaznaczony pracownik posiada 5 rekordów."_s}));
    QCOMPARE(dialogs.last().footer, u"Nie można usunąć tego pracownika."_s);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = %d"_s, anna).toInt(), 5);
    QCOMPARE(fx->count(u"Worker"_s), 2);
    QCOMPARE(fx->dm->mtWorker->RecordCount(), 2);
    // The current record stays on the worker whose delete failed.
    QCOMPARE(fx->dm->mtWorker->Value(u"ID"_s).toLongLong(), anna);

    // Renumbering afterwards leaves her entries hers.
    Entry(form.get(), u"bRenumWorkers"_s)->trigger();
    QCOMPARE(fx->my().Query(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = %d"_s, anna).toInt(), 5);
    QCOMPARE(fx->column(u"Worker"_s, anna, u"FirstName"_s).toString(), u"Anna"_s);
}

void TestFormWorkers::renumberingKeepsEntriesWithTheirWorkers()
{
    TScriptedDialogs dialogs;
    // Workers get the explicit IDs 2 and 4, leaving gaps for renumbering to close.
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 2);
    fx->addWorker(u"Jan"_s, u"Kowal"_s, 4);
    const qlonglong annaWork = fx->addWork(QDate(2026, 3, 2), 2, u"U"_s);
    const qlonglong janWork = fx->addWork(QDate(2026, 3, 2), 4, u"C"_s);
    openWindow();

    Entry(form.get(), u"bRenumWorkers"_s)->trigger();
    // Both workers change ID, 2 to 1 and 4 to 2, so two records are reported, and each work entry
    // follows its worker.
    QCOMPARE(dialogs.messages(), QStringList {u"Zmieniono : 2 rekordy."_s});
    QCOMPARE(dialogs.last().kind, DialogKind::Information);
    QCOMPARE(fx->column(u"Work"_s, annaWork, u"Worker_ID"_s).toLongLong(), 1);
    QCOMPARE(fx->column(u"Work"_s, janWork, u"Worker_ID"_s).toLongLong(), 2);
    QCOMPARE(fx->column(u"Worker"_s, 2, u"FirstName"_s).toString(), u"Jan"_s);
    const QModelIndex secondId = form->grid()->model()->index(1, 0);
    // The grid shows the new ID, so the window reloads after renumbering.
    QCOMPARE(secondId.data().toString(), u"2"_s);
}

void TestFormWorkers::exportByShortcut()
{
    TScriptedDialogs dialogs;
    TScriptedFileDialogs files;
    QTemporaryDir dir;
    fx->addWorker(u"Anna"_s, u"Nowak"_s);
    openWindow();
    // The file dialog accepts the proposed name inside the temporary directory, and Cancel answers
    // the question about opening the file.
    files.acceptProposed(dir.path());
    dialogs.answerNext(TModalResult::Cancel); // do not open the file
    form->grid()->view()->setFocus();
    // Ctrl+2 triggers the text export, which uses filter index 4 and writes exactly one file, a
    // .txt.
    QTest::keyClick(form->grid()->view(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(files.count(), 1);
    QVERIFY(files.last().fileName.startsWith(u"Brenvik S_Pracownicy_"_s));
    QCOMPARE(files.last().filterIndex, 4);
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY(written.first().endsWith(u".txt"_s));
}

void TestFormWorkers::readOnlyOperatorChangesNothing()
{
    TScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(TModalResult::Ok);
    // The explicit ID 3 lets the final check read ID and last name together.
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 3);
    // Empty rights make the operator read-only; the window opens with the edit functions disabled.
    LogIn(*fx->dm, QString());
    openWindow();
    QVERIFY(!Entry(form.get(), u"bDelWorker"_s)->isEnabled());
    QVERIFY(!Entry(form.get(), u"bRenumWorkers"_s)->isEnabled());
    QVERIFY(!form->grid()->findChild<QToolButton*>(u"navAppend"_s)->isEnabled());

    // Typing into a cell edits nothing, and the functions refuse when reached at all.
    focusCell(0, u"LastName"_s);
    TypeText(form.get(), u"Kowal"_s);
    PressKey(form.get(), Qt::Key_Return);
    // Calling the slots directly bypasses the disabled menu entries; each refuses with the same
    // message.
    form->bRenumWorkersClick();
    form->bDelWorkerClick();
    QCOMPARE(dialogs.messages(),
        (QStringList {u"Brak uprawnień do zmiany danych."_s, u"Brak uprawnień do zmiany danych."_s}));
    // Neither the typed last name nor a renumbering reached the table.
    QCOMPARE(fx->my().Query(u"SELECT CONCAT(ID, LastName) FROM Worker"_s).toString(), u"3Nowak"_s);
}

QTEST_MAIN(TestFormWorkers)
#include "TestFormWorkers.moc"
