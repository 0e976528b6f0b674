// The six shared datasets of the data module: what they hold and show, how
// they are bound and opened, the work table's start-up filter, the lookups of
// the work table and the record-selected check.
#include "DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/TClock.h"

#include <QTest>

#include <algorithm>
#include <optional>

// Registers both enum types with Qt's meta-type system so they can be columns of the
// fieldDefinitions data table and be read back with QFETCH.
Q_DECLARE_METATYPE(TFieldKind)
Q_DECLARE_METATYPE(TFieldRole)

class TestDataModuleDataSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dataSetsInCreationOrder();
    void fieldDefinitions_data();
    void fieldDefinitions();
    void operationQueryText();
    void reconnectTablesBindsAndOpensInOrder();
    void reconnectTablesLeavesTag227Closed();
    void workFilter_data();
    void workFilter();
    void workFilterShowsOnlyLaterEntries();
    void workLookupsShowNames();
    void workSortsByLookupTextInSql();
    void abortIfNoRecordSelected();

private:
    // Held in an optional so the fixture is built only in initTestCase, once for the whole class,
    // and is then shared by every test function through this member.
    std::optional<TDataModuleFixture> fx;
};

void TestDataModuleDataSets::initTestCase()
{
    // Builds the fixture a single time; the other test functions use fx without checking that it
    // is set.
    fx.emplace();
}

void TestDataModuleDataSets::init()
{
    // Runs before every test function, so each one starts from the fixture's reset state and not
    // from rows, settings or filters left by the previous test.
    fx->reset();
}

void TestDataModuleDataSets::cleanup()
{
    // Undoes any TClock::setFixed made by a test, so a fixed date cannot carry over into the next
    // test's date filter.
    TClock::reset();
}

// DataSets() gives the order the datasets were created in, which is also the order ReconnectTables
// logs and opens them, as reconnectTablesBindsAndOpensInOrder checks.
void TestDataModuleDataSets::dataSetsInCreationOrder()
{
    QStringList names;
    for (const TDataSet* dataSet : fx->dm->DataSets())
        names << dataSet->Name();
    QCOMPARE(names,
        QStringList(
            {u"mtParam"_qs, u"mtWorker"_qs, u"mtProduct"_qs, u"mtOperation"_qs, u"mtOperator"_qs, u"mtWork"_qs}));
    // mtParam is keyed by Symbol rather than by an ID, which is why fieldDefinitions expects no
    // auto-increment field in it.
    QCOMPARE(fx->dm->mtParam->TableName(), u"Param"_qs);
    QCOMPARE(fx->dm->mtParam->KeyField(), u"Symbol"_qs);
    QCOMPARE(fx->dm->mtOperation->TableName(), u"Operation"_qs);
    QCOMPARE(fx->dm->mtWork->TableName(), u"Work"_qs);
    QCOMPARE(fx->dm->mtWork->KeyField(), u"ID"_qs);
}

void TestDataModuleDataSets::fieldDefinitions_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<TFieldKind>("kind");
    QTest::addColumn<TFieldRole>("role");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("visible");

    using K = TFieldKind;
    const TFieldRole data = TFieldRole::Data;
    const TFieldRole calc = TFieldRole::Calculated;
    const TFieldRole lookup = TFieldRole::Lookup;
    const QString none;
    // Each row is named "dataSet.field", for example "mtWork.Rate", so a failing row shows which
    // field broke; the lambda returns the QTestData so the remaining columns can be streamed on
    // after it.
    auto row = [](const char* dataSet, const char* field) -> QTestData& {
        const QString name = QStringLiteral("%1.%2").arg(QLatin1String(dataSet), QLatin1String(field));
        return QTest::newRow(qPrintable(name)) << QString::fromLatin1(dataSet) << QString::fromLatin1(field);
    };

    // After the two names come kind, role, size, label, width, centred, format and visible; a 0 or
    // an empty string is compared as it stands, so it asserts the field has no size, label, width
    // or format set.
    row("mtParam", "Symbol") << K::Text << data << 32 << none << 0 << false << none << true;
    row("mtParam", "Flo") << K::Float << data << 0 << none << 0 << false << none << true;
    row("mtParam", "Str") << K::Text << data << 255 << none << 0 << false << none << true;

    row("mtWorker", "ID") << K::Int64 << data << 0 << none << 6 << true << none << true;
    row("mtWorker", "FirstName") << K::Text << data << 32 << u"Imię"_qs << 16 << false << none << true;
    row("mtWorker", "LastName") << K::Text << data << 64 << u"Nazwisko"_qs << 20 << false << none << true;
    row("mtWorker", "Active") << K::Boolean << data << 0 << u"Aktywny"_qs << 0 << false << none << true;
    // The calculated Name has size 96, the same size as the Worker lookup field of mtWork.
    row("mtWorker", "Name") << K::Text << calc << 96 << none << 0 << false << none << true;

    row("mtProduct", "ID") << K::Int64 << data << 0 << none << 6 << true << none << true;
    row("mtProduct", "Name") << K::Text << data << 128 << u"Nazwa"_qs << 32 << false << none << true;
    row("mtProduct", "Symbol") << K::Text << data << 12 << none << 0 << false << none << true;
    row("mtProduct", "Date") << K::Date << data << 0 << u"Data"_qs << 0 << false << none << true;
    row("mtProduct", "Active") << K::Boolean << data << 0 << u"Aktywny"_qs << 0 << false << none << true;

    row("mtOperation", "ID") << K::Int64 << data << 0 << none << 6 << true << none << true;
    row("mtOperation", "Product_ID") << K::Int64 << data << 0 << none << 0 << false << none << true;
    row("mtOperation", "Numer") << K::Int64 << data << 0 << none << 0 << false << none << true;
    row("mtOperation", "Name") << K::Text << data << 128 << u"Nazwa"_qs << 40 << false << none << true;
    // FullName comes from the CONCAT column of the operation query and is not a column of
    // Operation, so fieldDefinitions requires it to be read-only although its role is Data; its
    // size 142 equals that of the Operation lookup of mtWork.
    row("mtOperation", "FullName") << K::Text << data << 142 << none << 32 << false << none << true;
    row("mtOperation", "Time") << K::Time << data << 0 << u"Czas"_qs << 0 << true << none << true;
    row("mtOperation", "Rate") << K::Float << data << 0 << u"Stawka"_qs << 0 << false << u"##0.00"_qs << true;
    row("mtOperation", "TxR") << K::Float << calc << 0 << u"Iloczyn"_qs << 0 << false << u"##0.00"_qs << true;

    row("mtOperator", "ID") << K::Int64 << data << 0 << none << 6 << true << none << true;
    row("mtOperator", "Login") << K::Text << data << 32 << none << 12 << false << none << true;
    row("mtOperator", "Pass") << K::Text << data << 32 << u"Hasło"_qs << 20 << false << none << true;
    row("mtOperator", "Rights") << K::Text << data << 8 << u"Uprawnienia"_qs << 12 << true << none << true;
    row("mtOperator", "Active") << K::Boolean << data << 0 << u"Aktywny"_qs << 0 << true << none << true;

    row("mtWork", "ID") << K::Int64 << data << 0 << none << 6 << true << none << true;
    row("mtWork", "Date") << K::Date << data << 0 << u"Data"_qs << 0 << false << none << true;
    // The two foreign keys of mtWork are hidden; the Worker and Operation lookup fields beside
    // them are the visible columns.
    row("mtWork", "Worker_ID") << K::Int64 << data << 0 << none << 6 << true << none << false;
    row("mtWork", "Worker") << K::Text << lookup << 96 << u"Pracownik"_qs << 20 << false << none << true;
    row("mtWork", "State") << K::FixedChar << data << 1 << u"Status"_qs << 6 << true << none << true;
    row("mtWork", "Operation_ID") << K::Int64 << data << 0 << none << 0 << false << none << false;
    row("mtWork", "Operation") << K::Text << lookup << 142 << u"Czynność"_qs << 40 << false << none << true;
    row("mtWork", "Time") << K::Time << data << 0 << u"Czas"_qs << 0 << true << none << true;
    row("mtWork", "Rate") << K::Float << data << 0 << u"Stawka"_qs << 0 << true << u"0.00"_qs << true;
    row("mtWork", "Quantity") << K::Int64 << data << 0 << u"Ilość"_qs << 8 << true << none << true;
    row("mtWork", "Info") << K::Text << data << 255 << u"Komentarz"_qs << 12 << false << none << true;
    row("mtWork", "DefTime") << K::Time << data << 0 << u"Norma"_qs << 8 << true << none << true;
    row("mtWork", "ExpTime") << K::Time << data << 0 << u"Wg normy"_qs << 8 << true << none << true;
    row("mtWork", "Productivity") << K::Integer << data << 0 << u"Wydajność [%]"_qs << 8 << false << none << true;
    row("mtWork", "Value") << K::Float << data << 0 << u"Koszt"_qs << 12 << false << u"# ##0.00"_qs << true;
    row("mtWork", "CMod") << K::FixedChar << data << 1 << u"Tryb"_qs << 4 << true << none << true;
}

void TestDataModuleDataSets::fieldDefinitions()
{
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(TFieldKind, kind);
    QFETCH(TFieldRole, role);
    QFETCH(int, size);
    QFETCH(QString, label);
    QFETCH(int, width);
    QFETCH(bool, centred);
    QFETCH(QString, format);
    QFETCH(bool, visible);

    // Scans every dataset without stopping, so a name matching none leaves set null and fails the
    // QVERIFY below.
    const TDataSet* set = nullptr;
    for (const TDataSet* candidate : fx->dm->DataSets())
        if (candidate->Name() == dataSet)
            set = candidate;
    QVERIFY(set);
    // A field missing from the list gives -1, which fails the next check before at() is reached.
    const qsizetype index = set->Fields().indexOf(field);
    QVERIFY(index >= 0);
    const TFieldDef& def = set->Fields().at(index);
    QCOMPARE(def.name, field); // exact letter case
    QCOMPARE(def.kind, kind);
    QCOMPARE(def.role, role);
    QCOMPARE(def.size, size);
    QCOMPARE(def.displayLabel, label);
    QCOMPARE(def.displayWidth, width);
    QCOMPARE(bool(def.alignment & Qt::AlignHCenter), centred);
    QCOMPARE(def.displayFormat, format);
    QCOMPARE(def.visible, visible);
    // An ID field is auto-incremented in each of the five datasets that have one; mtParam has no
    // ID field, so there the expected value is false for every field.
    QCOMPARE(def.autoIncrement, field == u"ID"_qs && dataSet != u"mtParam"_qs);
    // Calculated and lookup fields, and FullName, must refuse edits; editability of the other data
    // fields is not checked here.
    if (role != TFieldRole::Data || field == u"FullName"_qs)
        QVERIFY(!def.isEditable());
}

void TestDataModuleDataSets::operationQueryText()
{
    // The LEFT JOIN keeps operations with no matching product, and IFNULL puts "<symbol?>" where
    // the symbol is NULL, which workLookupsShowNames relies on; the text must match exactly, down
    // to the double space after SELECT.
    QCOMPARE(fx->dm->mtOperation->SelectSql(),
        u"SELECT  \n"
        "  Operation.*,\n"
        "  CONCAT(IFNULL(Product.Symbol, '<symbol?>'), ': ', Operation.Name) AS FullName\n"
        "FROM Operation\n"
        "LEFT JOIN Product ON Operation.Product_ID = Product.ID"_qs);
}

void TestDataModuleDataSets::reconnectTablesBindsAndOpensInOrder()
{
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = fx->db().name();
    // A separate TDM, not the fixture's, so its datasets start closed and no earlier opening can
    // hide the order.
    TDM dm(settings);
    QVERIFY(!dm.ErrorConnection);
    for (const TDataSet* dataSet : dm.DataSets())
        QVERIFY(!dataSet->Active());

    QStringList log;
    QStringList openAtLogTime; // which datasets were open when each line came
    // At every log line the callback records which datasets are already open; this is how the test
    // tells that each line comes just before its own dataset opens.
    dm.ReconnectTables([&](const QString& line) {
        log << line;
        QStringList open;
        for (const TDataSet* dataSet : dm.DataSets())
            if (dataSet->Active())
                open << dataSet->Name();
        openAtLogTime << open.join(u',');
    });

    QCOMPARE(log,
        QStringList({u"Łączenie z : mtParam"_qs, u"Łączenie z : mtWorker"_qs, u"Łączenie z : mtProduct"_qs,
            u"Łączenie z : mtOperation"_qs, u"Łączenie z : mtOperator"_qs, u"Łączenie z : mtWork"_qs}));
    // Each line comes before its dataset opens, after the ones before it.
    QCOMPARE(openAtLogTime.at(0), QString());
    // The sixth line is mtWork's: the five datasets before it are open and mtWork is not yet.
    QCOMPARE(openAtLogTime.at(5), u"mtParam,mtWorker,mtProduct,mtOperation,mtOperator"_qs);
    for (const TDataSet* dataSet : dm.DataSets()) {
        QVERIFY(dataSet->Active());
        // Every dataset ends up open and bound to this module's own connection mc.
        QCOMPARE(dataSet->connection(), &dm.mc);
    }
}

void TestDataModuleDataSets::reconnectTablesLeavesTag227Closed()
{
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = fx->db().name();
    TDM dm(settings);
    // A dataset tagged 227 is skipped by ReconnectTables: no log line and not opened, while it is
    // still bound and the datasets after it still open.
    dm.mtOperator->setTag(227);
    QStringList log;
    dm.ReconnectTables([&](const QString& line) { log << line; });
    QVERIFY(!log.contains(u"Łączenie z : mtOperator"_qs));
    // Six datasets less the skipped one give 5 lines.
    QCOMPARE(log.size(), 5);
    QVERIFY(!dm.mtOperator->Active());
    QCOMPARE(dm.mtOperator->connection(), &dm.mc); // bound all the same
    QVERIFY(dm.mtWork->Active());

    // Without a log callback it opens all the same.
    TDM quiet(settings);
    // The log callback can be left out; without it every dataset still opens.
    quiet.ReconnectTables();
    for (const TDataSet* dataSet : quiet.DataSets())
        QVERIFY(dataSet->Active());
}

void TestDataModuleDataSets::workFilter_data()
{
    QTest::addColumn<QDate>("today");
    // An invalid QVariant makes the row write no FiltM parameter at all.
    QTest::addColumn<QVariant>("months"); // invalid: no FiltM row
    QTest::addColumn<QString>("filter");

    const QDate may31(2026, 5, 31);
    // The filter keeps dates strictly after the day N months back; 31 May less 3 months finds no
    // 31 February, so the date clamps to 28 February, or to 29 February in a leap year.
    QTest::newRow("3 months on 31 May") << may31 << QVariant(3.0) << u"Date > \"2026-02-28\""_qs;
    QTest::newRow("3 months on 31 May of a leap year")
        << QDate(2024, 5, 31) << QVariant(3.0) << u"Date > \"2024-02-29\""_qs;
    QTest::newRow("1 month on 15 March") << QDate(2026, 3, 15) << QVariant(1.0) << u"Date > \"2026-02-15\""_qs;
    QTest::newRow("into the year before") << QDate(2026, 1, 10) << QVariant(2.0) << u"Date > \"2025-11-10\""_qs;
    // 2.9 months is cut to 2, so 31 May gives 31 March; 0.7 is cut to 0, which, like a negative
    // value or no setting, means no filter at all.
    QTest::newRow("fraction cut off") << may31 << QVariant(2.9) << u"Date > \"2026-03-31\""_qs;
    QTest::newRow("12 months") << may31 << QVariant(12.0) << u"Date > \"2025-05-31\""_qs;
    QTest::newRow("0: everything") << may31 << QVariant(0.0) << QString();
    QTest::newRow("below 1 after the cut") << may31 << QVariant(0.7) << QString();
    QTest::newRow("negative") << may31 << QVariant(-2.0) << QString();
    QTest::newRow("no setting") << may31 << QVariant() << QString();
}

void TestDataModuleDataSets::workFilter()
{
    QFETCH(QDate, today);
    QFETCH(QVariant, months);
    QFETCH(QString, filter);

    // The clock is fixed to the row's date; the expected filters depend only on that date.
    TClock::setFixed(QDateTime(today, QTime(23, 59)));
    if (months.isValid())
        fx->my().SetParamF(u"FiltM"_qs, months.toDouble());
    TDataSet& work = *fx->dm->mtWork;
    // A filter left from before must go when the setting says "all".
    work.setFilter(u"Date > \"1999-01-01\""_qs);
    work.setFiltered(true);

    // The return value says whether a filter was applied; the dataset's Filtered flag must agree
    // with it and the filter text must match exactly.
    const bool filtered = fx->dm->FilterWorkIfSet();
    QCOMPARE(filtered, !filter.isEmpty());
    QCOMPARE(work.Filtered(), filtered);
    QCOMPARE(work.Filter(), filter);
}

void TestDataModuleDataSets::workFilterShowsOnlyLaterEntries()
{
    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    // With FiltM 3 on 31 May the limit is 28 February; 27 and 28 February fail the strict "Date >"
    // test, leaving 1 March and 31 May.
    for (const QDate& d : {QDate(2026, 2, 27), QDate(2026, 2, 28), QDate(2026, 3, 1), QDate(2026, 5, 31)})
        fx->addWork(d, w, u"U"_qs);
    TClock::setFixed(QDateTime(QDate(2026, 5, 31), QTime(8, 0)));
    fx->my().SetParamF(u"FiltM"_qs, 3);
    TDataSet& work = *fx->dm->mtWork;
    // Closed first so the filter is set before Open, and the rows loaded on opening must already
    // pass through it.
    work.Close(); // as at start-up: the filter is set before the table opens
    QVERIFY(fx->dm->FilterWorkIfSet());
    work.Open();
    work.FetchAll();
    QCOMPARE(work.RecordCount(), 2);
    QList<QDate> dates;
    for (qsizetype row = 0; row < work.RecordCount(); ++row)
        dates << work.ValueAt(row, u"Date"_qs).toDate();
    // Sorted because the dataset's row order is not what this test is about.
    std::sort(dates.begin(), dates.end());
    QCOMPARE(dates, QList<QDate>({QDate(2026, 3, 1), QDate(2026, 5, 31)}));
}

void TestDataModuleDataSets::workLookupsShowNames()
{
    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    const qlonglong p = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong noSymbol = fx->addProduct(u"Bez symbolu"_qs, QVariant());
    const qlonglong op = fx->addOperation(p, u"Cięcie"_qs, QTime(0, 1), 1.0);
    const qlonglong op2 = fx->addOperation(noSymbol, u"Klejenie"_qs, QTime(0, 1), 1.0);
    const qlonglong e1 = fx->addWork(QDate(2026, 3, 2), w, u"P"_qs, op);
    const qlonglong e2 = fx->addWork(QDate(2026, 3, 3), w, u"P"_qs, op2);
    // The fixture wrote these rows straight to the database, so the datasets are refreshed before
    // their lookups are read.
    fx->refreshAll();

    TDataSet& work = *fx->dm->mtWork;
    QVERIFY(work.Locate(u"ID"_qs, e1));
    // The worker lookup shows the last name, then the first name.
    QCOMPARE(work.Value(u"Worker"_qs).toString(), u"Kowalski Jan"_qs);
    QCOMPARE(work.Value(u"Operation"_qs).toString(), u"ST: Cięcie"_qs);
    QVERIFY(work.Locate(u"ID"_qs, e2));
    // The product without a symbol shows "<symbol?>", coming from the IFNULL of the operation
    // query.
    QCOMPARE(work.Value(u"Operation"_qs).toString(), u"<symbol?>: Klejenie"_qs);

    // LookupList gives (key, text) pairs: one worker, and both operations.
    const auto workers = work.LookupList(u"Worker"_qs);
    QCOMPARE(workers.size(), 1);
    QCOMPARE(workers.at(0).first.toLongLong(), w);
    QCOMPARE(workers.at(0).second, u"Kowalski Jan"_qs);
    const auto operations = work.LookupList(u"Operation"_qs);
    QCOMPARE(operations.size(), 2);

    // A product's new symbol reaches the operation names the work table shows.
    TDataSet& product = *fx->dm->mtProduct;
    QVERIFY(product.Locate(u"ID"_qs, p));
    TScriptedDialogs dialogs;
    // The symbol is changed through the product dataset, not by SQL, so posting it must be enough
    // for mtWork to show the new operation text afterwards.
    product.Edit();
    product.SetValue(u"Symbol"_qs, u"STÓ"_qs);
    product.Post();
    QVERIFY(work.Locate(u"ID"_qs, e1));
    QCOMPARE(work.Value(u"Operation"_qs).toString(), u"STÓ: Cięcie"_qs);
}

void TestDataModuleDataSets::workSortsByLookupTextInSql()
{
    const qlonglong zak = fx->addWorker(u"Anna"_qs, u"Żak"_qs);
    const qlonglong adam = fx->addWorker(u"Zenon"_qs, u"Adamski"_qs);
    const qlonglong lis = fx->addWorker(u"Ewa"_qs, u"Lis"_qs);
    const qlonglong e1 = fx->addWork(QDate(2026, 3, 2), zak, u"U"_qs);
    const qlonglong e2 = fx->addWork(QDate(2026, 3, 2), adam, u"U"_qs);
    const qlonglong e3 = fx->addWork(QDate(2026, 3, 2), lis, u"U"_qs);
    fx->refreshAll();
    TDataSet& work = *fx->dm->mtWork;
    // Sorting on the Worker lookup orders rows by its text: Adamski, Lis, Żak, with Ż after L; all
    // three entries share one date, so nothing else decides the order.
    work.setSort({{u"Worker"_qs, false}});
    QList<qlonglong> order;
    for (qsizetype row = 0; row < work.RecordCount(); ++row)
        order << work.ValueAt(row, u"ID"_qs).toLongLong();
    // The sort is cleared before comparing, because a failing QCOMPARE returns at once and would
    // skip this line, leaving the shared dataset sorted.
    work.setSort({});
    QCOMPARE(order, QList<qlonglong>({e2, e3, e1}));
}

void TestDataModuleDataSets::abortIfNoRecordSelected()
{
    // TScriptedDialogs records the dialogs shown, so the error and its message can be read back
    // through last().
    TScriptedDialogs dialogs;
    TDataSet& worker = *fx->dm->mtWorker;
    // An empty dataset fails the check: TAbort is thrown after an Error dialog with the default
    // text.
    QVERIFY(worker.IsEmpty());
    QVERIFY_THROWS_EXCEPTION(TAbort, fx->dm->AbortIfNoRecordSelected(worker));
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, u"Nie wybrano rekordu"_qs);
    // A message passed in replaces the default text.
    QVERIFY_THROWS_EXCEPTION(TAbort, fx->dm->AbortIfNoRecordSelected(worker, u"Nie wybrano pracownika."_qs));
    QCOMPARE(dialogs.last().message, u"Nie wybrano pracownika."_qs);

    // A new row without its ID yet is no selected record either.
    worker.Append();
    // Cancel afterwards drops the appended row, so the table is empty again before the real worker
    // is added.
    QVERIFY_THROWS_EXCEPTION(TAbort, fx->dm->AbortIfNoRecordSelected(worker));
    worker.Cancel();

    fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    worker.Refresh();
    // Cleared so that the isEmpty check below proves the passing call showed no dialog.
    dialogs.clear();
    fx->dm->AbortIfNoRecordSelected(worker, u"Nie wybrano pracownika."_qs);
    QVERIFY(dialogs.isEmpty());

    // A closed dataset has nothing selected.
    TDataSet& product = *fx->dm->mtProduct;
    product.Close();
    // Reopened afterwards so the shared mtProduct is left open as the other steps and tests
    // expect.
    QVERIFY_THROWS_EXCEPTION(TAbort, fx->dm->AbortIfNoRecordSelected(product));
    product.Open();
}

QTEST_GUILESS_MAIN(TestDataModuleDataSets)
#include "TestDataModuleDataSets.moc"
