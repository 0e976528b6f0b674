// Runs on the embedded database and again on the MariaDB server (@server).

#include "../ReportFixtures.h"
#include "ExportReader.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "TestDatabase.h"
#include "common/widgets/TTypedDateEdit.h"
#include "database/TMyConnection.h"
#include "database/TUserData.h"
#include "grid/export/ExportGrid.h"
#include "grid/widgets/TGridFooterBar.h"
#include "reports/browser/TReportResultModel.h"
#include "reports/widgets/TFormReports.h"
#include "reports/widgets/TReportChart.h"
#include "reports/widgets/TReportParamPanel.h"
#include "reports/widgets/TReportResultGrid.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QCalendarWidget>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The report browser driven as a clerk drives it, on the real procedures.
class TestFormReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parametersGetTheirControls();
    void runShowsRowsSumsAndStoresLastValues();
    void emptyDateStopsTheRun();
    void typedDates_data();
    void typedDates();
    void calendarPicksADate();
    void exportOfAnEmptyTableWarns();
    void exportProposesTheTitle();
    void unknownTypeGetsATextFieldAndAWarning();
    void chartFromMarkedColumns();
    void footerSumsFitTheirColumns();
    void copyAndCodePanel();
    void groupFootersByKeyboard();
    void screenshot();

private:
    void selectReport(const QString& name);
    void setDate(int param, QDate date);
    void runByKeyboard();
    // Finds a child of the current form by object name; it returns null when no such child exists.
    template<typename T> T* child(const QString& name) { return m_form->findChild<T*>(name); }

    // Created once for the whole test case, so every test shares its data. Tests that create
    // procedures drop them again at their end.
    std::unique_ptr<TestDatabase> m_db;
    TUserData m_user {1, u"admin"_s, u"AU"_s};
    // A new form for every test, made in `init` and destroyed in `cleanup`.
    std::unique_ptr<TFormReports> m_form;
    // Recreated per test, so messages from one test never show up in another's checks.
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    // Lives as long as the test object; exports and saved pictures go into it.
    QTemporaryDir m_dir;
};

void TestFormReports::initTestCase()
{
    // Number and date texts compared below, such as "37,75" with a decimal comma or the short day
    // name "Pn", follow this default locale.
    QLocale::setDefault(QLocale(QLocale::Polish));
    m_db = std::make_unique<TestDatabase>();
    // Fills in the entries that the reports under test read.
    FillReportEntries(*m_db);
}

void TestFormReports::init()
{
    // The dialog recorder exists before the form is made, so even messages shown while opening are
    // caught.
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_form = std::make_unique<TFormReports>(m_user, &m_db->connection());
    m_form->Open();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Exposure alone is not enough: key clicks need the form to be the active window.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestFormReports::cleanup()
{
    // The form goes before the dialog recorder, so any message it shows while closing is still
    // caught.
    m_form.reset();
    m_dialogs.reset();
}

void TestFormReports::selectReport(const QString& name)
{
    // `selectReport` walks the list by keyboard: Ctrl+Home to the top, then Down until the current
    // row's text equals `name`. The loop ends after at most `rowCount` steps, and the comparison
    // fails if the name was never reached.
    auto* list = child<QTableView>(u"tvReports"_s);
    list->setFocus();
    // Down the list by keyboard to the report, then Enter.
    QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        if (list->currentIndex().data().toString() == name)
            break;
        QTest::keyClick(list, Qt::Key_Down);
    }
    QCOMPARE(list->currentIndex().data().toString(), name);
    // Enter picks the report and rebuilds the parameter panel for it.
    QTest::keyClick(list, Qt::Key_Return);
}

// Enter in a parameter field runs the report.
void TestFormReports::runByKeyboard()
{
    // Control 0 is the first parameter field. Any parameter field runs the report on Enter, so the
    // first one serves every report.
    QWidget* field = m_form->Params()->Control(0);
    QVERIFY(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
}

void TestFormReports::setDate(int param, QDate date)
{
    // The cast is null for a non-date control, which fails the test. The date is set directly, not
    // typed.
    auto* edit = qobject_cast<TTypedDateEdit*>(m_form->Params()->Control(param));
    QVERIFY(edit);
    edit->setFocus();
    edit->setDate(date);
}

void TestFormReports::parametersGetTheirControls()
{
    QCOMPARE(m_form->windowTitle(), u"Raporty"_s);
    selectReport(u"RaportDniPracownika"_s);
    QCOMPARE(
        child<QLabel>(u"lTitle"_s)->text(), u"RaportDniPracownika: dni pracy pracownika z udziałem w czasie dnia"_s);
    // The statement names three parameters (`d1`, `d2`, `wr`), and the panel below gets one
    // control for each.
    QCOMPARE(m_form->Statement(), u"CALL RaportDniPracownika(:d1,:d2,:wr)"_s);
    TReportParamPanel* params = m_form->Params();
    QCOMPARE(params->Count(), 3);
    QVERIFY(qobject_cast<TTypedDateEdit*>(params->Control(0)));
    QVERIFY(qobject_cast<TTypedDateEdit*>(params->Control(1)));
    auto* worker = qobject_cast<QComboBox*>(params->Control(2));
    QVERIFY(worker);
    // The worker list holds three entries. The third is a worker marked with the suffix "
    // (nieaktywny)".
    QCOMPARE(worker->count(), 3);
    QCOMPARE(worker->itemText(2), u"Stary Piotr (nieaktywny)"_s);
    QCOMPARE(params->findChild<QLabel*>(u"lParam_d1"_s)->text(), u"Od dnia"_s);
    // The controls sit at fixed positions in the panel; both the first field's corner and the
    // third field's whole rectangle are checked.
    QCOMPARE(params->Control(0)->geometry().topLeft(), QPoint(112, 8));
    QCOMPARE(params->Control(2)->geometry(), QRect(112, 64, 284, 22));

    // A boolean parameter is a check box with the label as caption, checked when never run.
    selectReport(u"RaportProdukcja"_s);
    // The third parameter of "RaportProdukcja" is a boolean.
    auto* active = qobject_cast<QCheckBox*>(m_form->Params()->Control(2));
    QVERIFY(active);
    QCOMPARE(active->text(), u"Tylko aktywne produkty"_s);
    QVERIFY(active->isChecked());
    // Choosing reports shows no message.
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormReports::runShowsRowsSumsAndStoresLastValues()
{
    selectReport(u"RaportDniPracownika"_s);
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 5, 31));
    auto* worker = qobject_cast<QComboBox*>(m_form->Params()->Control(2));
    worker->setFocus();
    // Home picks the first entry of the worker list, Kowalski Jan.
    QTest::keyClick(worker, Qt::Key_Home);
    QCOMPARE(worker->currentText(), u"Kowalski Jan"_s);
    // Records the progress calls made while the report runs, so the server-busy message can be
    // checked.
    TRecordingProgress progress;
    runByKeyboard();
    QVERIFY2(m_dialogs->isEmpty(), qPrintable(m_dialogs->messages().join(u'|')));
    QVERIFY(progress.calls().contains(TProgressCall {true, u"Proszę czekać, serwer pracuje"_s}));
    TReportResultModel* result = m_form->ResultModel();
    QCOMPARE(result->rowCount(), 2);
    QCOMPARE(result->data(result->index(0, 0)).toString(), u"2013-05-06"_s);
    QCOMPARE(result->data(result->index(0, 1)).toString(), u"Pn"_s);
    // "Wpisów" sums as whole numbers; "Kwota [zł]" with two decimals.
    QCOMPARE(result->headerData(3, Qt::Horizontal).toString(), u"Wpisów"_s);
    // The footer sums column 3 as a whole number and column 7 with two decimals.
    QCOMPARE(result->footerText(3), u"2"_s);
    QCOMPARE(result->footerText(7), u"37,75"_s);

    // The values used are stored and come back with the report.
    TReportCatalog catalog(m_db->connection());
    QCOMPARE(catalog.Describe(u"d1"_s).LastVal, u"2013-05-01"_s);
    // The combo showed "Kowalski Jan", but its stored value is "1".
    QCOMPARE(catalog.Describe(u"wr"_s).LastVal, u"1"_s);
    selectReport(u"RaportProdukcja"_s);
    // The same model object stays in use after another report is chosen; it is only emptied.
    QCOMPARE(result->rowCount(), 0); // choosing another report clears the table
    auto* active = qobject_cast<QCheckBox*>(m_form->Params()->Control(2));
    QTest::keyClick(active, Qt::Key_Space);
    QVERIFY(!active->isChecked());
    runByKeyboard();
    // Unticking the box stores "0" as the boolean's last value.
    QCOMPARE(catalog.Describe(u"akt"_s).LastVal, u"0"_s);
    selectReport(u"RaportDniPracownika"_s);
    // Going back to a report restores the values last used with it: the end date and the chosen
    // worker.
    QCOMPARE(qobject_cast<TTypedDateEdit*>(m_form->Params()->Control(1))->date(), QDate(2013, 5, 31));
    QCOMPARE(qobject_cast<QComboBox*>(m_form->Params()->Control(2))->currentText(), u"Kowalski Jan"_s);
    selectReport(u"RaportProdukcja"_s);
    QVERIFY(!qobject_cast<QCheckBox*>(m_form->Params()->Control(2))->isChecked());
}

void TestFormReports::emptyDateStopsTheRun()
{
    selectReport(u"RaportWydajnosc"_s);
    auto* to = qobject_cast<TTypedDateEdit*>(m_form->Params()->Control(1));
    to->setFocus();
    to->selectAll();
    // Selecting all and pressing Delete leaves the to-date blank.
    QTest::keyClick(to, Qt::Key_Delete); // the blank field
    runByKeyboard();
    // Exactly one message, "Nieprawidłowe parametry.", with the faulty parameter's label as its
    // footer.
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().message, u"Nieprawidłowe parametry."_s);
    QCOMPARE(m_dialogs->last().footer, u"Do dnia"_s);
    // No columns means the report never ran.
    QCOMPARE(m_form->ResultModel()->columnCount(), 0);
}

void TestFormReports::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // null: refused
    QTest::addColumn<QString>("footer");
    // An invalid `QDate` marks the rows whose typed text must be refused.
    const QDate none;
    QTest::newRow("dd.mm.rrrr") << u"01.05.2013"_s << QDate(2013, 5, 1) << QString();
    QTest::newRow("d.m.rrrr") << u"1.5.2013"_s << QDate(2013, 5, 1) << QString();
    QTest::newRow("shown form") << u"2013-05-01"_s << QDate(2013, 5, 1) << QString();
    QTest::newRow("ddmmrrrr") << u"01052013"_s << QDate(2013, 5, 1) << QString();
    // Eight digits are read as either day-month-year or year-month-day, and here both give 1 May
    // 2013.
    QTest::newRow("rrrrmmdd") << u"20130501"_s << QDate(2013, 5, 1) << QString();
    // 31 February is refused, and the footer tells how many days that month has.
    QTest::newRow("31.02.2013") << u"31.02.2013"_s << none << u"Miesiąc 02.2013 ma 28 dni."_s;
    QTest::newRow("garbage") << u"maj"_s << none
                             << u"Datę wpisuje się jako dd.mm.rrrr (np. 07.12.2026), rrrr-mm-dd albo samymi cyframi: "
                                "ddmmrrrr lub rrrrmmdd (rok 1900–2099)."_s;
}

// Typed after a click into the field, as a clerk does; Enter runs the report.
void TestFormReports::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, footer);
    selectReport(u"RaportWydajnosc"_s);
    // Fixing the end date lets only the start date vary between rows.
    setDate(1, QDate(2013, 6, 30));
    auto* from = qobject_cast<TTypedDateEdit*>(m_form->Params()->Control(0));
    QVERIFY(from);
    // Focus is moved away first, so the click below arrives as a focus-in, as it would for a
    // clerk.
    m_form->Params()->Control(1)->setFocus(); // the click moves the focus here
    const QString before = from->text();
    // The stored start date from before the typing; a refused date must leave it unchanged.
    const QString storedBefore = TReportCatalog(m_db->connection()).Describe(u"d1"_s).LastVal;
    // The click lands near the field's left edge, halfway down.
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(10, from->height() / 2));
    QTRY_VERIFY(from->hasFocus());
    QCOMPARE(from->selectedText(), before); // so the typing replaces the old date
    QTest::keyClicks(from, typed);
    QTest::keyClick(from, Qt::Key_Return);
    TReportCatalog catalog(m_db->connection());
    if (date.isValid()) {
        QVERIFY2(m_dialogs->isEmpty(), qPrintable(m_dialogs->messages().join(u'|')));
        // Whatever form was typed, the field shows the date as yyyy-MM-dd, and the same text is
        // stored.
        QCOMPARE(from->text(), date.toString(u"yyyy-MM-dd"_s)); // what was understood
        QCOMPARE(catalog.Describe(u"d1"_s).LastVal, date.toString(u"yyyy-MM-dd"_s));
        // With this range the fixture's data give three result rows.
        QCOMPARE(m_form->ResultModel()->rowCount(), 3);
    } else {
        QCOMPARE(
            m_dialogs->messages(), QStringList {u"„%1” nie jest poprawną datą (parametr „Od dnia”)."_s.arg(typed)});
        QCOMPARE(m_dialogs->last().kind, DialogKind::Error);
        QCOMPARE(m_dialogs->last().footer, footer);
        // Nothing ran, the text stays to be corrected, and the field has the focus.
        QCOMPARE(m_form->ResultModel()->columnCount(), 0);
        // A refused date is kept as typed, the field keeps focus, and neither the result nor the
        // stored value changes.
        QCOMPARE(from->text(), typed);
        QVERIFY(from->hasFocus());
        QCOMPARE(catalog.Describe(u"d1"_s).LastVal, storedBefore);
    }
}

void TestFormReports::calendarPicksADate()
{
    selectReport(u"RaportWydajnosc"_s);
    auto* from = qobject_cast<TTypedDateEdit*>(m_form->Params()->Control(0));
    from->setFocus();
    from->setDate(QDate(2013, 5, 1));
    // F4 opens the calendar on the field's current date.
    QTest::keyClick(from, Qt::Key_F4);
    QCalendarWidget* calendar = from->calendar();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2013, 5, 1));
    // The calendar's day grid holds the keyboard focus, so the arrow keys move the selected day.
    QWidget* days = QApplication::focusWidget();
    QVERIFY(days && calendar->isAncestorOf(days));
    QTest::keyClick(days, Qt::Key_Right); // the next day
    // Return picks the day and closes the popup. The field then shows 2013-05-02 and gets focus
    // back.
    QTest::keyClick(days, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(from->text(), u"2013-05-02"_s);
    QVERIFY(from->hasFocus());
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormReports::exportOfAnEmptyTableWarns()
{
    selectReport(u"RaportWydajnosc"_s);
    m_form->ResultGrid()->view()->setFocus();
    // Ctrl+1 on the empty grid asks for an export; instead of a file dialog, only a warning
    // appears.
    QTest::keyClick(m_form->ResultGrid()->view(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(m_dialogs->messages(), QStringList {u"Tabela jest pusta."_s});
    QCOMPARE(m_dialogs->last().kind, DialogKind::Warning);
}

void TestFormReports::exportProposesTheTitle()
{
    selectReport(u"RaportWydajnosc"_s);
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 6, 30));
    runByKeyboard();
    QCOMPARE(m_form->ResultModel()->rowCount(), 3);
    TScriptedFileDialogs files;
    // The scripted file dialog accepts whatever name is proposed, placed in the temporary folder.
    files.acceptProposed(m_dir.path());
    m_dialogs->answerNext(TModalResult::Cancel); // do not open the file
    m_form->ResultGrid()->view()->setFocus();
    // Ctrl+3 exports with filter index 3, and ".xls" is added to the proposed name.
    QTest::keyClick(m_form->ResultGrid()->view(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(files.count(), 1);
    const QString proposed = files.last().fileName;
    // Only the start of the proposed name is fixed: a prefix, the report name and its description.
    // The rest is not checked.
    QVERIFY2(proposed.startsWith(u"Brenvik S_RaportWydajnosc_ wydajność pracowników w kolejnych miesiącach_"_s),
        qPrintable(proposed));
    QCOMPARE(files.last().filterIndex, 3);
    const QString file = m_dir.filePath(proposed + u".xls"_s);
    TExportReader reader(m_dir);
    const QJsonObject book = reader.read(u"xls"_s, file);
    // The sheet holds one row more than the three result rows, and 8 columns.
    QCOMPARE(book.value(u"nrows").toInt(), 4);
    QCOMPARE(book.value(u"ncols").toInt(), 8);
}

void TestFormReports::unknownTypeGetsATextFieldAndAWarning()
{
    TMyConnection& c = m_db->connection();
    // Makes a report whose first parameter is DECIMAL, a type the panel has no control for.
    // `CacheListReports` refreshes the list, and `Open` reads it again.
    c.execute(u"DROP PROCEDURE IF EXISTS RaportProgu"_s);
    c.execute(u"CREATE PROCEDURE RaportProgu(prog DECIMAL(10,2), d1 DATE) COMMENT 'wpisy powyżej progu' "
              u"SELECT Date, Value FROM Work WHERE Value > prog AND Date >= d1 ORDER BY Date"_s);
    c.execute(u"CALL CacheListReports()"_s);
    m_form->Open();
    selectReport(u"RaportProgu"_s);
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().kind, DialogKind::Warning);
    // Choosing the report warns once, naming the parameter and its type in the footer.
    QCOMPARE(m_dialogs->last().footer, u"prog: nieobsługiwany typ DECIMAL(10,2)"_s);
    auto* threshold = qobject_cast<QLineEdit*>(m_form->Params()->Control(0));
    QVERIFY(threshold);
    QVERIFY(threshold->toolTip().contains(u"DECIMAL(10,2)"_s));
    // The text field gets "12.5" typed as plain text; the start date is set afterwards.
    threshold->setFocus();
    QTest::keyClicks(threshold, u"12.5"_s);
    setDate(1, QDate(2013, 1, 1));
    runByKeyboard();
    // The run adds no further message; the count is still the one warning from choosing the
    // report.
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_form->ResultModel()->rowCount(), 1); // only the 25.25
    // Drops the procedure and refreshes the list, so later tests on the shared database do not see
    // it.
    c.execute(u"DROP PROCEDURE RaportProgu"_s);
    c.execute(u"CALL CacheListReports()"_s);
}

void TestFormReports::chartFromMarkedColumns()
{
    selectReport(u"RaportWydajnosc"_s);
    auto* selectColumns = child<QAction>(u"nChartSelCols"_s);
    // Choosing columns for a chart stays disabled until the report has rows.
    QVERIFY(!selectColumns->isEnabled()); // no rows yet
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 6, 30));
    runByKeyboard();
    QVERIFY(selectColumns->isEnabled());
    auto* tabs = child<QTabWidget>(u"pcResult"_s);
    // Tab 1 is shown first, so the test can see the action switch back to tab 0.
    tabs->setCurrentIndex(1);
    selectColumns->trigger();
    QCOMPARE(selectColumns->text(), u"Zakończ wybór"_s);
    QCOMPARE(tabs->currentIndex(), 0);
    // Header clicks mark columns instead of sorting.
    QHeaderView* header = m_form->ResultGrid()->view()->horizontalHeader();
    // Each click lands 5 pixels into the header section of columns 1 and 3.
    for (int column : {1, 3})
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    TReportResultModel* result = m_form->ResultModel();
    QVERIFY(result->isHighlighted(1) && result->isHighlighted(3));
    // Marked columns get a background colour in their cells.
    QCOMPARE(result->data(result->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(150, 232, 187));
    // Row 0 is unchanged, so the header clicks did not sort.
    QCOMPARE(result->data(result->index(0, 0)).toString(), u"Kowalski Jan"_s); // not sorted

    // "nChart" ends the column choice and shows the chart on tab 1.
    child<QAction>(u"nChart"_s)->trigger();
    QCOMPARE(selectColumns->text(), u"Wybierz kolumny"_s);
    QCOMPARE(tabs->currentIndex(), 1);
    QChart* chart = m_form->Chart()->chart();
    QCOMPARE(chart->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
    QVERIFY(bars);
    // The marked column 1, the month, gives the categories; column 3 gives the single bar set.
    QCOMPARE(bars->count(), 1);
    QCOMPARE(bars->barSets().first()->label(), u"Wykonań"_s);
    // May comes twice (two workers): one bar with their sum, each bar under its
    // own month, and the chart says so.
    auto* months = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(months);
    QCOMPARE(months->categories(), (QStringList {u"2013-05"_s, u"2013-06"_s}));
    QCOMPARE(bars->barSets().first()->count(), 2);
    // May has two rows, 30 and 5, which are summed into one bar of 35; June's single row gives 3.
    QCOMPARE(bars->barSets().first()->at(0), 30.0 + 5);
    QCOMPARE(bars->barSets().first()->at(1), 3.0);
    // The note counts 3 rows against 2 categories.
    QCOMPARE(child<QLabel>(u"lChartNote"_s)->text(),
        u"Wartości „Miesiąc” powtarzają się: wykres pokazuje ich sumy (3 wiersze, liczba kategorii: 2)."_s);

    // A pie labels its slices with percentages, one slice per month.
    m_form->Chart()->setDiagram(TReportChart::Diagram::Pie);
    auto* pie = qobject_cast<QPieSeries*>(chart->series().first());
    QVERIFY(pie);
    QCOMPARE(pie->count(), 2);
    // The first slice is 35 of 35 + 3 = 38, which gives 92.105…%, shown as "92,1%".
    QCOMPARE(pie->slices().first()->label(), u"92,1%"_s);

    // No marked column: an empty chart.
    selectColumns->trigger();
    for (int column : {1, 3})
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    child<QAction>(u"nChart"_s)->trigger();
    QVERIFY(chart->series().isEmpty());

    // The picture is saved as a bitmap; a name without extension gets ".bmp".
    TScriptedFileDialogs files;
    // The name is given without an extension, and the file is expected as "wykres.bmp".
    files.acceptNext(m_dir.filePath(u"wykres"_s));
    child<QAction>(u"nSavePicture"_s)->trigger();
    QCOMPARE(files.last().filter, u"Pliki bitmap (*.bmp)|*.bmp"_s);
    QImage saved(m_dir.filePath(u"wykres.bmp"_s));
    QVERIFY(!saved.isNull());
    // Cancelling the save dialog writes nothing and shows no message.
    files.cancelNext();
    child<QAction>(u"nSavePicture"_s)->trigger();
    QVERIFY(m_dialogs->isEmpty());
}

// Sums wider than every value of their column (and its caption) widen the
// column: the footer shows them whole, never "5 999 9…".
void TestFormReports::footerSumsFitTheirColumns()
{
    TMyConnection& c = m_db->connection();
    c.execute(u"DROP PROCEDURE IF EXISTS RaportSzerokaSuma"_s);
    // Sixty rows: N runs from 1 to 60, and every X is 99999.99.
    c.execute(u"CREATE PROCEDURE RaportSzerokaSuma() COMMENT 'sumy szersze niż wartości' "
              u"SELECT seq AS N, CAST(99999.99 AS DOUBLE) AS X FROM seq_1_to_60"_s);
    c.execute(u"CALL CacheListReports()"_s);
    m_form->Open();
    selectReport(u"RaportSzerokaSuma"_s);
    // Runs the report with the "bRunReport" button this time, pressed with Space.
    QTest::keyClick(child<QPushButton>(u"bRunReport"_s), Qt::Key_Space);
    TReportResultModel* result = m_form->ResultModel();
    QCOMPARE(result->rowCount(), 60);
    // The footer sums are 1 + … + 60 = 60·61/2 = 1830, and 60 × 99999.99 = 5 999 999,40.
    QCOMPARE(result->footerText(0), u"1 830"_s);
    QCOMPARE(result->footerText(1), u"5 999 999,40"_s);
    auto* footer = child<TGridFooterBar>(u"tvResultFooter"_s);
    QStringList shown;
    // The footer bar reports each text it draws; both sums must appear whole.
    for (const TGridFooterBar::TPlacedText& placed : footer->placedTexts())
        shown << placed.text;
    QCOMPARE(shown, (QStringList {u"1 830"_s, u"5 999 999,40"_s}));
    // Each column must be wider than its sum's text in the footer's font.
    for (int column : {0, 1})
        QVERIFY(m_form->ResultGrid()->view()->columnWidth(column)
            > footer->fontMetrics().horizontalAdvance(result->footerText(column)));
    c.execute(u"DROP PROCEDURE RaportSzerokaSuma"_s);
    c.execute(u"CALL CacheListReports()"_s);
}

void TestFormReports::copyAndCodePanel()
{
    selectReport(u"RaportWydajnosc"_s);
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 6, 30));
    runByKeyboard();
    QTableView* view = m_form->ResultGrid()->view();
    view->setFocus();
    // Ctrl+C copies the whole table with tab-separated cells, the header line first.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).startsWith(u"Pracownik\tMiesiąc\tWpisów"_s));
    QVERIFY(lines.at(1).startsWith(u"Kowalski Jan\t2013-05\t2\t30\t03:00:00"_s));

    // The current cell is row 2, column 1, and Shift+Right extends the selection to column 2.
    view->setCurrentIndex(m_form->ResultModel()->index(2, 1));
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    child<QAction>(u"nCopySelected"_s)->trigger();
    // Only the selected cells are copied: tab between them, newline after the row.
    QCOMPARE(QApplication::clipboard()->text(), u"2013-06\t1\n"_s);

    auto* panel = child<QWidget>(u"pnlCode"_s);
    QVERIFY(!panel->isVisible());
    // The code panel starts hidden. "nShowSQL" shows it with the statement and the procedure's
    // body.
    child<QAction>(u"nShowSQL"_s)->trigger();
    QVERIFY(panel->isVisible());
    QCOMPARE(child<QPlainTextEdit>(u"mSQL"_s)->toPlainText(), u"CALL RaportWydajnosc(:d1,:d2)"_s);
    auto* body = child<QPlainTextEdit>(u"mBody"_s);
    QVERIFY(body->toPlainText().contains(u"SecToHMS"_s));
    // The copy button copies the selected body text.
    body->selectAll();
    QTest::mouseClick(child<QPushButton>(u"bSQLCopy"_s), Qt::LeftButton);
    QVERIFY(QApplication::clipboard()->text().contains(u"SecToHMS"_s));
    QTest::mouseClick(child<QPushButton>(u"bSQLClose"_s), Qt::LeftButton);
    QVERIFY(!panel->isVisible());

    // Escape closes the form; here the check is made at once, without polling.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
}

// Grouping chosen in the group bar by keyboard; Enter opens a group with its
// rows and a footer of the group's sums, "-" closes it; the grand totals stay.
void TestFormReports::groupFootersByKeyboard()
{
    selectReport(u"RaportWydajnosc"_s);
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 6, 30));
    runByKeyboard();
    auto* groupBy = child<QComboBox>(u"cbGroupBy"_s);
    groupBy->setFocus();
    QCOMPARE(groupBy->currentText(), u"(bez grupowania)"_s);
    // Down moves from "(bez grupowania)" to the first column, "Pracownik".
    QTest::keyClick(groupBy, Qt::Key_Down);
    QCOMPARE(groupBy->currentText(), u"Pracownik"_s);

    QTableView* view = m_form->ResultGrid()->view();
    QAbstractItemModel* shown = view->model();
    QCOMPARE(shown->rowCount(), 2);
    // The two workers give two group rows. Each caption shows the group's value and row count and
    // spans every column.
    QCOMPARE(shown->index(1, 0).data().toString(), u"Pracownik: Nowak Anna (2 wiersze)"_s);
    QCOMPARE(view->columnSpan(1, 0), shown->columnCount());
    view->setFocus();
    view->setCurrentIndex(shown->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Expanding Nowak's group, row 1, adds her two rows at 2 and 3 and her footer at 4: 2 + 2 + 1
    // = 5 rows.
    QCOMPARE(shown->rowCount(), 5);
    QCOMPARE(shown->index(2, 1).data().toString(), u"2013-05"_s);
    QCOMPARE(shown->index(3, 1).data().toString(), u"2013-06"_s);
    // The footer: Nowak's entries, pieces and money, and no group caption.
    QCOMPARE(m_form->ResultModel()->rowKind(4), TReportResultModel::RowKind::GroupFooter);
    QCOMPARE(shown->index(4, 0).data().toString(), QString());
    QCOMPARE(shown->index(4, 2).data().toString(), u"2"_s);
    QCOMPARE(shown->index(4, 3).data().toString(), u"8"_s);
    QCOMPARE(shown->index(4, 7).data().toString(), u"14,75"_s);
    // The group footer row is not spanned, so each of its sums stays in its own column.
    QCOMPARE(view->columnSpan(4, 0), 1);
    // The grand total stays at 52,50 under grouping: Nowak's 14,75 plus 37,75 for the other
    // worker.
    QCOMPARE(m_form->ResultModel()->footerText(7), u"52,50"_s);
    if (const QString dir = qEnvironmentVariable("BRENVIK_SHOTS"); !dir.isEmpty())
        QVERIFY(m_form->grab().save(dir + u"/reports_group_footer.png"_s));

    view->setCurrentIndex(shown->index(1, 0));
    // Minus on the group row closes it, leaving the two group rows again.
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(shown->rowCount(), 2);
    // Back to no grouping from the group bar.
    groupBy->setFocus();
    // Home returns to "(bez grupowania)": three plain rows, with no spans.
    QTest::keyClick(groupBy, Qt::Key_Home);
    QCOMPARE(shown->rowCount(), 3);
    QCOMPARE(view->columnSpan(0, 0), 1);
}

void TestFormReports::screenshot()
{
    selectReport(u"RaportWydajnosc"_s);
    setDate(0, QDate(2013, 5, 1));
    setDate(1, QDate(2013, 6, 30));
    runByKeyboard();
    // Grouping and expanding run even when no picture folder is set; only the saving is skipped.
    m_form->ResultGrid()->groupBy(0);
    m_form->ResultModel()->setGroupExpanded(1, true);
    const QString dir = qEnvironmentVariable("BRENVIK_SHOTS");
    if (dir.isEmpty())
        return;
    QVERIFY(m_form->grab().save(dir + u"/reports_table.png"_s));
    // Marks columns 0 and 6 so that "nChart" draws from them for the second picture.
    m_form->ResultModel()->toggleHighlight(0);
    m_form->ResultModel()->toggleHighlight(6);
    child<QAction>(u"nChart"_s)->trigger();
    QVERIFY(m_form->grab().save(dir + u"/reports_chart.png"_s));
}

// `QTEST_MAIN` makes the application and runs the slots declared above, each between `init` and
// `cleanup`.
QTEST_MAIN(TestFormReports)
#include "TestFormReports.moc"
