// Editing a dataset: append, edit, post, cancel, delete, their events, value
// conversion and record duplication.
#include "DataSetFixtures.h"
#include "ErrorOf.h"
#include "TestDatabase.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "database/TDbError.h"
#include "database/dataset/DuplicateRecord.h"
#include "database/dataset/TDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace DataSetFixtures;

// Checks how TDataSet writes back to a real test database: append, edit, post, cancel and delete,
// the hooks around them (BeforePost, AfterPost, BeforeDelete, AfterDelete, OnNewRecord,
// OnPostError, OnCalcFields), and what state, buffer and rows are left after a hook refuses or the
// server raises an error. It also checks how SetValue converts input and the messages it gives
// when it refuses, lookups set by their text, keys that change, DuplicateRecordExcept, and pages
// read after new rows. One TestDatabase and an extra Gadget table serve the whole run, and init
// empties the tables before each test so that auto-increment IDs start again from the seeded rows.
class TestDataSetEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void appendPostsAndReadsBackIdAndDefaults();
    void editPostsOnlyChangedFields();
    void editCancelRestores();
    void cancelOfAppendRemovesTheRow();
    void deleteRemovesTheRow();
    void beforeDeleteRefusalKeepsTheRow();
    void beforePostRefusalKeepsBufferAndState();
    void newRecordRefusalDropsTheRow();
    void databaseErrorKeepsTheRowEditable_data();
    void databaseErrorKeepsTheRowEditable();
    void postErrorEventSeesOnlyFailedSaves();
    void movingTheCursorPostsFirst();
    void setValueConverts_data();
    void setValueConverts();
    void setValueRefuses_data();
    void setValueRefuses();
    void lookupSetByText();
    void calculatedFieldsFollowEdits();
    void paramKeyedBySymbol();
    void duplicateRecordExcept();
    void newRowsAreNotRepeatedByLaterPages();

private:
    void addWork();
    std::unique_ptr<TestDatabase> db;
};

void TestDataSetEdit::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    // A table of our own for server defaults and a length the server itself enforces.
    db->connection().execute(u"CREATE TABLE Gadget (ID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                             "Name VARCHAR(8) NULL, Qty INT NOT NULL DEFAULT 5, Made DATE NULL) "
                             "ENGINE=InnoDB DEFAULT CHARSET=cp1250"_qs);
}

void TestDataSetEdit::init()
{
    db->emptyTables();
    // TRUNCATE also resets Gadget's auto-increment counter, so IDs such as 41 after the explicit
    // 40, or 1 to 25 for seeded gadgets, do not depend on earlier tests.
    db->connection().execute(u"TRUNCATE TABLE Gadget"_qs);
}

// Two workers and two work rows. Row 1's rate 0.123456 has more decimals than the two that are
// shown.
void TestDataSetEdit::addWork()
{
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Zieliński'), "
                             "(2, 'Anna', 'Adamska')"_qs);
    db->connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) VALUES "
                             "(1, '2026-02-27', 1, 'P', '01:30:00', 0.123456, 10, 7.5, 'a'),"
                             "(2, '2026-02-28', 2, 'P', '00:45:30', 0.25, 4, 1234.5, NULL)"_qs);
}

// Builds a dataset over Gadget with an auto-increment key, a text field with no size, an integer
// and a date. Being a free function, it can be used by several tests, including one that then
// drops the table name.
std::unique_ptr<TDataSet> gadgetSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(u"mtGadget"_qs);
    ds->setConnection(&c);
    ds->setTableName(u"Gadget"_qs);
    ds->addField(autoId());
    ds->addField(field(u"Name"_qs, TFieldKind::Text)); // no size: only the server checks the length
    ds->addField(field(u"Qty"_qs, TFieldKind::Integer));
    ds->addField(field(u"Made"_qs, TFieldKind::Date, 0, u"Data"_qs));
    return ds;
}

void TestDataSetEdit::appendPostsAndReadsBackIdAndDefaults()
{
    // Setting ID 40 here makes the server hand out 41 to the appended row.
    db->connection().execute(u"INSERT INTO Gadget (ID, Name) VALUES (40, 'old')"_qs);
    auto ds = gadgetSet(db->connection());
    ds->Open();
    QSignalSpy appended(ds.get(), &TDataSet::rowsAppended);
    QSignalSpy states(ds.get(), &TDataSet::stateChanged);
    QSignalSpy changed(ds.get(), &TDataSet::dataChanged);
    QStringList events;
    ds->BeforePost = [&](TDataSet& d) { events << u"before:"_qs + d.Value(u"Name"_qs).toString(); };
    ds->AfterPost = [&](TDataSet& d) { events << u"after:"_qs + d.Value(u"ID"_qs).toString(); };
    // Append adds a row at the end (row 1 of 2), enters Insert and emits rowsAppended once.
    ds->Append();
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(appended.count(), 1);
    QVERIFY(!ds->Modified()); // only defaults so far: leaving it would drop it
    ds->SetValue(u"Name"_qs, u"nowy"_qs);
    QVERIFY(ds->Modified());
    // BeforePost sees the buffer before the write, and AfterPost sees the ID read back from the
    // server.
    ds->Post();
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(events, (QStringList {u"before:nowy"_qs, u"after:41"_qs}));
    QCOMPARE(ds->Value(u"ID"_qs), QVariant(qlonglong(41)));
    // Qty was never set, so it holds the column default read back after the insert. It comes back
    // as Int, since an Integer field is 32-bit, unlike the LongLong of the raw result below.
    QCOMPARE(ds->Value(u"Qty"_qs), QVariant(5)); // the column's default, read back
    QCOMPARE(ds->Value(u"Qty"_qs).typeId(), QMetaType::Int);
    QCOMPARE(changed.count(), 1);
    // stateChanged fires twice: into Insert and back to Browse.
    QCOMPARE(states.count(), 2);
    auto other = db->connect();
    const TResultSet row = other->execute(u"SELECT Name, Qty, Made FROM Gadget WHERE ID = 41"_qs).first();
    QCOMPARE(row.value(0, 0), QVariant(u"nowy"_qs));
    QCOMPARE(row.value(0, 1), QVariant(qlonglong(5)));
    QVERIFY(row.value(0, 2).isNull());
}

// Only the Info column changes on the server; Quantity stays 10. rowChanged fires once for the
// post.
void TestDataSetEdit::editPostsOnlyChangedFields()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->Edit();
    ds->SetValue(u"Info"_qs, u"nowe"_qs);
    QVERIFY(ds->Modified());
    QSignalSpy rowChanged(ds.get(), &TDataSet::rowChanged);
    ds->Post();
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(db->my().Query(u"SELECT CONCAT(Info, '/', Quantity) FROM Work WHERE ID = 1"_qs).toString(), u"nowe/10"_qs);

    // Someone else changes another column meanwhile: our post neither
    // overwrites it nor mixes with it, and the row is shown as it now is.
    ds->Edit();
    ds->SetValue(u"Info"_qs, u"inne"_qs);
    db->connect()->execute(u"UPDATE Work SET Quantity = 99 WHERE ID = 1"_qs);
    QVERIFY_THROWS_EXCEPTION(TError, ds->Post());
    QCOMPARE(db->my().Query(u"SELECT CONCAT(Info, '/', Quantity) FROM Work WHERE ID = 1"_qs).toString(), u"nowe/99"_qs);
    QCOMPARE(ds->Value(u"Quantity"_qs), QVariant(qlonglong(99)));
    QCOMPARE(ds->Value(u"Info"_qs).toString(), u"nowe"_qs);

    // Setting a value back to what it was changes nothing.
    ds->Edit();
    ds->SetValue(u"Info"_qs, u"nowe"_qs);
    QVERIFY(!ds->Modified());
    ds->Post();
}

// Cancel throws away the edit buffer; the table was never written.
void TestDataSetEdit::editCancelRestores()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->Edit();
    ds->SetValue(u"Quantity"_qs, u"12"_qs);
    QCOMPARE(ds->Value(u"Quantity"_qs), QVariant(qlonglong(12)));
    QCOMPARE(ds->ValueAt(0, u"Quantity"_qs), QVariant(qlonglong(12))); // the grid shows the buffer
    ds->Cancel();
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(ds->Value(u"Quantity"_qs), QVariant(qlonglong(10)));
    QCOMPARE(db->my().Query(u"SELECT Quantity FROM Work WHERE ID = 1"_qs).toInt(), 10);
}

// Appending from row 1 adds row 2. Cancel removes it with one rowRemoved at index 2 and puts the
// cursor back on row 1.
void TestDataSetEdit::cancelOfAppendRemovesTheRow()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->SetRecNo(1);
    ds->Append();
    QSignalSpy removed(ds.get(), &TDataSet::rowRemoved);
    ds->Cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<qsizetype>(), 2);
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_qs).toInt(), 2);
}

// BeforeDelete sees the row being deleted (ID 1). AfterDelete sees the row that took its place (ID
// 2).
void TestDataSetEdit::deleteRemovesTheRow()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    QStringList events;
    ds->BeforeDelete = [&](TDataSet& d) { events << u"before:"_qs + d.Value(u"ID"_qs).toString(); };
    ds->AfterDelete = [&](TDataSet& d) { events << u"after:"_qs + d.Value(u"ID"_qs).toString(); };
    QSignalSpy removed(ds.get(), &TDataSet::rowRemoved);
    QSignalSpy changed(ds.get(), &TDataSet::dataChanged);
    ds->Delete();
    QCOMPARE(events, (QStringList {u"before:1"_qs, u"after:2"_qs}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds->RecordCount(), 1);
    QCOMPARE(db->my().Query(u"SELECT GROUP_CONCAT(ID) FROM Work"_qs).toString(), u"2"_qs);
    // Deleting the last row leaves the set empty at position -1, and a further Delete is refused.
    ds->Delete();
    QVERIFY(ds->IsEmpty());
    QCOMPARE(ds->RecNo(), -1);
    QCOMPARE(ErrorOf([&] { ds->Delete(); }), u"Brak rekordu do usunięcia."_qs);
}

// A TAbort from BeforeDelete reaches the caller, and neither the dataset nor the table loses a
// row.
void TestDataSetEdit::beforeDeleteRefusalKeepsTheRow()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->BeforeDelete = [](TDataSet&) { throw TAbort(); };
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->Delete());
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Work"_qs).toInt(), 2);
}

// A BeforePost refusal leaves the Insert state and the typed values in place and writes nothing,
// so the user can fix the field and post again.
void TestDataSetEdit::beforePostRefusalKeepsBufferAndState()
{
    auto ds = workerSet(db->connection());
    ds->Open();
    ds->BeforePost = [](TDataSet& d) {
        if (d.Value(u"LastName"_qs).isNull())
            throw TError(u"Proszę podać nazwisko pracownika."_qs);
    };
    ds->Append();
    ds->SetValue(u"FirstName"_qs, u"Jan"_qs);
    ds->SetValue(u"Active"_qs, true);
    QCOMPARE(ErrorOf([&] { ds->Post(); }), u"Proszę podać nazwisko pracownika."_qs);
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(ds->Value(u"FirstName"_qs), QVariant(u"Jan"_qs));
    QCOMPARE(ds->RecordCount(), 1);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Worker"_qs).toInt(), 0);
    ds->SetValue(u"LastName"_qs, u"Nowak"_qs);
    ds->Post();
    QCOMPARE(db->my().Query(u"SELECT CONCAT(LastName, ' ', FirstName) FROM Worker"_qs).toString(), u"Nowak Jan"_qs);
    // The calculated Name follows the row read back after the post.
    QCOMPARE(ds->Value(u"Name"_qs), QVariant(u"Nowak Jan"_qs));

    // The same on an edit.
    ds->Edit();
    ds->SetValue(u"LastName"_qs, QVariant());
    // On an edit, the same refusal keeps Edit and the NULL in the buffer, and Cancel then brings
    // back the stored last name.
    QVERIFY_THROWS_EXCEPTION(TError, ds->Post());
    QCOMPARE(ds->State(), TDataSetState::Edit);
    QVERIFY(ds->IsNull(u"LastName"_qs));
    ds->Cancel();
    QCOMPARE(ds->Value(u"LastName"_qs), QVariant(u"Nowak"_qs));
}

// An exception thrown by OnNewRecord removes the appended row again (one rowRemoved), goes back to
// Browse on row 1 and reaches the caller.
void TestDataSetEdit::newRecordRefusalDropsTheRow()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->SetRecNo(1);
    ds->OnNewRecord = [](TDataSet& d) {
        d.SetValue(u"State"_qs, u"P"_qs);
        throw TAbort();
    };
    QSignalSpy removed(ds.get(), &TDataSet::rowRemoved);
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->Append());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(ds->RecordCount(), 2);
    QCOMPARE(ds->RecNo(), 1);

    // OnNewRecord runs inside Append, so the values it sets are already in place when Append
    // returns.
    ds->OnNewRecord = [](TDataSet& d) {
        if (d.IsNull(u"Date"_qs))
            d.SetValue(u"Date"_qs, QDate(2026, 3, 5));
        d.SetValue(u"State"_qs, u"P"_qs);
    };
    ds->Append();
    QCOMPARE(ds->Value(u"Date"_qs), QVariant(QDate(2026, 3, 5)));
    QCOMPARE(ds->Value(u"State"_qs), QVariant(u"P"_qs));
}

// The true row posts a Param symbol that already exists; the false row posts a Gadget name longer
// than the VARCHAR(8) column.
void TestDataSetEdit::databaseErrorKeepsTheRowEditable_data()
{
    QTest::addColumn<bool>("param");
    QTest::newRow("duplicate Param symbol") << true;
    QTest::newRow("text longer than the column") << false;
}

void TestDataSetEdit::databaseErrorKeepsTheRowEditable()
{
    QFETCH(bool, param);
    // Seeds the symbol that the Param row collides with; the Gadget row does not read it.
    db->connection().execute(u"INSERT INTO Param (Symbol, Flo) VALUES ('DTime', 480)"_qs);
    auto ds = param ? paramSet(db->connection()) : gadgetSet(db->connection());
    ds->Open();
    QSignalSpy changed(ds.get(), &TDataSet::dataChanged);
    ds->Append();
    const QString field = param ? u"Symbol"_qs : u"Name"_qs;
    const QString bad = param ? u"DTime"_qs : u"dziewięć znaków"_qs;
    ds->SetValue(field, bad);
    // A server error comes out as TDbError. The row stays in Insert with the refused value, no
    // dataChanged is sent, and the table gains nothing.
    QVERIFY_THROWS_EXCEPTION(TDbError, ds->Post());
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(ds->Value(field), QVariant(bad));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(db->my().Query(param ? u"SELECT COUNT(*) FROM Param"_qs : u"SELECT COUNT(*) FROM Gadget"_qs).toInt(),
        param ? 1 : 0);
    // Correcting the same buffer and posting again succeeds, and only then does dataChanged fire.
    ds->SetValue(field, u"ok"_qs);
    ds->Post();
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(ds->Value(field), QVariant(u"ok"_qs));
    QCOMPARE(changed.count(), 1);
}

// OnPostError runs only when the save itself fails, after BeforePost has passed: for server
// errors, and for the dataset's own error when it has no table.
void TestDataSetEdit::postErrorEventSeesOnlyFailedSaves()
{
    auto ds = gadgetSet(db->connection());
    ds->Open();
    QStringList events;
    ds->BeforePost = [&](TDataSet& d) {
        events << u"before"_qs;
        if (d.Value(u"Name"_qs).toString() == u"nie"_qs)
            throw TAbort();
    };
    ds->AfterPost = [&](TDataSet&) { events << u"after"_qs; };
    ds->OnPostError = [&](TDataSet& d, const std::exception& e) {
        // Called with the row still being edited and the error the caller gets next.
        const bool database = dynamic_cast<const TDbError*>(&e) != nullptr;
        events << (d.State() == TDataSetState::Insert ? u"insert"_qs : u"edit"_qs)
                + (database ? u" database error"_qs : u" other error"_qs);
    };
    ds->Append();
    ds->SetValue(u"Name"_qs, u"dziewięć znaków"_qs); // longer than the column
    QVERIFY_THROWS_EXCEPTION(TDbError, ds->Post());
    QCOMPARE(events, (QStringList {u"before"_qs, u"insert database error"_qs}));

    // A refusal of BeforePost is the rules' own: no error event.
    events.clear();
    // The failed post left the row in Insert, so SetValue still works on it.
    ds->SetValue(u"Name"_qs, u"nie"_qs);
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->Post());
    QCOMPARE(events, (QStringList {u"before"_qs}));

    events.clear();
    ds->SetValue(u"Name"_qs, u"tak"_qs);
    ds->Post();
    QCOMPARE(events, (QStringList {u"before"_qs, u"after"_qs}));
    QCOMPARE(db->my().Query(u"SELECT Name FROM Gadget"_qs).toString(), u"tak"_qs);

    ds->Edit();
    ds->SetValue(u"Qty"_qs, 7);
    events.clear();
    // A BEFORE UPDATE trigger that raises SQLSTATE 45000 makes the server refuse the update, which
    // comes out as a TDbError during Edit.
    db->connection().execute(u"CREATE TRIGGER GadgetRefused BEFORE UPDATE ON Gadget FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nie teraz'"_qs);
    QVERIFY_THROWS_EXCEPTION(TDbError, ds->Post());
    db->connection().execute(u"DROP TRIGGER GadgetRefused"_qs);
    QCOMPARE(events, (QStringList {u"before"_qs, u"edit database error"_qs}));
    QCOMPARE(ds->State(), TDataSetState::Edit);

    // Without a table to save to, the error is the dataset's own.
    auto query = gadgetSet(db->connection());
    // With no table name and only select SQL, Post has nowhere to write and throws a plain TError.
    query->setTableName(QString());
    query->setSelectSql(u"SELECT * FROM Gadget"_qs);
    // The copied handler still appends to the same events list, which it captures by reference.
    query->OnPostError = ds->OnPostError;
    query->Open();
    query->Append();
    events.clear();
    QVERIFY_THROWS_EXCEPTION(TError, query->Post());
    QCOMPARE(events, (QStringList {u"insert other error"_qs}));
}

void TestDataSetEdit::movingTheCursorPostsFirst()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->Edit();
    ds->SetValue(u"Info"_qs, u"zmienione"_qs);
    // Next posts the pending edit before it moves.
    ds->Next();
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(ds->State(), TDataSetState::Browse);
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = 1"_qs).toString(), u"zmienione"_qs);

    // Now that BeforePost refuses, First, setSort and Refresh each try to post first and throw
    // TAbort. The cursor, the Edit state, the empty sort and the edited value all stay as they
    // were.
    ds->BeforePost = [](TDataSet&) { throw TAbort(); };
    ds->Edit();
    ds->SetValue(u"Info"_qs, u"nie"_qs);
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->First());
    QCOMPARE(ds->RecNo(), 1);
    QCOMPARE(ds->State(), TDataSetState::Edit);
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->setSort({{u"Info"_qs, false}}));
    QVERIFY(ds->Sort().isEmpty());
    QVERIFY_THROWS_EXCEPTION(TAbort, ds->Refresh());
    QCOMPARE(ds->Value(u"Info"_qs), QVariant(u"nie"_qs));
}

// Each row gives a field, an input and the value SetValue should store.
void TestDataSetEdit::setValueConverts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");
    // Spaces between thousands are dropped and the comma is read as the decimal separator.
    QTest::newRow("decimal comma, spaced thousands") << u"Value"_qs << QVariant(u"1 234,5"_qs) << QVariant(1234.5);
    // Surrounding spaces are trimmed, and a point is also accepted as the decimal separator.
    QTest::newRow("decimal point") << u"Rate"_qs << QVariant(u" 0.75 "_qs) << QVariant(0.75);
    QTest::newRow("integer from text") << u"Quantity"_qs << QVariant(u"-12"_qs) << QVariant(qlonglong(-12));
    QTest::newRow("integer from whole double") << u"Quantity"_qs << QVariant(3.0) << QVariant(qlonglong(3));
    QTest::newRow("32-bit integer") << u"Productivity"_qs << QVariant(u"133"_qs) << QVariant(133);
    QTest::newRow("ISO date") << u"Date"_qs << QVariant(u"2024-02-29"_qs) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("Polish date") << u"Date"_qs << QVariant(u"01.03.2026"_qs) << QVariant(QDate(2026, 3, 1));
    QTest::newRow("time h:mm") << u"Time"_qs << QVariant(u"8:05"_qs) << QVariant(QTime(8, 5));
    QTest::newRow("time with seconds") << u"Time"_qs << QVariant(u"00:01:30"_qs) << QVariant(QTime(0, 1, 30));
    // Empty text becomes NULL, for a text field as well.
    QTest::newRow("empty text is NULL") << u"Quantity"_qs << QVariant(u""_qs) << QVariant();
    QTest::newRow("empty text for a text field") << u"Info"_qs << QVariant(u""_qs) << QVariant();
    QTest::newRow("null variant") << u"Date"_qs << QVariant() << QVariant();
    // A one-character State accepts a text of exactly its limit.
    QTest::newRow("text of the full length") << u"State"_qs << QVariant(u"U"_qs) << QVariant(u"U"_qs);
}

// Each accepted input emits one rowChanged and reads back the same value after Post.
void TestDataSetEdit::setValueConverts()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->Edit();
    QSignalSpy rowChanged(ds.get(), &TDataSet::rowChanged);
    ds->SetValue(field, input);
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(ds->Value(field), stored);
    ds->Post();
    QCOMPARE(ds->Value(field), stored); // what the server kept
}

// Each row gives a field, a refused input and the exact message. The message names the field's
// caption, or the field name when it has no caption, as for Worker_ID.
void TestDataSetEdit::setValueRefuses_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters into a number")
        << u"Quantity"_qs << QVariant(u"abc"_qs) << u"„abc” nie jest poprawną liczbą (pole „Ilość”)."_qs;
    QTest::newRow("fraction into a whole number")
        << u"Quantity"_qs << QVariant(u"1,5"_qs) << u"„1,5” nie jest poprawną liczbą całkowitą (pole „Ilość”)."_qs;
    // A point and a comma in one number are refused rather than read as a thousands separator.
    QTest::newRow("two decimal separators")
        << u"Value"_qs << QVariant(u"1.234,5"_qs) << u"„1.234,5” nie jest poprawną liczbą (pole „Koszt”)."_qs;
    QTest::newRow("beyond 32 bits") << u"Productivity"_qs << QVariant(u"3000000000"_qs)
                                    << u"Liczba „3000000000” jest poza zakresem pola „Wydajność [%]”."_qs;
    // Quantity is a 64-bit field over an INT column: the column's type bounds it.
    QTest::newRow("beyond the INT column")
        << u"Quantity"_qs << QVariant(u"2147483648"_qs) << u"Liczba „2147483648” jest poza zakresem pola „Ilość”."_qs;
    // A 64-bit number that is far beyond what an INT column can hold is refused in the same way.
    QTest::newRow("beyond the INT column, as a number")
        << u"Quantity"_qs << QVariant(qlonglong(204963823041217241))
        << u"Liczba „204963823041217241” jest poza zakresem pola „Ilość”."_qs;
    QTest::newRow("beyond 64 bits") << u"Quantity"_qs << QVariant(u"99999999999999999999"_qs)
                                    << u"Liczba „99999999999999999999” jest poza zakresem pola „Ilość”."_qs;
    // The unsigned key column refuses -1.
    QTest::newRow("negative into INT UNSIGNED")
        << u"Worker_ID"_qs << QVariant(-1) << u"Liczba „-1” jest poza zakresem pola „Worker_ID”."_qs;
    QTest::newRow("impossible date") << u"Date"_qs << QVariant(u"2026-02-30"_qs)
                                     << u"„2026-02-30” nie jest poprawną datą (pole „Data”)."_qs;
    QTest::newRow("not a date") << u"Date"_qs << QVariant(u"wczoraj"_qs)
                                << u"„wczoraj” nie jest poprawną datą (pole „Data”)."_qs;
    QTest::newRow("letters into a time") << u"Time"_qs << QVariant(u"ab:cd"_qs)
                                         << u"„ab:cd” nie jest poprawnym czasem (pole „Czas”)."_qs;
    // Hours run only from 0 to 23.
    QTest::newRow("hour 24") << u"Time"_qs << QVariant(u"24:00"_qs)
                             << u"„24:00” nie jest poprawnym czasem (pole „Czas”)."_qs;
    QTest::newRow("too long, one character")
        << u"State"_qs << QVariant(u"PU"_qs) << u"Tekst w polu „Status” może mieć najwyżej 1 znak."_qs;
    QTest::newRow("letters into a key without caption")
        << u"Worker_ID"_qs << QVariant(u"x"_qs) << u"„x” nie jest poprawną liczbą (pole „Worker_ID”)."_qs;
    // 256 characters is one more than Info's limit of 255.
    QTest::newRow("too long, 255 characters")
        << u"Info"_qs << QVariant(QString(256, u'x')) << u"Tekst w polu „Komentarz” może mieć najwyżej 255 znaków."_qs;
    QTest::newRow("unknown lookup text") << u"Worker"_qs << QVariant(u"Kowalski Jan"_qs)
                                         << u"Nie ma pozycji „Kowalski Jan” na liście pola „Pracownik”."_qs;
}

// A refused value leaves the old value in place, sends no rowChanged and does not set Modified.
void TestDataSetEdit::setValueRefuses()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QString, message);
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    ds->Edit();
    const QVariant before = ds->Value(field);
    QSignalSpy rowChanged(ds.get(), &TDataSet::rowChanged);
    QCOMPARE(ErrorOf([&] { ds->SetValue(field, input); }), message);
    QCOMPARE(ds->Value(field), before);
    QCOMPARE(rowChanged.count(), 0);
    QVERIFY(!ds->Modified());
}

void TestDataSetEdit::lookupSetByText()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->Open();
    // LookupList gives (key, text) pairs in order of their text.
    QCOMPARE(ds->LookupList(u"Worker"_qs),
        (QList<QPair<QVariant, QString>> {{qlonglong(2), u"Adamska Anna"_qs}, {qlonglong(1), u"Zieliński Jan"_qs}}));
    ds->Edit();
    // Setting the lookup by its text stores the matching key in Worker_ID.
    ds->SetValue(u"Worker"_qs, u"Adamska Anna"_qs);
    QCOMPARE(ds->Value(u"Worker_ID"_qs), QVariant(qlonglong(2)));
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Adamska Anna"_qs));
    ds->Post();
    QCOMPARE(db->my().Query(u"SELECT Worker_ID FROM Work WHERE ID = 1"_qs).toInt(), 2);
    ds->Edit();
    // Setting the key updates the lookup text, and an empty text clears both.
    ds->SetValue(u"Worker_ID"_qs, 1);
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Zieliński Jan"_qs));
    ds->SetValue(u"Worker"_qs, QString());
    QVERIFY(ds->IsNull(u"Worker_ID"_qs));
    QVERIFY(ds->IsNull(u"Worker"_qs));
}

void TestDataSetEdit::calculatedFieldsFollowEdits()
{
    auto ds = workerSet(db->connection());
    ds->Open();
    int calls = 0;
    // Keeps the fixture's calculation, so the wrapper can count the calls and still compute Name.
    auto calc = ds->OnCalcFields;
    ds->OnCalcFields = [&](TDataSet& d, TRecord& r) {
        ++calls;
        calc(d, r);
        r.setValue(u"FirstName"_qs, u"ignored"_qs); // only calculated fields take the event's values
    };
    ds->Append();
    ds->SetValue(u"FirstName"_qs, u"Ewa"_qs);
    ds->SetValue(u"LastName"_qs, u"Nowak"_qs);
    // The text tak is read as true for the boolean Active.
    ds->SetValue(u"Active"_qs, u"tak"_qs);
    QCOMPARE(ds->Value(u"Name"_qs), QVariant(u"Nowak Ewa"_qs));
    QCOMPARE(ds->Value(u"FirstName"_qs), QVariant(u"Ewa"_qs));
    QCOMPARE(ErrorOf([&] { ds->SetValue(u"FirstName"_qs, QString(33, u'x')); }),
        u"Tekst w polu „Imię” może mieć najwyżej 32 znaki."_qs);
    ds->SetValue(u"FirstName"_qs, QString(32, u'ż')); // the limit counts characters, not cp1250 or UTF-8 bytes
    ds->SetValue(u"FirstName"_qs, u"Ewa"_qs);
    const int beforePost = calls;
    ds->Post();
    // After the post, the row read back from the server is calculated again, so the count keeps
    // rising.
    QVERIFY(calls > beforePost); // the row read back is calculated again
    QCOMPARE(ds->Value(u"Name"_qs), QVariant(u"Nowak Ewa"_qs));
    QCOMPARE(ds->Value(u"Active"_qs), QVariant(true));
}

// Param rows are found by their Symbol.
void TestDataSetEdit::paramKeyedBySymbol()
{
    db->connection().execute(
        u"INSERT INTO Param (Symbol, Flo, Str) VALUES ('DRate', 150, NULL), ('FiltM', 3, NULL)"_qs);
    auto ds = paramSet(db->connection());
    ds->setFetchAll(true);
    ds->Open();
    QVERIFY(ds->Locate(u"Symbol"_qs, u"FiltM"_qs));
    ds->Edit();
    // The UPDATE finds the row by its old symbol, FiltM, even though the buffer now holds FiltX.
    ds->SetValue(u"Symbol"_qs, u"FiltX"_qs); // a new key: the row is found by its old one
    ds->SetValue(u"Flo"_qs, u"6,5"_qs);
    ds->Post();
    QCOMPARE(db->my().Query(u"SELECT GROUP_CONCAT(CONCAT(Symbol, '=', Flo) ORDER BY Symbol) FROM Param"_qs).toString(),
        u"DRate=150,FiltX=6.5"_qs);
    QCOMPARE(ds->Value(u"Flo"_qs), QVariant(6.5));
    ds->Append();
    ds->SetValue(u"Symbol"_qs, u"EnE"_qs);
    ds->Post();
    QCOMPARE(ds->Value(u"Symbol"_qs), QVariant(u"EnE"_qs));
    // Refresh finds the appended row again by its symbol.
    ds->Refresh();
    QCOMPARE(ds->Value(u"Symbol"_qs), QVariant(u"EnE"_qs));
    // Only the appended row is deleted, leaving the two seeded symbols.
    ds->Delete();
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM Param"_qs).toInt(), 2);
}

// OnNewRecord sets defaults; then a copy of row 0 is appended, skipping the listed fields.
void TestDataSetEdit::duplicateRecordExcept()
{
    addWork();
    auto ds = workSet(db->connection());
    ds->OnNewRecord = [](TDataSet& d) {
        d.SetValue(u"State"_qs, u"P"_qs);
        d.SetValue(u"Info"_qs, u"domyślny"_qs);
    };
    ds->Open();
    // Names in the skip list are matched exactly, so ID and Info are skipped but quantity skips
    // nothing.
    CommonUtils::DuplicateRecordExcept(*ds, {u"ID"_qs, u"Info"_qs, u"quantity"_qs});
    QCOMPARE(ds->State(), TDataSetState::Insert);
    QCOMPARE(ds->RecNo(), 2);
    QVERIFY(ds->IsNull(u"ID"_qs));
    QCOMPARE(ds->Value(u"Info"_qs), QVariant(u"domyślny"_qs)); // skipped: the new-record default stays
    QCOMPARE(
        ds->Value(u"Quantity"_qs), QVariant(qlonglong(10))); // names are compared exactly: "quantity" skips nothing
    QCOMPARE(ds->Value(u"Rate"_qs), QVariant(0.123456)); // full precision, not the two shown decimals
    QCOMPARE(ds->Value(u"Time"_qs), QVariant(QTime(1, 30)));
    QCOMPARE(ds->Value(u"Worker"_qs), QVariant(u"Zieliński Jan"_qs));
    QCOMPARE(ds->Value(u"Date"_qs), QVariant(QDate(2026, 2, 27)));
    ds->Post();
    // The copy gets the next auto-increment ID, 3, and shares worker, rate and value with row 1.
    QCOMPARE(ds->Value(u"ID"_qs), QVariant(qlonglong(3)));
    QCOMPARE(
        db->my().Query(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = 1 AND Rate = 0.123456 AND Value = 7.5"_qs).toInt(),
        2);
}

// Seeds 25 gadgets (IDs 1 to 25) and reads them in pages of 10.
void TestDataSetEdit::newRowsAreNotRepeatedByLaterPages()
{
    db->connection().execute(u"INSERT INTO Gadget (Name) SELECT CONCAT('g', seq) FROM seq_1_to_25"_qs);
    auto ds = gadgetSet(db->connection());
    ds->setPageSize(10);
    ds->Open();
    ds->Append();
    ds->SetValue(u"Name"_qs, u"nowy"_qs);
    ds->Post();
    // The post leaves the new row after all 25 loaded rows, rather than after the first page of
    // 10.
    QCOMPARE(ds->RecordCount(), 26); // below the whole set, not below the page read
    ds->SetRecNo(0);
    ds->Delete();
    // After one row is deleted, fetching everything gives 25 distinct IDs, so no later page loads
    // the new row a second time.
    ds->FetchAll();
    QStringList ids = column(*ds, u"ID"_qs);
    QCOMPARE(ids.size(), 25);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 25);
}

// QTEST_GUILESS_MAIN builds a main that runs the test object under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDataSetEdit)
#include "TestDataSetEdit.moc"
