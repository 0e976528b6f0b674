// The table model over a dataset: columns, paging, signal mapping, edits and SQL sorting.
#include "GridFixtures.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/Errors.h"
#include "grid/TDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace GridFixtures;

class TestDataSetModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void passesModelTesterThroughEveryChange();
    void columnsHeadersAndAlignment();
    void chosenFieldsInTheirOrder();
    void fetchesPageByPage();
    void signalMapping();
    void setDataEditsTheDataSet();
    void refusedValueIsReported_data();
    void refusedValueIsReported();
    void sortsInSqlCaseInsensitive_data();
    void sortsInSqlCaseInsensitive();
    void flagsFollowColumnOptions();
    void readOnlyDataSetIsNotEditable();
    void destroyedDataSetEmptiesModel();
    void booleanIsACheckBox();

private:
    // One database serves all tests. It is created once in initTestCase and emptied before each
    // test.
    std::unique_ptr<TestDatabase> db;
};

void TestDataSetModel::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestDataSetModel::init()
{
    // Each test starts from empty tables plus the three workers and adds its own work rows, so no
    // test sees another's data.
    db->emptyTables();
    addWorkers(db->connection());
}

void TestDataSetModel::passesModelTesterThroughEveryChange()
{
    addWork(db->connection(), 25);
    auto ds = workSet(db->connection(), 10);
    TDataSetModel model;
    // The tester is attached before the dataset is set, so it checks the switch and every later
    // change. In QtTest mode any inconsistency fails the current test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(ds.get());
    ds->Open();
    // The tester itself fetches further pages whenever it checks the model.
    QVERIFY(model.rowCount() >= 10);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 25);
    ds->Append();
    QCOMPARE(model.rowCount(), 26);
    // Row 25 is the appended, unsaved row; the model can edit it before it is posted.
    QVERIFY(model.setData(model.index(25, model.columnOf(u"Quantity"_s)), 7LL));
    // Cancelling drops the unsaved row, taking the count back to 25.
    ds->Cancel();
    QCOMPARE(model.rowCount(), 25);
    ds->Append();
    ds->SetValue(u"Date"_s, QDate(2025, 5, 5));
    ds->Post();
    QCOMPARE(model.rowCount(), 26);
    // Deleting the row at place 3 removes the work row with Quantity 4.
    ds->SetRecNo(3);
    ds->Delete();
    QCOMPARE(model.rowCount(), 25);
    ds->setColumnFilter(u"Quantity"_s, u"Quantity <= 5"_s);
    // Quantities 1, 2, 3 and 5 pass the filter. The appended row has no Quantity, so it does not
    // pass.
    QCOMPARE(model.rowCount(), 4); // row 4 was deleted
    ds->clearColumnFilters();
    model.sort(model.columnOf(u"Quantity"_s), Qt::DescendingOrder);
    QCOMPARE(model.index(0, model.columnOf(u"Quantity"_s)).data(Qt::EditRole).toLongLong(), 25LL);
    ds->Refresh();
    ds->Close();
    // Closing empties the model; opening again loads the first page.
    QCOMPARE(model.rowCount(), 0);
    ds->Open();
    QVERIFY(model.rowCount() >= 10);
}

void TestDataSetModel::columnsHeadersAndAlignment()
{
    addWork(db->connection(), 3);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    const QStringList expected {
        u"ID"_s, u"Date"_s, u"Worker"_s, u"State"_s, u"Time"_s, u"Quantity"_s, u"Rate"_s, u"Value"_s, u"Info"_s};
    // There are nine columns in addField order, because the hidden Worker_ID is not shown.
    QCOMPARE(model.fieldNames(), expected);
    QCOMPARE(model.columnOf(u"Worker_ID"_s), -1);
    QCOMPARE(model.headerData(model.columnOf(u"Worker"_s), Qt::Horizontal).toString(), u"Pracownik"_s);
    QCOMPARE(model.headerData(model.columnOf(u"ID"_s), Qt::Horizontal).toString(), u"ID"_s);

    const auto align = [&](const QString& field) {
        return model.index(0, model.columnOf(field)).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    // ID and Time carry their own centring. The other expectations show text and dates aligned
    // left and numbers aligned right.
    QCOMPARE(align(u"ID"_s), Qt::AlignHCenter); // the field's own
    QCOMPARE(align(u"Date"_s), Qt::AlignLeft);
    QCOMPARE(align(u"Info"_s), Qt::AlignLeft);
    QCOMPARE(align(u"Quantity"_s), Qt::AlignRight);
    QCOMPARE(align(u"Value"_s), Qt::AlignRight);
    QCOMPARE(align(u"Time"_s), Qt::AlignHCenter);

    const int value = model.columnOf(u"Value"_s);
    // Header alignment does not follow the cells: it stays left even over a right-aligned column
    // until setHeaderAlignment is called, which emits headerDataChanged once.
    QCOMPARE(model.headerData(value, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignLeft);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    model.setHeaderAlignment(u"Value"_s, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(header.count(), 1);
    QCOMPARE(model.headerData(value, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);

    // Display and edit values come from the dataset: formatted text, raw value.
    QCOMPARE(model.index(0, value).data().toString(), u"1,50"_s);
    QCOMPARE(model.index(0, value).data(Qt::EditRole).toDouble(), 1.5);
    QCOMPARE(model.index(0, model.columnOf(u"Time"_s)).data().toString(), u"01:00:30"_s);
    // Row 0 has Worker_ID 1 + 1 MOD 3 = 2, which is "adamska Anna".
    QCOMPARE(model.index(0, model.columnOf(u"Worker"_s)).data().toString(), u"adamska Anna"_s);
    model.setColumnMasked(u"Info"_s, true);
    // Row 0's Info is "i1", two characters, shown as two stars.
    QCOMPARE(model.index(0, model.columnOf(u"Info"_s)).data().toString(), u"**"_s);
    // The current row carries the row indicator.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), u"►"_s);
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString());
}

void TestDataSetModel::chosenFieldsInTheirOrder()
{
    addWork(db->connection(), 2);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Names match regardless of case ("info" gives "Info"). An unknown name is dropped, a hidden
    // field is shown when named, and the order given is kept.
    model.setDataSet(ds.get(), {u"info"_s, u"Worker_ID"_s, u"NoSuchField"_s, u"Date"_s});
    QCOMPARE(model.fieldNames(), (QStringList {u"Info"_s, u"Worker_ID"_s, u"Date"_s}));
    // Column 1 is Worker_ID. Row 1 is ID 2, so 1 + 2 MOD 3 = 3.
    QCOMPARE(model.index(1, 1).data(Qt::EditRole).toLongLong(), 3LL);
    model.setFields({});
    // An empty list restores the nine default columns.
    QCOMPARE(model.columnCount(), 9);
}

void TestDataSetModel::fetchesPageByPage()
{
    addWork(db->connection(), 450);
    auto ds = workSet(db->connection(), 200);
    TDataSetModel model;
    model.setDataSet(ds.get());
    ds->Open();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // 450 rows with pages of 200: the first page is loaded at open.
    QCOMPARE(model.rowCount(), 200);
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 400);
    QCOMPARE(inserted.count(), 1);
    // Each fetch inserts its page with a single rowsInserted signal whose arguments are the
    // parent, the first row and the last row, here 200 to 399.
    QCOMPARE(inserted.at(0).at(1).toInt(), 200);
    QCOMPARE(inserted.at(0).at(2).toInt(), 399);
    model.fetchMore({});
    // The last page holds only the remaining 50 rows, after which nothing is left to fetch.
    QCOMPARE(model.rowCount(), 450);
    QVERIFY(!model.canFetchMore({}));
    QCOMPARE(model.index(449, 0).data(Qt::EditRole).toLongLong(), 450LL);
    // Locating a row beyond the loaded pages loads them through the same signals.
    auto small = workSet(db->connection(), 100);
    TDataSetModel other;
    other.setDataSet(small.get());
    small->Open();
    // "i333" is ID 333 at row 332, past the first page of 100. The model's row count must match
    // what the dataset loaded to reach it.
    QVERIFY(small->Locate(u"Info"_s, u"i333"_s));
    QCOMPARE(other.rowCount(), int(small->RecordCount()));
    QVERIFY(other.rowCount() >= 333);
}

void TestDataSetModel::signalMapping()
{
    addWork(db->connection(), 5);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&model, &TDataSetModel::currentRowChanged);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);

    // Moving the dataset emits currentRowChanged with the new row and updates the header, which
    // carries the row indicator.
    ds->SetRecNo(2);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.last().at(0).toInt(), 2);
    QVERIFY(header.count() >= 1);

    ds->Append();
    QCOMPARE(inserted.count(), 1);
    // Append adds row 5 after the five rows, marked "*" in the row header.
    QCOMPARE(inserted.last().at(1).toInt(), 5);
    QCOMPARE(model.headerData(5, Qt::Vertical).toString(), u"*"_s);
    ds->Cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.last().at(1).toInt(), 5);
    QCOMPARE(model.rowCount(), 5);

    ds->SetRecNo(1);
    changed.clear();
    ds->Edit();
    // Editing marks the row "I" in the row header.
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), u"I"_s);
    ds->SetValue(u"Info"_s, u"zmiana"_s);
    ds->Post();
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
    QCOMPARE(model.index(1, model.columnOf(u"Info"_s)).data().toString(), u"zmiana"_s);

    ds->Delete();
    QCOMPARE(removed.count(), 2);
    // Delete removes the current row, 1, which is ID 2.
    QCOMPARE(removed.last().at(1).toInt(), 1);
    QCOMPARE(model.rowCount(), 4);

    reset.clear();
    ds->Refresh();
    QVERIFY(reset.count() >= 1);
    ds->setFilter(u"Quantity > 3"_s);
    ds->setFiltered(true);
    // With ID 2 deleted, Quantities 1, 3, 4 and 5 remain, and only 4 and 5 are greater than 3.
    QCOMPARE(model.rowCount(), 2);
    ds->Close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDataSetModel::setDataEditsTheDataSet()
{
    addWork(db->connection(), 3);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    // The test reads back from dialogs the dialogs raised during the test.
    TScriptedDialogs dialogs;
    // Editing a row other than the current one moves there first.
    QVERIFY(model.setData(model.index(2, model.columnOf(u"Quantity"_s)), u"42"_s));
    QCOMPARE(ds->RecNo(), 2);
    QCOMPARE(ds->State(), TDataSetState::Edit);
    // Setting the lookup by its shown name stores the matching key, 3, in Worker_ID.
    QVERIFY(model.setData(model.index(2, model.columnOf(u"Worker"_s)), u"Nowak Ewa"_s));
    QCOMPARE(ds->Value(u"Worker_ID"_s).toLongLong(), 3LL);
    QCOMPARE(model.index(2, model.columnOf(u"Quantity"_s)).data(Qt::EditRole).toLongLong(), 42LL);
    // Moving on by an edit of another row posts this one.
    QVERIFY(model.setData(model.index(0, model.columnOf(u"Info"_s)), u"nowy"_s));
    QCOMPARE(ds->RecNo(), 0);
    // The database now holds both changes to ID 3, showing the move to row 0 posted it.
    QCOMPARE(db->my().Query(u"SELECT Quantity FROM Work WHERE ID = 3"_s).toLongLong(), 42LL);
    QCOMPARE(db->my().Query(u"SELECT Worker_ID FROM Work WHERE ID = 3"_s).toLongLong(), 3LL);
    QVERIFY(dialogs.isEmpty());
}

void TestDataSetModel::refusedValueIsReported_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("letters in a number") << u"Quantity"_s << QVariant(u"12a"_s);
    QTest::newRow("letters in a time") << u"Time"_s << QVariant(u"ab:cd:ef"_s);
    QTest::newRow("hour 25") << u"Time"_s << QVariant(u"25:00:00"_s);
    // 2023 is not a leap year.
    QTest::newRow("impossible date") << u"Date"_s << QVariant(u"2023-02-29"_s);
    // This text is 13 characters, one more than Info allows.
    QTest::newRow("text too long") << u"Info"_s << QVariant(u"trzynaście zn"_s);
    QTest::newRow("worker not in the list") << u"Worker"_s << QVariant(u"Nikt Taki"_s);
    QTest::newRow("letters in money") << u"Value"_s << QVariant(u"1,2x"_s);
}

void TestDataSetModel::refusedValueIsReported()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    addWork(db->connection(), 2);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    QSignalSpy refused(&model, &TDataSetModel::editRefused);
    TScriptedDialogs dialogs;
    // Another value the user typed before in the same row must survive the refusal.
    const QString otherField = field == u"Info"_s ? u"Quantity"_s : u"Info"_s;
    const QVariant otherValue = field == u"Info"_s ? QVariant(77LL) : QVariant(u"mój"_s);
    const QModelIndex other = model.index(1, model.columnOf(otherField));
    const QModelIndex target = model.index(1, model.columnOf(field));
    const QVariant before = target.data(Qt::EditRole);
    const QVariant otherBefore = other.data(Qt::EditRole);
    QVERIFY(model.setData(other, otherValue));

    // The refused value makes setData return false, emits editRefused once, and raises one Error
    // dialog with the same, non-empty message.
    QVERIFY(!model.setData(target, value));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, refused.last().at(0).toString());
    QVERIFY(!dialogs.last().message.isEmpty());
    // The row stays in editing with the user's other value and the old one here.
    QCOMPARE(ds->State(), TDataSetState::Edit);
    QCOMPARE(other.data(Qt::EditRole), otherValue);
    QCOMPARE(target.data(Qt::EditRole), before);
    // Row 1 is ID 2, and its stored Info and Quantity are unchanged, so nothing was posted.
    QCOMPARE(db->my().Query(u"SELECT Info FROM Work WHERE ID = 2"_s).toString(), u"i2"_s);
    QCOMPARE(db->my().Query(u"SELECT Quantity FROM Work WHERE ID = 2"_s).toLongLong(), 2LL);
    ds->Cancel();
    // Cancelling drops the other field's earlier edit as well.
    QCOMPARE(other.data(Qt::EditRole), otherBefore);
}

void TestDataSetModel::sortsInSqlCaseInsensitive_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("workers");
    QTest::newRow("ascending") << int(Qt::AscendingOrder)
                               << QStringList {u"adamska Anna"_s, u"Nowak Ewa"_s, u"Zieliński Jan"_s};
    QTest::newRow("descending") << int(Qt::DescendingOrder)
                                << QStringList {u"Zieliński Jan"_s, u"Nowak Ewa"_s, u"adamska Anna"_s};
}

void TestDataSetModel::sortsInSqlCaseInsensitive()
{
    QFETCH(int, order);
    QFETCH(QStringList, workers);
    addWork(db->connection(), 300);
    auto ds = workSet(db->connection(), 100);
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    const int worker = model.columnOf(u"Worker"_s);
    // The model's sort becomes the dataset's single sort key, with descending matching the order
    // asked for.
    model.sort(worker, Qt::SortOrder(order));
    QCOMPARE(ds->Sort().size(), 1);
    QCOMPARE(ds->Sort().first().field, u"Worker"_s);
    QCOMPARE(ds->Sort().first().descending, order == int(Qt::DescendingOrder));
    // Only the first page is loaded, and it already starts with the first name in SQL order.
    QCOMPARE(model.rowCount(), 100);
    // Of the 300 rows, 100 belong to each worker. In ascending order "adamska Anna" fills rows 0
    // to 99, then Nowak, then Zieliński. Byte order would put the lowercase "adamska" last
    // instead.
    QCOMPARE(model.index(0, worker).data().toString(), workers.at(0));
    QCOMPARE(model.index(99, worker).data().toString(), workers.at(0));
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.index(100, worker).data().toString(), workers.at(1));
    QCOMPARE(model.index(299, worker).data().toString(), workers.at(2));
}

void TestDataSetModel::flagsFollowColumnOptions()
{
    addWork(db->connection(), 2);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    const auto flags = [&](const QString& field) { return model.flags(model.index(0, model.columnOf(field))); };
    QVERIFY(!(flags(u"ID"_s) & Qt::ItemIsEditable)); // assigned by the database
    QVERIFY(flags(u"ID"_s) & Qt::ItemIsEnabled);
    QVERIFY(flags(u"Worker"_s) & Qt::ItemIsEditable); // chosen from the lookup list
    QVERIFY(flags(u"Quantity"_s) & Qt::ItemIsEditable);

    model.setColumnEditable(u"Quantity"_s, false);
    QVERIFY(!(flags(u"Quantity"_s) & Qt::ItemIsEditable));
    // setData on a column made non-editable is refused without starting an edit.
    QVERIFY(!model.setData(model.index(0, model.columnOf(u"Quantity"_s)), 5LL));
    QCOMPARE(ds->State(), TDataSetState::Browse);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setColumnInactive(u"Value"_s, true);
    // Making a column inactive emits one dataChanged, removes both enabled and editable, and sets
    // InactiveRole.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!(flags(u"Value"_s) & (Qt::ItemIsEditable | Qt::ItemIsEnabled)));
    QVERIFY(model.index(0, model.columnOf(u"Value"_s)).data(TDataSetModel::InactiveRole).toBool());
    model.setColumnInactive(u"Value"_s, false);
    QVERIFY(flags(u"Value"_s) & Qt::ItemIsEditable);

    model.setColumnFocusable(u"ID"_s, false);
    // A column that is not focusable loses only enabled, and it is not marked inactive.
    QVERIFY(!(flags(u"ID"_s) & Qt::ItemIsEnabled));
    QVERIFY(!model.index(0, model.columnOf(u"ID"_s)).data(TDataSetModel::InactiveRole).toBool());
}

void TestDataSetModel::readOnlyDataSetIsNotEditable()
{
    addWork(db->connection(), 1);
    auto ds = workSet(db->connection());
    ds->setReadOnly(true);
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    // Every column, including the lookup, must be non-editable.
    for (int column = 0; column < model.columnCount(); ++column)
        QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
}

void TestDataSetModel::destroyedDataSetEmptiesModel()
{
    addWork(db->connection(), 3);
    auto ds = workSet(db->connection());
    ds->Open();
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataSet(ds.get());
    QCOMPARE(model.rowCount(), 3);
    // Deleting the dataset while the model still uses it must leave the model with no rows and no
    // columns, and the tester sees the change as consistent.
    ds.reset();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TestDataSetModel::booleanIsACheckBox()
{
    // Workers 1 and 3 are active and worker 2 is not, so row 0 (ID 1) is checked and row 1 (ID 2)
    // is not.
    db->connection().execute(u"UPDATE Worker SET Active = (ID <> 2)"_s);
    auto ds = std::make_unique<TDataSet>(u"gridWorker"_s);
    ds->setConnection(&db->connection());
    ds->setTableName(u"Worker"_s);
    ds->addField(autoId());
    ds->addField(field(u"LastName"_s, TFieldKind::Text, 64, u"Nazwisko"_s));
    ds->addField(field(u"Active"_s, TFieldKind::Boolean, 0, u"Aktywny"_s));
    ds->Open();
    TDataSetModel model;
    model.setDataSet(ds.get());
    const int active = model.columnOf(u"Active"_s);
    QCOMPARE(model.index(0, active).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, active).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.index(0, active).data(Qt::DisplayRole).isNull()); // no "Tak" beside the box
    QCOMPARE(TDataSetModel::CellAlignment(ds->Fields().at(2)), Qt::AlignHCenter);
    QVERIFY(model.flags(model.index(0, active)) & Qt::ItemIsUserCheckable);
    // Unchecking through CheckStateRole edits the dataset's value. Posting then stores 0 in the
    // database.
    QVERIFY(model.setData(model.index(0, active), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(ds->Value(u"Active"_s).toBool(), false);
    ds->Post();
    QCOMPARE(db->my().Query(u"SELECT Active FROM Worker WHERE ID = 1"_s).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestDataSetModel)
#include "TestDataSetModel.moc"
