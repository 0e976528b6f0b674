// What a clerk types into the work register's cells is what the database gets (also @server):
// typed dates, the beginnings of names in the lookups and numbers beyond their
// columns, typed on the real window through the window system's keyboard path
// (open completion lists get the keys as they do on a desktop).
#include "ScriptedDialogs.h"
#include "WorkWindowFixture.h"

#include "common/widgets/TTypedDateEdit.h"
#include "grid/TDataSetModel.h"
#include "grid/widgets/TDataGrid.h"
#include "grid/widgets/TGridView.h"
#include "work/widgets/TFormWork.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFormWorkTypedInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedDate_data();
    void typedDate();
    void newEntryTypedThroughout();
    void lookupTakesAUniqueBeginning_data();
    void lookupTakesAUniqueBeginning();
    void quantityKeepsToItsColumn();

private:
    void open();
    QModelIndex cell(int row, const QString& field) const;
    void focusCell(int row, const QString& field);
    TDataGrid* grid() const { return window->tvWork(); }
    /// Keys go in where the keyboard's would: to an open popup first.
    void press(Qt::Key key);
    void type(const QString& text);
    QWidget* editor() const { return grid()->view()->indexWidget(grid()->view()->currentIndex()); }
    void clickSave();
    QString savedWork(const QString& columns);

    TWorkWindowFixture f;
    std::unique_ptr<TFormWork> window;
    qlonglong entry = 0; // a saved day-state entry, dated 2026-05-10, of the last worker
};

void TestFormWorkTypedInput::initTestCase()
{
    f.start();
}

void TestFormWorkTypedInput::init()
{
    f.reset({u"Kowalski Jan"_s, u"Kowalska Anna"_s, u"Nowak Ewa"_s});
    entry = f.fx->addWork(QDate(2026, 5, 10), f.workers.last(), u"U"_s);
    f.dm().mtWork->Refresh();
}

void TestFormWorkTypedInput::cleanup()
{
    window.reset();
    f.dm().mtWork->Cancel();
    TClock::reset();
}

void TestFormWorkTypedInput::open()
{
    window = std::make_unique<TFormWork>(f.dm());
    window->Run();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    grid()->view()->setFocus();
}

QModelIndex TestFormWorkTypedInput::cell(int row, const QString& field) const
{
    return grid()->model()->index(row, grid()->model()->columnOf(field));
}

void TestFormWorkTypedInput::focusCell(int row, const QString& field)
{
    grid()->view()->setCurrentIndex(cell(row, field));
    grid()->view()->setFocus();
    QTRY_VERIFY(grid()->view()->hasFocus());
}

void TestFormWorkTypedInput::press(Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

void TestFormWorkTypedInput::type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

void TestFormWorkTypedInput::clickSave()
{
    auto* save = grid()->findChild<QToolButton*>(u"navPost"_s);
    QVERIFY(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
}

QString TestFormWorkTypedInput::savedWork(const QString& columns)
{
    return f.fx->my().Query(u"SELECT CONCAT_WS('|', %1) FROM Work WHERE ID = %2"_s.arg(columns).arg(entry)).toString();
}

void TestFormWorkTypedInput::typedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the saved date stays
    QTest::addColumn<QString>("footer");
    const QString forms = u"Datę wpisuje się jako dd.mm.rrrr (np. 07.12.2026), rrrr-mm-dd albo samymi cyframi: "
                          "ddmmrrrr lub rrrrmmdd (rok 1900–2099)."_s;
    QTest::newRow("dd.mm.rrrr") << u"08.12.2026"_s << u"2026-12-08"_s << QString();
    QTest::newRow("d.m.rrrr") << u"8.2.2026"_s << u"2026-02-08"_s << QString();
    QTest::newRow("shown form") << u"2026-12-07"_s << u"2026-12-07"_s << QString();
    QTest::newRow("shown form, small day") << u"2026-11-05"_s << u"2026-11-05"_s << QString();
    QTest::newRow("digits rrrrmmdd") << u"20261207"_s << u"2026-12-07"_s << QString();
    QTest::newRow("digits ddmmrrrr") << u"07122026"_s << u"2026-12-07"_s << QString();
    QTest::newRow("31.02.2026") << u"31.02.2026"_s << QString() << u"Miesiąc 02.2026 ma 28 dni."_s;
    QTest::newRow("month 13") << u"2026-13-01"_s << QString() << u"Miesiąc musi być liczbą od 1 do 12."_s;
    QTest::newRow("garbage") << u"jutro"_s << QString() << forms;
    QTest::newRow("two-digit year") << u"8.12.26"_s << QString() << forms;
}

// Typed over the saved date of an entry, Tab, then ✓ with the mouse.
void TestFormWorkTypedInput::typedDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, footer);
    TScriptedDialogs dialogs;
    open();
    focusCell(0, u"Date"_s);
    type(typed); // the first key opens the editor over the whole old date
    auto* date = qobject_cast<TTypedDateEdit*>(editor());
    QVERIFY(date);
    QCOMPARE(date->text(), typed);
    press(Qt::Key_Tab);
    if (!stored.isEmpty()) {
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
        QCOMPARE(grid()->currentField(), u"Worker"_s);
        QCOMPARE(cell(0, u"Date"_s).data().toString(), stored); // the date taken, as it is shown
        clickSave();
        QCOMPARE(f.dm().mtWork->State(), TDataSetState::Browse);
        QCOMPARE(savedWork(u"Date"_s), stored);
        QVERIFY(dialogs.isEmpty());
        return;
    }
    QCOMPARE(dialogs.messages(), QStringList {u"„%1” nie jest poprawną datą (pole „Data”)."_s.arg(typed)});
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().footer, footer);
    // The editor stays with the text to correct; nothing else was taken.
    QCOMPARE(editor(), date);
    QCOMPARE(date->text(), typed);
    QCOMPARE(grid()->currentField(), u"Date"_s);
    QCOMPARE(cell(0, u"Date"_s).data().toString(), u"2026-05-10"_s);
    press(Qt::Key_Escape);
    QTRY_VERIFY(!editor());
    QCOMPARE(savedWork(u"Date"_s), u"2026-05-10"_s);
}

// A whole entry by keyboard: a Polish date, the beginnings of the names.
void TestFormWorkTypedInput::newEntryTypedThroughout()
{
    TScriptedDialogs dialogs;
    open();
    press(Qt::Key_Insert);
    QCOMPARE(grid()->currentField(), u"Date"_s);
    type(u"7.12.2026"_s);
    press(Qt::Key_Tab);
    type(u"kowalski"_s); // Kowalska Anna does not begin so
    press(Qt::Key_Tab);
    QCOMPARE(grid()->currentField(), u"Operation"_s);
    type(u"st"_s);
    press(Qt::Key_Tab);
    type(u"002000"_s);
    press(Qt::Key_Tab);
    type(u"10"_s);
    press(Qt::Key_Tab);
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    clickSave();
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
    QCOMPARE(f.count(), 2);
    QCOMPARE(f.fx->my()
                 .Query(u"SELECT CONCAT_WS('|', Date, Worker_ID = %d, Operation_ID = %d, Time, Quantity) FROM Work "
                        "WHERE ID <> %d"_s,
                     f.workers.first(), f.operation, entry)
                 .toString(),
        u"2026-12-07|1|1|00:20:00|10"_s);
}

void TestFormWorkTypedInput::lookupTakesAUniqueBeginning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leave"); // the key that leaves the cell; 0: a click on the comment
    QTest::addColumn<QString>("taken"); // empty: refused
    QTest::newRow("unique beginning, Tab") << u"kowalski"_s << int(Qt::Key_Tab) << u"Kowalski Jan"_s;
    QTest::newRow("unique beginning, Enter") << u"kowalska"_s << int(Qt::Key_Return) << u"Kowalska Anna"_s;
    QTest::newRow("unique beginning, click") << u"KOWALSKA"_s << 0 << u"Kowalska Anna"_s;
    QTest::newRow("whole name in capitals") << u"KOWALSKI JAN"_s << int(Qt::Key_Tab) << u"Kowalski Jan"_s;
    QTest::newRow("ambiguous, Tab") << u"Kow"_s << int(Qt::Key_Tab) << QString();
    QTest::newRow("ambiguous, Enter") << u"kowalsk"_s << int(Qt::Key_Return) << QString();
    QTest::newRow("ambiguous, click") << u"Kow"_s << 0 << QString();
    QTest::newRow("first name only") << u"Anna"_s << int(Qt::Key_Tab) << QString();
    QTest::newRow("nobody") << u"Zych"_s << int(Qt::Key_Tab) << QString();
}

// Typed over the worker of a saved entry (Nowak Ewa); the completion list is
// open while typing a beginning that several names contain.
void TestFormWorkTypedInput::lookupTakesAUniqueBeginning()
{
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(QString, taken);
    TScriptedDialogs dialogs;
    open();
    focusCell(0, u"Worker"_s);
    type(typed);
    auto* combo = qobject_cast<QComboBox*>(editor());
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), typed);
    if (leave != 0) {
        press(Qt::Key(leave));
    } else {
        const QRect info = grid()->view()->visualRect(cell(0, u"Info"_s));
        QTest::mouseClick(grid()->view()->viewport(), Qt::LeftButton, {}, info.center());
    }
    TDataSet& work = *f.dm().mtWork;
    if (!taken.isEmpty()) {
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.messages().join(u'|')));
        QCOMPARE(cell(0, u"Worker"_s).data().toString(), taken);
        if (leave == Qt::Key_Tab)
            QCOMPARE(grid()->currentField(), u"Operation"_s);
        clickSave();
        QCOMPARE(work.State(), TDataSetState::Browse);
        QCOMPARE(f.fx->my()
                     .Query(u"SELECT CONCAT(LastName, ' ', FirstName) FROM Worker w JOIN Work ON w.ID = "
                            "Worker_ID WHERE Work.ID = %d"_s,
                         entry)
                     .toString(),
            taken);
        QVERIFY(dialogs.isEmpty());
        return;
    }
    QCOMPARE(dialogs.messages(), QStringList {u"Nie ma pozycji „%1” na liście pola „Pracownik”."_s.arg(typed)});
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    // Never emptied nor swapped: the entry keeps its worker.
    QCOMPARE(work.Value(u"Worker_ID"_s).toLongLong(), f.workers.last());
    if (leave != 0) {
        // Tab and Enter keep the editor with the text to correct.
        QCOMPARE(editor(), combo);
        QCOMPARE(combo->currentText(), typed);
        QCOMPARE(grid()->currentField(), u"Worker"_s);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!editor());
    }
    grid()->cancelRow();
    QCOMPARE(savedWork(u"Worker_ID"_s), QString::number(f.workers.last()));
}

// Ilość is an INT column: its editor takes ten digits and refuses more than
// the column holds in Polish; quantity × norm beyond a day is refused by the
// rules however large. The server's own words never reach the clerk.
void TestFormWorkTypedInput::quantityKeepsToItsColumn()
{
    TScriptedDialogs dialogs;
    open();
    press(Qt::Key_Insert);
    press(Qt::Key_Tab);
    type(u"Nowak"_s);
    press(Qt::Key_Tab);
    type(u"ST"_s);
    press(Qt::Key_Tab);
    type(u"010000"_s);
    press(Qt::Key_Tab);
    QCOMPARE(grid()->currentField(), u"Quantity"_s);
    type(u"9999999999"_s);
    auto* quantity = qobject_cast<QLineEdit*>(editor());
    QVERIFY(quantity);
    press(Qt::Key_Tab);
    QCOMPARE(dialogs.messages(), QStringList {u"Liczba „9999999999” jest poza zakresem pola „Ilość”."_s});
    QCOMPARE(dialogs.last().footer, u"Pole przyjmuje liczby całkowite od -2147483648 do 2147483647."_s);
    QCOMPARE(editor(), quantity);
    QCOMPARE(quantity->text(), u"9999999999"_s);
    QCOMPARE(grid()->currentField(), u"Quantity"_s);
    // The count that wrapped to 74 s in 64 bits: the editor takes its first ten
    // digits, 2 049 638 230, which × 90 s is far beyond a day.
    quantity->selectAll();
    type(u"204963823041217241"_s);
    QCOMPARE(quantity->text(), u"2049638230"_s);
    press(Qt::Key_Tab);
    QCOMPARE(dialogs.count(), 1);
    clickSave();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().message, u"Czas oczekiwany czynności jest powyżej 24h."_s);
    QCOMPARE(f.dm().mtWork->State(), TDataSetState::Insert);
    QCOMPARE(f.count(), 1);
    for (const QString& message : dialogs.messages())
        QVERIFY2(!message.contains(u"range"_s), qPrintable(message));
}

QTEST_MAIN(TestFormWorkTypedInput)
#include "TestFormWorkTypedInput.moc"
