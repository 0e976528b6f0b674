/*
 * Runs the database's stored functions and procedures against a TestDatabase whose tables are
 * emptied before each test, and checks their results column by column. Helpers insert fixture rows
 * through named parameters. addReportFixture builds one shared week of work entries that the
 * report tests read through CallResult. mismatch and rowMismatch turn any difference into a
 * message for QVERIFY2, so a failing check names its row, column and both values. Further groups
 * cover product copying, the report catalogue, worker renumbering, RandomWork's generated entries
 * and loading the sample script twice.
 */
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "database/TDbError.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"
#include "database/rules/TWorkRules.h"

#include <QDate>
#include <QMap>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// One "Work" row for a fixture; an invalid QVariant stands for NULL.
struct TWorkFixture
{
    // Field order matches the brace initialisers used by addReportFixture and the other tests, so
    // reordering fields would shift values into other columns without any compile error.
    qlonglong id = 0;
    QDate date;
    QVariant worker;
    QVariant state;
    QVariant operation;
    QVariant time;
    QVariant rate;
    QVariant quantity;
    QVariant info;
    QVariant expTime;
    QVariant value;
};

// Groups the four integer type ids, so mismatch can accept a returned LongLong 30 where an Int 30
// is expected.
bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

/// Empty when the value read back matches; doubles within rounding noise, all
/// integer kinds alike, anything else by type and value.
QString mismatch(const QVariant& actual, const QVariant& expected)
{
    // An invalid expected QVariant means NULL: it passes only when the actual value is null, and
    // the reverse case reports the missing value.
    if (!expected.isValid())
        return actual.isNull() ? QString() : u"expected NULL, got %1"_qs.arg(actual.toString());
    if (actual.isNull())
        return u"expected %1, got NULL"_qs.arg(expected.toString());
    if (expected.typeId() == QMetaType::Double) {
        const double a = actual.toDouble();
        const double e = expected.toDouble();
        // The tolerance is relative, with a floor of 1. For an expected 155.17 it is about
        // 1.55e-7, while for 0.02 it stays 1e-9, so rounded amounts must match to the cent. A
        // value that is not a Double fails even when it is numerically equal.
        if (actual.typeId() == QMetaType::Double && std::abs(a - e) <= 1e-9 * std::max(1.0, std::abs(e)))
            return {};
    } else if (isInteger(expected)) {
        if (isInteger(actual) && actual.toLongLong() == expected.toLongLong())
            return {};
    } else if (actual.typeId() == expected.typeId() && actual == expected) {
        return {};
    }
    // Every failed branch falls through to this one message, which shows both values with their
    // type names so type mismatches are visible.
    return u"expected %1 (%2), got %3 (%4)"_qs.arg(expected.toString(), QString::fromLatin1(expected.typeName()),
        actual.toString(), QString::fromLatin1(actual.typeName()));
}

/// The named columns of one result row against the expected values.
QString rowMismatch(const TResultSet& set, qsizetype row, const QStringList& columns, const QVariantList& expected)
{
    // A missing row is reported instead of being read. The first mismatching column ends the
    // check, and columns and expected must have the same length and order.
    if (row >= set.rowCount())
        return u"row %1 missing (%2 rows)"_qs.arg(row).arg(set.rowCount());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString m = mismatch(set.value(row, columns.at(i)), expected.at(i));
        if (!m.isEmpty())
            return u"row %1, column %2: %3"_qs.arg(row).arg(columns.at(i), m);
    }
    return {};
}

QStringList columnNames(const TResultSet& set)
{
    QStringList names;
    for (const TDbColumn& c : set.columns)
        names << c.name;
    return names;
}

QList<double> doubleColumn(const TResultSet& set, const QString& column)
{
    QList<double> values;
    for (qsizetype r = 0; r < set.rowCount(); ++r)
        values << set.value(r, column).toDouble();
    return values;
}

int seconds(const QVariant& time)
{
    // Gives whole seconds since midnight, e.g. 00:01:30 gives 90; milliseconds are truncated by
    // the integer division.
    return time.toTime().msecsSinceStartOfDay() / 1000;
}

// The per-entry columns shared by Raport21, Raport22 and Raport24; the range reports put their own
// date columns in front of them.
const QStringList reportRows {
    u"Status"_qs, u"Czynnosc"_qs, u"Czas"_qs, u"Ilosc"_qs, u"Stawka"_qs, u"Kwota"_qs, u"Uwagi"_qs};

} // namespace

class TestStoredRoutines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cmodReadsDefault_data();
    void cmodReadsDefault();
    void cmodStoresMode();
    void weekdayNames_data();
    void weekdayNames();
    void workerFullName_data();
    void workerFullName();
    void operationNameAndProduct_data();
    void operationNameAndProduct();

    void productCard();
    void workerDayReport();
    void workerRangeReport_data();
    void workerRangeReport();
    void workerRangeReportColumns();
    void workerRangeWithTotals();
    void workersSummary();
    void productExecution();

    void copyProduct_data();
    void copyProduct();
    void copyMissingProduct();
    void reportCatalogue_data();
    void reportCatalogue();
    void reportCatalogueRefreshes();
    void renumberedWorkersKeepTheirWork();

    void randomWorkInsertsNothing_data();
    void randomWorkInsertsNothing();
    void randomWorkCount_data();
    void randomWorkCount();
    void randomWorkEntries();
    void randomWorkPaymentMode_data();
    void randomWorkPaymentMode();

    void demoDataTwice();

private:
    QVariant scalar(const QString& sql, const TSqlParams& params = {});
    qlonglong count(const QString& table);
    void addWorker(qlonglong id, const QString& first, const QString& last, bool active = true);
    void addProduct(qlonglong id, const QVariant& name, const QVariant& symbol, bool active = true);
    void addOperation(qlonglong id, const QVariant& product, int numer, const QString& name, QTime time, double rate);
    void addWork(const TWorkFixture& w);
    void addReportFixture();

    // Created once in initTestCase and shared by every test. init empties its tables first, so no
    // test sees rows left by another.
    std::unique_ptr<TestDatabase> db;
};

void TestStoredRoutines::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestStoredRoutines::init()
{
    // Runs before each test function and before each of its data rows, so data-driven tests
    // rebuild their fixtures every time.
    db->emptyTables();
}

QVariant TestStoredRoutines::scalar(const QString& sql, const TSqlParams& params)
{
    const TExecResult r = db->connection().execute(sql, params);
    // No result set, or one without rows, gives an invalid QVariant, which mismatch treats as
    // NULL.
    if (!r.hasResultSet() || r.first().isEmpty())
        return {};
    return r.first().value(0, 0);
}

qlonglong TestStoredRoutines::count(const QString& table)
{
    // The table name is concatenated into the SQL, not bound, so only literal table names are
    // passed here.
    return scalar(u"SELECT COUNT(*) FROM "_qs + table).toLongLong();
}

void TestStoredRoutines::addWorker(qlonglong id, const QString& first, const QString& last, bool active)
{
    db->connection().execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES (:id, :f, :l, :a)"_qs,
        {{u"id"_qs, id}, {u"f"_qs, first}, {u"l"_qs, last}, {u"a"_qs, active}});
}

void TestStoredRoutines::addProduct(qlonglong id, const QVariant& name, const QVariant& symbol, bool active)
{
    // Every product gets the same fixed date; copyProduct checks the copy's date against CURDATE
    // instead.
    db->connection().execute(u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (:id, :n, :s, :d, :a)"_qs,
        {{u"id"_qs, id}, {u"n"_qs, name}, {u"s"_qs, symbol}, {u"d"_qs, QDate(2020, 1, 15)}, {u"a"_qs, active}});
}

void TestStoredRoutines::addOperation(
    qlonglong id, const QVariant& product, int numer, const QString& name, QTime time, double rate)
{
    db->connection().execute(
        u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES (:id, :p, :nr, :n, :t, :r)"_qs,
        {{u"id"_qs, id}, {u"p"_qs, product}, {u"nr"_qs, numer}, {u"n"_qs, name}, {u"t"_qs, time}, {u"r"_qs, rate}});
}

void TestStoredRoutines::addWork(const TWorkFixture& w)
{
    // Each field is bound as given, so an invalid QVariant in the fixture is stored as NULL.
    db->connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, "
                             "Info, ExpTime, Value) VALUES (:id, :d, :w, :s, :o, :t, :r, :q, :i, :e, :v)"_qs,
        {{u"id"_qs, w.id}, {u"d"_qs, w.date}, {u"w"_qs, w.worker}, {u"s"_qs, w.state}, {u"o"_qs, w.operation},
            {u"t"_qs, w.time}, {u"r"_qs, w.rate}, {u"q"_qs, w.quantity}, {u"i"_qs, w.info}, {u"e"_qs, w.expTime},
            {u"v"_qs, w.value}});
}

// Three workers, two products (the second without a symbol), three operations
// and work entries around the week 2024-06-03 (Monday) .. 2024-06-09.
void TestStoredRoutines::addReportFixture()
{
    addWorker(1, u"Jan"_qs, u"Kowalski"_qs);
    addWorker(2, u"Anna"_qs, u"Nowak"_qs);
    addWorker(3, u"Ewa"_qs, u"Łęcka"_qs);
    addProduct(1, u"Krzesło"_qs, u"KRZ-01"_qs);
    addProduct(2, u"Stół"_qs, QVariant());
    // Operation 3 belongs to product 2, which has no symbol, so reports name it with the <symbol?>
    // label. Operation 4 gets no work, and it appears only where a report lists every operation of
    // product 1.
    addOperation(1, 1, 1, u"Cięcie"_qs, QTime(0, 1, 30), 0.50);
    addOperation(2, 1, 2, u"Szlifowanie"_qs, QTime(0, 0, 7), 0.20);
    addOperation(3, 2, 1, u"Klejenie"_qs, QTime(0, 2, 0), 0.40);
    addOperation(4, 1, 3, u"Pakowanie"_qs, QTime(0, 1, 0), 0.30);
    // For the P entries, the amount is the norm minutes times the rate, rounded to cents. Entry 1
    // is 45 min at 0.5 = 22.5, and entry 3 is 23:20 at 0.2 = 4.667, stored as 4.67.
    const QVariant p = u"P"_qs;
    addWork({1, QDate(2024, 6, 3), 1, p, 1, QTime(0, 50), 0.5, 30, u"pierwsza"_qs, QTime(0, 45), 22.5});
    addWork({2, QDate(2024, 6, 3), 2, p, 1, QTime(0, 10), 0.5, 5, {}, QTime(0, 7, 30), 3.75});
    addWork({3, QDate(2024, 6, 4), 1, p, 2, QTime(0, 20), 0.2, 200, {}, QTime(0, 23, 20), 4.67});
    addWork({4, QDate(2024, 6, 3), 1, p, 3, QTime(0, 30), 0.4, 10, u"żółta partia"_qs, QTime(0, 20), 8.0});
    // Entry 5 is a day wage (state D) with no operation, rate or quantity. Reports list it with a
    // NULL operation and count its amount but not its time.
    addWork({5, QDate(2024, 6, 3), 1, u"D"_qs, {}, QTime(8, 0), {}, {}, {}, {}, 120.0});
    // Entries 6 and 7 fall on the day after and the day before the week, which tests the inclusive
    // ends of date ranges.
    addWork({6, QDate(2024, 6, 10), 1, p, 1, QTime(1, 0), 0.5, 40, {}, QTime(1, 0), 30.0});
    addWork({7, QDate(2024, 6, 2), 1, p, 2, QTime(0, 5), 0.2, 50, {}, QTime(0, 5, 50), 1.17});
    // An entry of worker 99, deleted before the database refused that: the
    // reports show it under his number.
    WorkOwners::WithoutCheck(db->connection(), [&] {
        // Worker 99 has no Worker row, so the insert is wrapped in WorkOwners::WithoutCheck.
        addWork({8, QDate(2024, 6, 5), 99, p, 1, QTime(0, 15), 0.5, 10, {}, QTime(0, 15), 7.5});
    });
    // Entry 9 (state U) carries no values at all, so worker 3 shows up in the summary with zero
    // time and amount.
    addWork({9, QDate(2024, 6, 6), 3, u"U"_qs, {}, {}, {}, {}, {}, {}, {}});
    // A letter the program saves as typed: money, but no piece-work time.
    addWork({10, QDate(2024, 6, 4), 2, u"X"_qs, 1, QTime(1, 0), 0.5, 100, {}, QTime(1, 15), 50.0});
}

// ---------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------

void TestStoredRoutines::cmodReadsDefault_data()
{
    QTest::addColumn<QVariant>("argument");
    QTest::newRow("NULL") << QVariant();
    QTest::newRow("empty text") << QVariant(u""_qs);
}

void TestStoredRoutines::cmodReadsDefault()
{
    QFETCH(QVariant, argument);
    QCOMPARE(scalar(u"SELECT CMod(:m)"_qs, {{u"m"_qs, argument}}), QVariant(u"M"_qs));
    // Reading does not store anything.
    QCOMPARE(count(u"Param"_qs), qlonglong(0));
    // A second call with the same argument still gives M and proves the first call left Param
    // empty.
    QCOMPARE(scalar(u"SELECT CMod(:m)"_qs, {{u"m"_qs, argument}}), QVariant(u"M"_qs));
}

void TestStoredRoutines::cmodStoresMode()
{
    TMyHelper& my = db->my();
    // Setting a letter stores it in Param under Symbol CMod, with Str set and Flo left NULL. NULL
    // or '' afterwards reads it back instead of resetting it.
    QCOMPARE(my.Query(u"SELECT CMod(\"%s\")"_qs, u"O"_qs).toString(), u"O"_qs);
    QCOMPARE(my.Query(u"SELECT CMod(NULL)"_qs).toString(), u"O"_qs);
    QCOMPARE(my.Query(u"SELECT CMod('')"_qs).toString(), u"O"_qs);
    const TVarArr row = my.QueryFields(u"SELECT Str, Flo FROM Param WHERE Symbol = 'CMod'"_qs);
    QCOMPARE(row.at(0).toString(), u"O"_qs);
    QVERIFY(row.at(1).isNull());
    QCOMPARE(my.GetParamS(u"CMod"_qs), u"O"_qs);

    // The mode belongs to the database: another connection sees it.
    const std::unique_ptr<TMyConnection> other = db->connect();
    const TExecResult seen = other->execute(u"SELECT CMod(NULL)"_qs);
    // The fresh connection from db->connect has no session state from the first one, so it can
    // only read the stored row.
    QCOMPARE(seen.first().value(0, 0), QVariant(u"O"_qs));

    QCOMPARE(my.Query(u"SELECT CMod(\"%s\")"_qs, u"M"_qs).toString(), u"M"_qs);
    QCOMPARE(my.Query(u"SELECT CMod(NULL)"_qs).toString(), u"M"_qs);
    // Switching back to M rewrites the same Param row instead of adding one.
    QCOMPARE(count(u"Param"_qs), qlonglong(1));
}

void TestStoredRoutines::weekdayNames_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Monday") << QVariant(QDate(2024, 6, 3)) << QVariant(u"Pn"_qs);
    QTest::newRow("Tuesday") << QVariant(QDate(2024, 6, 4)) << QVariant(u"Wt"_qs);
    QTest::newRow("Wednesday") << QVariant(QDate(2024, 6, 5)) << QVariant(u"Śr"_qs);
    QTest::newRow("Thursday") << QVariant(QDate(2024, 6, 6)) << QVariant(u"Cz"_qs);
    QTest::newRow("Friday") << QVariant(QDate(2024, 6, 7)) << QVariant(u"Pi"_qs);
    QTest::newRow("Saturday") << QVariant(QDate(2024, 6, 8)) << QVariant(u"So"_qs);
    QTest::newRow("Sunday") << QVariant(QDate(2024, 6, 9)) << QVariant(u"Ni"_qs);
    // Two dates outside the fixture week, one of them a leap day, check the mapping beyond it;
    // NULL gives NULL.
    QTest::newRow("leap day") << QVariant(QDate(2024, 2, 29)) << QVariant(u"Cz"_qs);
    QTest::newRow("year 2000 end") << QVariant(QDate(2000, 12, 31)) << QVariant(u"Ni"_qs);
    QTest::newRow("NULL") << QVariant() << QVariant();
}

void TestStoredRoutines::weekdayNames()
{
    QFETCH(QVariant, date);
    QFETCH(QVariant, expected);
    const QVariant actual = scalar(u"SELECT WDayPL(:d)"_qs, {{u"d"_qs, date}});
    const QString m = mismatch(actual, expected);
    QVERIFY2(m.isEmpty(), qPrintable(m));
}

void TestStoredRoutines::workerFullName_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QVariant>("expected");
    // GetFullWrName puts the last name before the first name. Inactive worker 2 is still resolved,
    // and an unknown or NULL ID gives NULL.
    QTest::newRow("Jan Kowalski") << QVariant(1) << QVariant(u"Kowalski Jan"_qs);
    QTest::newRow("Polish letters") << QVariant(2) << QVariant(u"Żółć Łucja"_qs);
    QTest::newRow("missing worker") << QVariant(999) << QVariant();
    QTest::newRow("NULL") << QVariant() << QVariant();
}

void TestStoredRoutines::workerFullName()
{
    QFETCH(QVariant, id);
    QFETCH(QVariant, expected);
    // The workers are added again for each data row, because init empties the tables between rows.
    addWorker(1, u"Jan"_qs, u"Kowalski"_qs);
    addWorker(2, u"Łucja"_qs, u"Żółć"_qs, false);
    const QString m = mismatch(scalar(u"SELECT GetFullWrName(:id)"_qs, {{u"id"_qs, id}}), expected);
    QVERIFY2(m.isEmpty(), qPrintable(m));
}

void TestStoredRoutines::operationNameAndProduct_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("product");
    QTest::newRow("with symbol") << QVariant(1) << QVariant(u"KRZ-01: Cięcie"_qs) << QVariant(10);
    // GetFullOpName puts the product symbol and a colon before the name. A product without a
    // symbol, a Product_ID with no product row (77) and a NULL product all give <symbol?>.
    // GetOpProd returns the stored Product_ID even when no product row exists.
    QTest::newRow("product without symbol") << QVariant(2) << QVariant(u"<symbol?>: Szlifowanie"_qs) << QVariant(11);
    QTest::newRow("missing product") << QVariant(3) << QVariant(u"<symbol?>: Klejenie"_qs) << QVariant(77);
    QTest::newRow("no product") << QVariant(4) << QVariant(u"<symbol?>: Pakowanie"_qs) << QVariant();
    QTest::newRow("missing operation") << QVariant(999) << QVariant() << QVariant();
    QTest::newRow("NULL") << QVariant() << QVariant() << QVariant();
}

void TestStoredRoutines::operationNameAndProduct()
{
    QFETCH(QVariant, id);
    QFETCH(QVariant, name);
    QFETCH(QVariant, product);
    addProduct(10, u"Krzesło"_qs, u"KRZ-01"_qs);
    addProduct(11, u"Stół"_qs, QVariant());
    addOperation(1, 10, 1, u"Cięcie"_qs, QTime(0, 1), 0.5);
    addOperation(2, 11, 1, u"Szlifowanie"_qs, QTime(0, 1), 0.5);
    addOperation(3, 77, 1, u"Klejenie"_qs, QTime(0, 1), 0.5);
    addOperation(4, QVariant(), 1, u"Pakowanie"_qs, QTime(0, 1), 0.5);
    // Both functions run in one SELECT, with the same bound :id used twice.
    const TResultSet set
        = db->connection().execute(u"SELECT GetFullOpName(:id) n, GetOpProd(:id) p"_qs, {{u"id"_qs, id}}).first();
    const QString m = rowMismatch(set, 0, {u"n"_qs, u"p"_qs}, {name, product});
    QVERIFY2(m.isEmpty(), qPrintable(m));
}

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------

void TestStoredRoutines::productCard()
{
    addProduct(1, u"Taboret"_qs, u"TAB-03"_qs);
    addProduct(2, u"Inny"_qs, u"INN-01"_qs);
    addOperation(1, 1, 1, u"Cięcie"_qs, QTime(0, 1, 30), 0.50);
    addOperation(2, 1, 2, u"Fazowanie"_qs, QTime(0, 0, 7), 0.20);
    addOperation(3, 1, 3, u"Kontrola"_qs, QTime(0, 0, 0), 0.40);
    addOperation(4, 1, 4, u"Lakierowanie"_qs, QTime(0, 1, 10), 0.40);
    addOperation(5, 2, 1, u"Obca"_qs, QTime(0, 5), 1.00);

    // Raport23 lists only the given product's operations, ordered by Numer. Kwota is CzasS / 60 ×
    // Stawka, rounded to cents: 90 s at 0.50 gives 0.75, 7 s at 0.20 gives 0.0233 → 0.02, and 70 s
    // at 0.40 gives 0.4667 → 0.47. Operation 5 of product 2 is left out.
    const TResultSet set = db->my().CallResult(u"Raport23"_qs, {1});
    const QStringList columns {u"Numer"_qs, u"Operacja"_qs, u"Czas"_qs, u"CzasS"_qs, u"Stawka"_qs, u"Kwota"_qs};
    QCOMPARE(columnNames(set), columns);
    QCOMPARE(set.rowCount(), 4);
    // CzasS repeats Czas as whole seconds: 00:01:30 gives 90.
    const QList<QVariantList> expected {
        {1, u"Cięcie"_qs, QTime(0, 1, 30), 90, 0.50, 0.75}, {2, u"Fazowanie"_qs, QTime(0, 0, 7), 7, 0.20, 0.02},
        {3, u"Kontrola"_qs, QTime(0, 0, 0), 0, 0.40, 0.00},
        {4, u"Lakierowanie"_qs, QTime(0, 1, 10), 70, 0.40, 0.47}, // 0.4667 rounds up
    };
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, columns, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    // An unknown product still returns the full column list with no rows.
    const TResultSet none = db->my().CallResult(u"Raport23"_qs, {999});
    QCOMPARE(none.rowCount(), 0);
    QCOMPARE(columnNames(none), columns);
}

void TestStoredRoutines::workerDayReport()
{
    addReportFixture();
    // The date and worker pick entries 1, 4 and 5 of the fixture; worker 1's entry 3 on the next
    // day and other workers' entries are left out.
    const TResultSet set = db->my().CallResult(u"Raport21"_qs, {QDate(2024, 6, 3), 1});
    QCOMPARE(columnNames(set), reportRows);
    QCOMPARE(set.rowCount(), 3);
    const QList<QVariantList> expected {
        {u"P"_qs, u"KRZ-01: Cięcie"_qs, QTime(0, 50), 30, 0.5, 22.5, u"pierwsza"_qs},
        {u"P"_qs, u"<symbol?>: Klejenie"_qs, QTime(0, 30), 10, 0.4, 8.0, u"żółta partia"_qs},
        {u"D"_qs, QVariant(), QTime(8, 0), QVariant(), QVariant(), 120.0, QVariant()},
    };
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, reportRows, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    // Worker 2 on the same day has only entry 2. The other calls hit a day with no entries for
    // worker 1, and an unknown worker.
    QCOMPARE(
        doubleColumn(db->my().CallResult(u"Raport21"_qs, {QDate(2024, 6, 3), 2}), u"Kwota"_qs), QList<double> {3.75});
    QCOMPARE(db->my().CallResult(u"Raport21"_qs, {QDate(2024, 6, 5), 1}).rowCount(), 0);
    QCOMPARE(db->my().CallResult(u"Raport21"_qs, {QDate(2024, 6, 3), 999}).rowCount(), 0);
}

void TestStoredRoutines::workerRangeReport_data()
{
    // Every fixture entry has its own amount, so the amounts name the rows.
    QTest::addColumn<QDate>("d1");
    QTest::addColumn<QDate>("d2");
    QTest::addColumn<int>("worker");
    QTest::addColumn<QList<double>>("amounts");
    // The week takes entries 1, 4, 5 and 3 in date order. Widening by one day on each side adds
    // entry 7 first and entry 6 last, which proves both bounds are inclusive. Worker 2 also gets
    // entry 10 (state X), and a reversed range gives nothing rather than swapping the bounds.
    QTest::newRow("week") << QDate(2024, 6, 3) << QDate(2024, 6, 9) << 1 << QList<double> {22.5, 8.0, 120.0, 4.67};
    QTest::newRow("both ends included") << QDate(2024, 6, 2) << QDate(2024, 6, 10) << 1
                                        << QList<double> {1.17, 22.5, 8.0, 120.0, 4.67, 30.0};
    QTest::newRow("one day") << QDate(2024, 6, 4) << QDate(2024, 6, 4) << 1 << QList<double> {4.67};
    QTest::newRow("other worker") << QDate(2024, 6, 1) << QDate(2024, 6, 30) << 2 << QList<double> {3.75, 50.0};
    QTest::newRow("reversed range") << QDate(2024, 6, 9) << QDate(2024, 6, 3) << 1 << QList<double> {};
    QTest::newRow("missing worker") << QDate(2024, 6, 1) << QDate(2024, 6, 30) << 999 << QList<double> {};
}

void TestStoredRoutines::workerRangeReport()
{
    QFETCH(QDate, d1);
    QFETCH(QDate, d2);
    QFETCH(int, worker);
    QFETCH(QList<double>, amounts);
    addReportFixture();
    const TResultSet set = db->my().CallResult(u"Raport22"_qs, {d1, d2, worker});
    QCOMPARE(doubleColumn(set, u"Kwota"_qs), amounts);
    // Besides the exact order the amounts fix, each row's date must be no earlier than the one
    // before it.
    for (qsizetype r = 1; r < set.rowCount(); ++r)
        QVERIFY(set.value(r - 1, u"Data"_qs).toDate() <= set.value(r, u"Data"_qs).toDate());
}

void TestStoredRoutines::workerRangeReportColumns()
{
    addReportFixture();
    const TResultSet set = db->my().CallResult(u"Raport22"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 9), 1});
    // Raport22 puts Data and the weekday abbreviation, in the form WDayPL gives, before the shared
    // per-entry columns.
    const QStringList columns = QStringList {u"Data"_qs, u"DTyg"_qs} + reportRows;
    QCOMPARE(columnNames(set), columns);
    const QList<QVariantList> expected {
        {QDate(2024, 6, 3), u"Pn"_qs, u"P"_qs, u"KRZ-01: Cięcie"_qs, QTime(0, 50), 30, 0.5, 22.5, u"pierwsza"_qs},
        {QDate(2024, 6, 3), u"Pn"_qs, u"P"_qs, u"<symbol?>: Klejenie"_qs, QTime(0, 30), 10, 0.4, 8.0,
            u"żółta partia"_qs},
        {QDate(2024, 6, 3), u"Pn"_qs, u"D"_qs, QVariant(), QTime(8, 0), QVariant(), QVariant(), 120.0, QVariant()},
        {QDate(2024, 6, 4), u"Wt"_qs, u"P"_qs, u"KRZ-01: Szlifowanie"_qs, QTime(0, 20), 200, 0.2, 4.67, QVariant()},
    };
    QCOMPARE(set.rowCount(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, columns, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
}

void TestStoredRoutines::workerRangeWithTotals()
{
    addReportFixture();
    // The range runs through the following Monday, so entry 6 joins entries 1, 3, 4 and 5.
    const TResultSet set = db->my().CallResult(u"Raport24"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 10), 1});
    QCOMPARE(columnNames(set), QStringList({u"Ord"_qs, u"Data"_qs, u"DTyg"_qs}) + reportRows);

    // Each operation's day rows, then its total row (no date, weekday or state;
    // summed quantity and amount). The day wage has no operation and sorts first.
    const QStringList checked {
        u"Ord"_qs, u"Data"_qs, u"DTyg"_qs, u"Status"_qs, u"Czynnosc"_qs, u"Ilosc"_qs, u"Kwota"_qs};
    // Ord is 0 for a day row and 1 for a total. The day wage comes first, then <symbol?>:
    // Klejenie, then the KRZ-01 operations. Cięcie's total sums entries 1 and 6: quantity 30 + 40
    // = 70 and amount 22.5 + 30.0 = 52.5.
    const QList<QVariantList> expected {
        {0, QDate(2024, 6, 3), u"Pn"_qs, u"D"_qs, QVariant(), QVariant(), 120.0},
        {1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 120.0},
        {0, QDate(2024, 6, 3), u"Pn"_qs, u"P"_qs, u"<symbol?>: Klejenie"_qs, 10, 8.0},
        {1, QVariant(), QVariant(), QVariant(), u"<symbol?>: Klejenie"_qs, 10, 8.0},
        {0, QDate(2024, 6, 3), u"Pn"_qs, u"P"_qs, u"KRZ-01: Cięcie"_qs, 30, 22.5},
        {0, QDate(2024, 6, 10), u"Pn"_qs, u"P"_qs, u"KRZ-01: Cięcie"_qs, 40, 30.0},
        {1, QVariant(), QVariant(), QVariant(), u"KRZ-01: Cięcie"_qs, 70, 52.5},
        {0, QDate(2024, 6, 4), u"Wt"_qs, u"P"_qs, u"KRZ-01: Szlifowanie"_qs, 200, 4.67},
        {1, QVariant(), QVariant(), QVariant(), u"KRZ-01: Szlifowanie"_qs, 200, 4.67},
    };
    QCOMPARE(set.rowCount(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, checked, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
    // Day rows carry the entry itself; a total row the sum of its times (as
    // text, a TIME would stop at 838 hours) and neither a rate nor a note.
    const QStringList entry {u"Czas"_qs, u"Stawka"_qs, u"Uwagi"_qs};
    // The numbers index the expected list: 4 and 2 are day rows, and 3, 6 and 1 are totals. Row 6
    // sums 50 + 60 minutes to 01:50:00. The expected times are QStrings, so mismatch also requires
    // text in Czas on day rows.
    for (const auto& [row, values] : {std::pair {4, QVariantList {u"00:50:00"_qs, 0.5, u"pierwsza"_qs}},
             std::pair {2, QVariantList {u"00:30:00"_qs, 0.4, u"żółta partia"_qs}},
             std::pair {3, QVariantList {u"00:30:00"_qs, QVariant(), QVariant()}},
             std::pair {6, QVariantList {u"01:50:00"_qs, QVariant(), QVariant()}},
             std::pair {1, QVariantList {u"08:00:00"_qs, QVariant(), QVariant()}}}) {
        const QString m = rowMismatch(set, row, entry, values);
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
}

void TestStoredRoutines::workersSummary()
{
    addReportFixture();
    // For worker 1, piece-work time is 50 + 20 + 30 = 100 min (6000 s) against a norm of 45 +
    // 23:20 + 20 = 88:20 (5300 s). That gives 6000 / 5300 = 113.21 %. The amount adds the day
    // wage: 22.5 + 4.67 + 8.0 + 120.0 = 155.17.
    const TResultSet set = db->my().CallResult(u"Raport03"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 9)});
    const QStringList columns {
        u"Pracownik"_qs, u"Czas"_qs, u"ZNorm"_qs, u"Wydajnosc"_qs, u"kwota"_qs, u"CzasS"_qs, u"ZNormS"_qs};
    QCOMPARE(columnNames(set), columns);
    // Time and norm time from piece-work only; the amount from every entry;
    // productivity = time / norm time in percent.
    const QList<QVariantList> expected {
        {u"<ID 99>"_qs, u"00:15:00"_qs, u"00:15:00"_qs, 100.0, 7.5, 900, 900},
        {u"Kowalski Jan"_qs, u"01:40:00"_qs, u"01:28:20"_qs, 113.21, 155.17, 6000, 5300},
        {u"Łęcka Ewa"_qs, u"00:00:00"_qs, u"00:00:00"_qs, QVariant(), 0.0, 0, 0},
        {u"Nowak Anna"_qs, u"00:10:00"_qs, u"00:07:30"_qs, 133.33, 53.75, 600, 450},
    };
    // Rows follow the Pracownik text, so the <ID 99> label for a worker with no Worker row comes
    // first. Worker 3's only entry has no norm, so Wydajnosc is NULL.
    QCOMPARE(set.rowCount(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, columns, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
    // A range with no entries gives no rows, not a zero row for each worker.
    QCOMPARE(db->my().CallResult(u"Raport03"_qs, {QDate(2024, 7, 1), QDate(2024, 7, 31)}).rowCount(), 0);
}

void TestStoredRoutines::productExecution()
{
    addReportFixture();
    // For product 1 in the week, Cięcie gathers entries 1, 2 and 8 from three workers. That is
    // quantity 30 + 5 + 10 = 45, and 4500 s against a 4050 s norm, or 111.11 %. Entry 10 (state X)
    // is left out, and entry 7 lies outside the range.
    const TResultSet set = db->my().CallResult(u"Raport15"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 9), 1});
    const QStringList columns {u"Produkt"_qs, u"Numer"_qs, u"Czynność"_qs, u"Ilość"_qs, u"Czas"_qs, u"ZNorm"_qs,
        u"Wydajność"_qs, u"Kwota"_qs, u"CzasS"_qs, u"ZNormS"_qs};
    QCOMPARE(columnNames(set), columns);
    // Piece-work of any worker in the range; an operation nobody did still has its row.
    const QList<QVariantList> expected {
        {u"Krzesło"_qs, 1, u"Cięcie"_qs, 45, u"01:15:00"_qs, u"01:07:30"_qs, 111.11, 33.75, 4500, 4050},
        {u"Krzesło"_qs, 2, u"Szlifowanie"_qs, 200, u"00:20:00"_qs, u"00:23:20"_qs, 85.71, 4.67, 1200, 1400},
        {u"Krzesło"_qs, 3, u"Pakowanie"_qs, 0, u"00:00:00"_qs, u"00:00:00"_qs, QVariant(), 0.0, 0, 0},
    };
    // Pakowanie has no work, yet it appears with zero quantity, zero times and a NULL Wydajność.
    QCOMPARE(set.rowCount(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QString m = rowMismatch(set, r, columns, expected.at(r));
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }

    // Product 2 has one operation, Klejenie, with only entry 4; an unknown product gives no rows.
    const TResultSet other = db->my().CallResult(u"Raport15"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 9), 2});
    QCOMPARE(other.rowCount(), 1);
    const QString m = rowMismatch(
        other, 0, {u"Produkt"_qs, u"Czynność"_qs, u"Ilość"_qs, u"Kwota"_qs}, {u"Stół"_qs, u"Klejenie"_qs, 10, 8.0});
    QVERIFY2(m.isEmpty(), qPrintable(m));
    QCOMPARE(db->my().CallResult(u"Raport15"_qs, {QDate(2024, 6, 3), QDate(2024, 6, 9), 999}).rowCount(), 0);
}

// ---------------------------------------------------------------------------
// Procedures the program calls
// ---------------------------------------------------------------------------

void TestStoredRoutines::copyProduct_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<bool>("active");
    QTest::newRow("plain") << u"Krzesło kuchenne"_qs << u"Krzesło kuchenne (kopia)"_qs << true;
    QTest::newRow("inactive") << u"Ława"_qs << u"Ława (kopia)"_qs << false;
    // 124 + 4 = 128 characters. The copy keeps the first 120 and adds the 8-character suffix, so
    // it is 128 characters long as well.
    const QString longName = QString(124, u'ś') + u"abcd"_qs;
    QTest::newRow("longest name") << longName << longName.left(120) + u" (kopia)"_qs << true;
}

void TestStoredRoutines::copyProduct()
{
    QFETCH(QString, name);
    QFETCH(QString, copyName);
    QFETCH(bool, active);
    // The operations are inserted with Numer 2 before Numer 1, so a copy that kept insertion order
    // would show up in the Numer-ordered comparison below.
    addProduct(1, name, u"KRZ-01"_qs, active);
    addProduct(2, u"Inny"_qs, u"INN-02"_qs);
    addOperation(1, 1, 2, u"Szlifowanie"_qs, QTime(0, 3), 0.35);
    addOperation(2, 1, 1, u"Cięcie"_qs, QTime(0, 0, 45), 0.45);
    addOperation(3, 2, 1, u"Obca"_qs, QTime(0, 1), 1.0);
    addProduct(3, u"Pusty"_qs, u"PUS-03"_qs);

    // The result set has a single ID column, and the new product takes ID 4, the next after the
    // three products inserted here.
    const TResultSet result = db->my().CallResult(u"CopyProduct"_qs, {1});
    QCOMPARE(result.rowCount(), 1);
    QCOMPARE(result.columns.constFirst().name, u"ID"_qs);
    const qlonglong newId = result.value(0, 0).toLongLong();
    QCOMPARE(newId, 4);

    // Date = CURDATE() is 1 when the copy is dated today; the source's fixed date is not carried
    // over.
    const TResultSet product = db->connection()
                                   .execute(u"SELECT Name, Symbol, Date, Active, Date = CURDATE() today "
                                            "FROM Product WHERE ID = :id"_qs,
                                       {{u"id"_qs, newId}})
                                   .first();
    const QString m = rowMismatch(
        product, 0, {u"Name"_qs, u"Symbol"_qs, u"Active"_qs, u"today"_qs}, {copyName, u"KRZ-01"_qs, active, 1});
    QVERIFY2(m.isEmpty(), qPrintable(m));

    // Each operation becomes Numer|Name|Time|Rate, in Numer order, so one string comparison checks
    // a whole operation list. The original list must be unchanged, and the count of 5 is 3
    // originals plus 2 copies.
    const QString ops = u"SELECT GROUP_CONCAT(CONCAT_WS('|', Numer, Name, Time, Rate) ORDER BY Numer SEPARATOR ';') "
                        "FROM Operation WHERE Product_ID = :p"_qs;
    const QString expectedOps = u"1|Cięcie|00:00:45|0.45;2|Szlifowanie|00:03:00|0.35"_qs;
    QCOMPARE(scalar(ops, {{u"p"_qs, newId}}).toString(), expectedOps);
    QCOMPARE(scalar(ops, {{u"p"_qs, 1}}).toString(), expectedOps);
    QCOMPARE(count(u"Operation"_qs), 5);

    // A product without operations is copied alone.
    const QVariant emptyCopy = db->my().Call(u"CopyProduct"_qs, {3});
    QCOMPARE(emptyCopy.toLongLong(), 5);
    QCOMPARE(scalar(u"SELECT Name FROM Product WHERE ID = 5"_qs).toString(), u"Pusty (kopia)"_qs);
    QCOMPARE(count(u"Operation"_qs), 5);
}

void TestStoredRoutines::copyMissingProduct()
{
    addProduct(1, u"Krzesło"_qs, u"KRZ-01"_qs);
    addOperation(1, 1, 1, u"Cięcie"_qs, QTime(0, 1), 0.5);
    // An unknown ID still returns one row with a NULL ID, and neither table grows. A NULL argument
    // through Call behaves the same way.
    const TResultSet result = db->my().CallResult(u"CopyProduct"_qs, {999});
    QCOMPARE(result.rowCount(), 1);
    QCOMPARE(result.columns.constFirst().name, u"ID"_qs);
    QVERIFY(result.value(0, 0).isNull());
    QCOMPARE(count(u"Product"_qs), 1);
    QCOMPARE(count(u"Operation"_qs), 1);
    QVERIFY(db->my().Call(u"CopyProduct"_qs, {QVariant()}).isNull());
    QCOMPARE(count(u"Product"_qs), 1);
}

void TestStoredRoutines::reportCatalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("comment");
    // params lists each parameter as name and type, joined by commas; comment holds the
    // procedure's COMMENT text as written.
    QTest::newRow("Raport21") << u"Raport21"_qs << u"d date,wr int"_qs << u"dzienny raport pracownika"_qs;
    QTest::newRow("Raport22") << u"Raport22"_qs << u"d1 date,d2 date,wr int"_qs
                              << u"miesięczny raport pracownika (zakres dat)"_qs;
    QTest::newRow("Raport23") << u"Raport23"_qs << u"pr int"_qs << u"karta pracy produktu"_qs;
    QTest::newRow("Raport24") << u"Raport24"_qs << u"d1 date,d2 date,wr int"_qs
                              << u"praca pracownika dla zakresu dat"_qs;
    QTest::newRow("Raport03") << u"Raport03"_qs << u"d1 date,d2 date"_qs
                              << u"dzienny (wielodniowy) raport zbiorczy pracowników"_qs;
    QTest::newRow("Raport15") << u"Raport15"_qs << u"d1 date,d2 date,pr int"_qs
                              << u"wykonanie produktu w zakresie dat"_qs;
    QTest::newRow("bool parameter") << u"RaportProdukcja"_qs << u"d1 date,d2 date,akt bool"_qs
                                    << u"produkcja według produktów i miesięcy"_qs;
}

void TestStoredRoutines::reportCatalogue()
{
    QFETCH(QString, name);
    QFETCH(QString, params);
    QFETCH(QString, comment);
    // The set-up script filled the catalogue already; a refresh gives the same.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 reads what the set-up script stored. The CacheListReports call that ends it makes
        // pass 1 check the refreshed catalogue against the same values.
        const TResultSet set
            = db->connection()
                  .execute(u"SELECT params, comment, body FROM ReportsList WHERE name = :n"_qs, {{u"n"_qs, name}})
                  .first();
        QCOMPARE(set.rowCount(), 1);
        QCOMPARE(set.value(0, 0).toString(), params);
        QCOMPARE(set.value(0, 1).toString(), comment);
        QVERIFY(set.value(0, 2).toString().contains(u"SELECT"_qs, Qt::CaseInsensitive));
        db->my().Call(u"CacheListReports"_qs);
    }
}

void TestStoredRoutines::reportCatalogueRefreshes()
{
    TMyConnection& c = db->connection();
    c.execute(u"DELETE FROM ReportsList"_qs);
    c.execute(u"INSERT INTO ReportsList (name) VALUES ('RaportUsuniety')"_qs);
    // This procedure is created after the catalogue was emptied and seeded with a stale name, and
    // one refresh must list it while dropping the stale row.
    c.execute(u"CREATE PROCEDURE RaportTestowy(x VARCHAR(10), n BIGINT, f DOUBLE, d DATETIME) "
              "COMMENT 'próbny' SELECT x, n, f, d"_qs);
    db->my().Call(u"CacheListReports"_qs);
    // The names are read before the drop, so they show the catalogue while RaportTestowy still
    // existed.
    const TVarArr names = db->my().QueryList(u"SELECT name FROM ReportsList ORDER BY name"_qs);
    c.execute(u"DROP PROCEDURE RaportTestowy"_qs);
    db->my().Call(u"CacheListReports"_qs);

    QStringList listed;
    for (const QVariant& n : names)
        listed << n.toString();
    // Only the procedures named Raport*: no functions, no helper procedures, no stale rows.
    QCOMPARE(listed,
        (QStringList {u"Raport03"_qs, u"Raport15"_qs, u"Raport21"_qs, u"Raport22"_qs, u"Raport23"_qs, u"Raport24"_qs,
            u"RaportDniPracownika"_qs, u"RaportPlacMiesieczne"_qs, u"RaportProdukcja"_qs, u"RaportTestowy"_qs,
            u"RaportWydajnosc"_qs}));
    // After the drop and a second refresh, the test procedure is gone and ten names remain.
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM ReportsList WHERE name = 'RaportTestowy'"_qs).toLongLong(), 0);
    QCOMPARE(db->my().Query(u"SELECT COUNT(*) FROM ReportsList"_qs).toLongLong(), 10);
}

void TestStoredRoutines::renumberedWorkersKeepTheirWork()
{
    addWorker(3, u"Jan"_qs, u"Kowalski"_qs);
    addWorker(7, u"Anna"_qs, u"Nowak"_qs);
    addWorker(8, u"Ewa"_qs, u"Łęcka"_qs);
    const QDate d(2024, 6, 3);
    // Each pair is Work ID and worker ID: worker 3 owns entries 1 and 4, worker 7 entry 2, and
    // worker 8 entries 3, 5 and 6.
    const QList<std::pair<qlonglong, qlonglong>> entries {{1, 3}, {2, 7}, {3, 8}, {4, 3}, {5, 8}, {6, 8}};
    for (const auto& [id, worker] : entries)
        addWork({id, d, worker, u"D"_qs, {}, {}, {}, {}, {}, {}, 100.0});
    // And one of worker 5, deleted before the database refused that.
    WorkOwners::WithoutCheck(db->connection(), [&] { addWork({7, d, 5, u"D"_qs, {}, {}, {}, {}, {}, {}, 100.0}); });

    TMyHelper& my = db->my();
    // An update that keeps the ID moves nothing.
    my.Query(u"UPDATE Worker SET LastName = 'Kowalska' WHERE ID = 3"_qs);
    // 8 -> 3 runs after 3 -> 1: the entries of the old 3 must not join those of 8.
    const QList<std::pair<int, int>> renumber {{1, 3}, {2, 7}, {3, 8}};
    // Each UPDATE is expected to report 1. Moving 3 to 1 frees ID 3 before 8 is moved onto it.
    for (const auto& [to, from] : renumber)
        QCOMPARE(my.Query(u"UPDATE Worker SET ID = %d WHERE ID = %d"_qs, to, from).toLongLong(), 1);

    // Each entry must follow its worker to the new number. Entry 7 keeps 5, because no Worker row
    // with ID 5 was changed.
    const QMap<qlonglong, qlonglong> expected {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 3}, {6, 3}, {7, 5}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(my.Query(u"SELECT Worker_ID FROM Work WHERE ID = %d"_qs, it.key()).toLongLong(), it.value());
    // ID 3 now belongs to the former worker 8.
    QCOMPARE(my.Query(u"SELECT GetFullWrName(3)"_qs).toString(), u"Łęcka Ewa"_qs);
}

// ---------------------------------------------------------------------------
// RandomWork
// ---------------------------------------------------------------------------

void TestStoredRoutines::randomWorkInsertsNothing_data()
{
    QTest::addColumn<QVariant>("n");
    QTest::addColumn<bool>("worker");
    QTest::addColumn<bool>("workerActive");
    QTest::addColumn<bool>("operation");
    QTest::addColumn<bool>("productActive");
    QTest::addColumn<QTime>("norm");
    QTest::addColumn<QString>("error"); // empty: nothing asked for, nothing done
    const QTime t(0, 1, 30);
    const QString noWorker = u"Nie można wstawić losowych wpisów: brak aktywnego pracownika."_qs;
    const QString noOperation
        = u"Nie można wstawić losowych wpisów: brak aktywnego produktu z czynnościami o czasie normy."_qs;
    // A count of zero, a negative count or NULL returns quietly. The other rows ask for 10 entries
    // with one precondition missing each, and expect the matching error text while still inserting
    // nothing.
    QTest::newRow("zero") << QVariant(0) << true << true << true << true << t << QString();
    QTest::newRow("negative") << QVariant(-5) << true << true << true << true << t << QString();
    QTest::newRow("NULL") << QVariant() << true << true << true << true << t << QString();
    QTest::newRow("no workers") << QVariant(10) << false << true << true << true << t << noWorker;
    QTest::newRow("no operations") << QVariant(10) << true << true << false << true << t << noOperation;
    QTest::newRow("inactive worker") << QVariant(10) << true << false << true << true << t << noWorker;
    QTest::newRow("inactive product") << QVariant(10) << true << true << true << false << t << noOperation;
    QTest::newRow("zero norm time") << QVariant(10) << true << true << true << true << QTime(0, 0) << noOperation;
}

void TestStoredRoutines::randomWorkInsertsNothing()
{
    QFETCH(QVariant, n);
    QFETCH(bool, worker);
    QFETCH(bool, workerActive);
    QFETCH(bool, operation);
    QFETCH(bool, productActive);
    QFETCH(QTime, norm);
    QFETCH(QString, error);
    if (worker)
        addWorker(1, u"Jan"_qs, u"Kowalski"_qs, workerActive);
    addProduct(1, u"Krzesło"_qs, u"KRZ-01"_qs, productActive);
    if (operation)
        addOperation(1, 1, 1, u"Cięcie"_qs, norm, 0.5);
    QString raised;
    // Only TDbError is caught and its message compared, so the error texts in the data rows must
    // match the routine's own word for word.
    try {
        db->my().Call(u"RandomWork"_qs, {n});
    } catch (const TDbError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    QCOMPARE(count(u"Work"_qs), 0);
}

void TestStoredRoutines::randomWorkCount_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("one") << 1;
    QTest::newRow("seven") << 7;
    // 50000 rows is enough for the test to require that every eligible worker and operation is
    // drawn.
    QTest::newRow("fifty thousand") << 50000;
}

void TestStoredRoutines::randomWorkCount()
{
    QFETCH(int, n);
    addWorker(1, u"Jan"_qs, u"Kowalski"_qs);
    addWorker(2, u"Anna"_qs, u"Nowak"_qs);
    addWorker(3, u"Ewa"_qs, u"Łęcka"_qs, false);
    addWorker(4, u"Piotr"_qs, u"Zając"_qs);
    addProduct(1, u"Krzesło"_qs, u"KRZ-01"_qs);
    addProduct(2, u"Stary"_qs, u"STA-02"_qs, false);
    addOperation(1, 1, 1, u"Cięcie"_qs, QTime(0, 1, 30), 0.5);
    addOperation(2, 1, 2, u"Szlifowanie"_qs, QTime(0, 0, 7), 0.2);
    addOperation(3, 1, 3, u"Kontrola"_qs, QTime(0, 0, 0), 0.4);
    addOperation(4, 2, 1, u"Dawna"_qs, QTime(0, 2), 0.6);
    addOperation(5, 1, 4, u"Klejenie"_qs, QTime(0, 4), 0.55);

    // Eligible are workers 1, 2 and 4 (3 is inactive) and operations 1, 2 and 5. Operation 3 has a
    // zero norm and 4 belongs to inactive product 2.
    db->my().Call(u"RandomWork"_qs, {n});
    QCOMPARE(count(u"Work"_qs), n);
    // Only active workers and operations of active products with a norm time.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Work WHERE Worker_ID NOT IN (1, 2, 4)"_qs).toLongLong(), 0);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Work WHERE Operation_ID NOT IN (1, 2, 5)"_qs).toLongLong(), 0);
    if (n == 50000) {
        // With this many rows every candidate is drawn.
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT Worker_ID) FROM Work"_qs).toLongLong(), 3);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT Operation_ID) FROM Work"_qs).toLongLong(), 3);
        // More than 50 distinct dates shows the dates are spread out rather than shared by the
        // whole batch.
        QVERIFY(scalar(u"SELECT COUNT(DISTINCT Date) FROM Work"_qs).toLongLong() > 50);
    }
    // A second call adds to what is there.
    db->my().Call(u"RandomWork"_qs, {3});
    // A second call appends 3 rows instead of replacing the earlier ones.
    QCOMPARE(count(u"Work"_qs), n + 3);
}

void TestStoredRoutines::randomWorkEntries()
{
    addWorker(5, u"Jan"_qs, u"Kowalski"_qs);
    addProduct(1, u"Krzesło"_qs, u"KRZ-01"_qs);
    addOperation(9, 1, 1, u"Cięcie"_qs, QTime(0, 1, 30), 0.50);
    // Mode O is stored first, so every generated row must carry CMod O.
    QCOMPARE(db->my().Query(u"SELECT CMod('O')"_qs).toString(), u"O"_qs);
    const QDate today = scalar(u"SELECT CURDATE()"_qs).toDate();

    db->my().Call(u"RandomWork"_qs, {200});
    const TResultSet set = db->connection()
                               .execute(u"SELECT Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, Info, "
                                        "DefTime, ExpTime, Productivity, Value, CMod FROM Work"_qs)
                               .first();
    QCOMPARE(set.rowCount(), 200);
    // The norm of operation 9 in seconds: 00:01:30 = 90.
    const int norm = 90;
    for (qsizetype r = 0; r < set.rowCount(); ++r) {
        const QString fixed = rowMismatch(set, r,
            {u"Worker_ID"_qs, u"State"_qs, u"Operation_ID"_qs, u"Rate"_qs, u"Info"_qs, u"DefTime"_qs, u"CMod"_qs},
            {5, u"P"_qs, 9, 0.5, QVariant(), QTime(0, 1, 30), u"O"_qs});
        QVERIFY2(fixed.isEmpty(), qPrintable(fixed));

        const QDate date = set.value(r, u"Date"_qs).toDate();
        // Dates lie in the 92 days before today, today excluded, and fall on weekdays only.
        QVERIFY2(date.isValid() && date < today && date >= today.addDays(-92), qPrintable(date.toString()));
        QVERIFY2(date.dayOfWeek() <= 5, qPrintable(date.toString()));

        // A quarter of an hour to three hours by norm.
        const qlonglong qty = set.value(r, u"Quantity"_qs).toLongLong();
        QVERIFY2(qty >= 10 && qty <= 120, qPrintable(QString::number(qty)));
        const int expected = int(qty) * norm;
        QCOMPARE(seconds(set.value(r, u"ExpTime"_qs)), expected);
        const int actual = seconds(set.value(r, u"Time"_qs));
        // Quantity 10 gives ExpTime 900 s, so the worked time must lie within 630..1170 s, the
        // floor and ceiling of ±30 %.
        QVERIFY2(actual >= std::floor(0.7 * expected) && actual <= std::ceil(1.3 * expected),
            qPrintable(u"%1 of %2"_qs.arg(actual).arg(expected)));

        const qlonglong productivity = set.value(r, u"Productivity"_qs).toLongLong();
        QVERIFY(productivity >= 70 && productivity <= 130);
        // Productivity is checked against TWorkRules::Compute in mode O, so the stored routine and
        // the C++ rules must agree row by row.
        QCOMPARE(productivity, TWorkRules::Compute(u"O"_qs, norm, 0.5, qty, actual).Productivity.toLongLong());
        // In mode O the price per piece is 90 s × 0.50 / 60 = 0.75, already whole cents, so Value
        // = 0.75 × quantity.
        const QString value = mismatch(set.value(r, u"Value"_qs), 0.75 * double(qty));
        QVERIFY2(value.isEmpty(), qPrintable(value));
    }
}

void TestStoredRoutines::randomWorkPaymentMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("perPiece");
    // 7 s at 0.20 per minute: 0.02333…
    QTest::newRow("O") << u"O"_qs << u"O"_qs << 0.02;
    // O rounds the price per piece to cents before multiplying, while M keeps it exact. 50 pieces
    // therefore give 1.00 under O and about 1.1667 under M.
    QTest::newRow("M") << u"M"_qs << u"M"_qs << 7 * 0.2 / 60;
    QTest::newRow("never set") << QString() << u"M"_qs << 7 * 0.2 / 60;
    // A lower-case letter is stored as O and priced as O.
    QTest::newRow("lower-case letter") << u"o"_qs << u"O"_qs << 0.02;
}

void TestStoredRoutines::randomWorkPaymentMode()
{
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    QFETCH(double, perPiece);
    addWorker(1, u"Jan"_qs, u"Kowalski"_qs);
    addProduct(1, u"Taboret"_qs, u"TAB-03"_qs);
    addOperation(1, 1, 1, u"Wkręcanie nóg"_qs, QTime(0, 0, 7), 0.20);
    // An empty mode skips CMod and leaves Param empty, so RandomWork must fall back to M.
    if (!mode.isEmpty())
        scalar(u"SELECT CMod(:m)"_qs, {{u"m"_qs, mode}});

    db->my().Call(u"RandomWork"_qs, {50});
    const TResultSet set = db->connection().execute(u"SELECT Quantity, Value, CMod FROM Work"_qs).first();
    QCOMPARE(set.rowCount(), 50);
    for (qsizetype r = 0; r < set.rowCount(); ++r) {
        const double qty = set.value(r, 0).toDouble();
        const QString m = rowMismatch(set, r, {u"Value"_qs, u"CMod"_qs}, {perPiece * qty, stored});
        QVERIFY2(m.isEmpty(), qPrintable(m));
    }
}

// ---------------------------------------------------------------------------
// Sample data
// ---------------------------------------------------------------------------

void TestStoredRoutines::demoDataTwice()
{
    // The script is loaded into empty tables and then a second time. The counts double, so it adds
    // rows alongside the existing ones rather than clashing with them.
    const QString path = QStringLiteral(BRENVIK_SOURCE_DIR "/data/demo.sql");
    // Counts products whose Numer values are not exactly 1..n. A minimum other than 1, a maximum
    // unequal to the count, or a duplicate each flags the product; numbers 1, 2, 4 fail on the
    // maximum.
    const QString numbering = u"SELECT COUNT(*) FROM (SELECT Product_ID FROM Operation GROUP BY Product_ID "
                              "HAVING MIN(Numer) <> 1 OR MAX(Numer) <> COUNT(*) "
                              "OR COUNT(DISTINCT Numer) <> COUNT(*)) t"_qs;
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(db->my().RestoreFromFile(path));
        QCOMPARE(count(u"Worker"_qs), 12 * run);
        QCOMPARE(count(u"Product"_qs), 5 * run);
        QCOMPARE(count(u"Operation"_qs), 30 * run);
        // Every product has its own operations numbered 1..n.
        QCOMPARE(scalar(numbering).toLongLong(), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Product p WHERE NOT EXISTS "
                        "(SELECT 1 FROM Operation o WHERE o.Product_ID = p.ID)"_qs)
                     .toLongLong(),
            0);
    }
    // After two runs, 16 operations belong to products with symbol STO-02, counting both loads.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Operation o JOIN Product p ON o.Product_ID = p.ID "
                    "WHERE p.Symbol = 'STO-02'"_qs)
                 .toLongLong(),
        16);

    // Polish letters arrive as characters, stored in the table's code page.
    const TResultSet worker = db->connection()
                                  .execute(u"SELECT FirstName, LastName, CHAR_LENGTH(FirstName) len, "
                                           "HEX(FirstName) hex FROM Worker ORDER BY ID LIMIT 1"_qs)
                                  .first();
    // CHAR_LENGTH 6 with 12 hex digits means one stored byte per character; the bytes are compared
    // exactly as listed.
    const QString m = rowMismatch(worker, 0, {u"FirstName"_qs, u"LastName"_qs, u"len"_qs, u"hex"_qs},
        {u"Łukasz"_qs, u"Wiśniewski"_qs, 6, u"A3756B61737A"_qs});
    QVERIFY2(m.isEmpty(), qPrintable(m));
    // The name is loaded once per run, so two products carry it.
    QCOMPARE(
        scalar(u"SELECT COUNT(*) FROM Product WHERE Name = :n"_qs, {{u"n"_qs, u"Taboret łazienkowy"_qs}}).toLongLong(),
        2);
    // MIN(ID) picks the operation from the first load; GetFullOpName must still resolve its
    // product's symbol.
    const qlonglong opId
        = scalar(u"SELECT MIN(ID) FROM Operation WHERE Name = :n"_qs, {{u"n"_qs, u"Przycięcie nóg na wymiar"_qs}})
              .toLongLong();
    QCOMPARE(
        scalar(u"SELECT GetFullOpName(:id)"_qs, {{u"id"_qs, opId}}).toString(), u"KRZ-01: Przycięcie nóg na wymiar"_qs);
}

QTEST_GUILESS_MAIN(TestStoredRoutines)
#include "TestStoredRoutines.moc"
