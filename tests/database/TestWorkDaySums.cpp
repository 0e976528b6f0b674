// The sums of Work per day that Work's triggers keep, and the work register's
// footer answered from them: after every kind of change they give what SUM over
// the entries gives, the footer falls back to the entries whenever the day sums
// could not answer exactly, and an older database or one whose Work was
// emptied behind the triggers' back gets exact sums at the next start.
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "database/TDatabaseSetup.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QList<QPair<QString, TAggregate>> kFooter {{u"ID"_s, TAggregate::Count}, {u"Time"_s, TAggregate::Sum},
    {u"Value"_s, TAggregate::Sum}, {u"Quantity"_s, TAggregate::Sum}};

// Values in up to six decimals, NULLs in every summed column, an entry without
// a date, negative and large values, days at the month's edges.
const QString kEntries = u"INSERT INTO Work (ID, Date, Worker_ID, Time, Quantity, Value) VALUES "
                         "(1, '2026-03-01', 1, '01:00:00', 5, 10.25), (2, '2026-03-01', 2, '00:30:15', NULL, 0.1), "
                         "(3, '2026-03-02', 1, NULL, 7, NULL), (4, '2026-03-31', 2, '08:00:00', 1, 1234567.891234), "
                         "(5, '2026-04-01', 1, '00:00:01', 2, -3.5), (6, NULL, 1, '02:00:00', 3, 4.75), "
                         "(7, '2026-02-28', 2, '00:10:00', 10, 0.000001), (8, '2026-03-15', 1, '23:59:59', 1, 0.3)"_s;

/// The entries above, with their workers and those the changes below name.
void addEntries(TestDatabase& db)
{
    WorkOwners::Add(db.connection(), {1, 2, 3, 5});
    db.connection().execute(kEntries);
}

/// The sums as Work's triggers keep them, day by day (days left at no entry left out).
QList<QList<QVariant>> daySums(TestDatabase& db)
{
    return db.connection()
        .execute(u"SELECT Day, NoDate, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum FROM WorkDaySum "
                 "WHERE cnt <> 0 ORDER BY Day, NoDate"_s)
        .first()
        .rows;
}

QString shown(const QList<QVariant>& values)
{
    QStringList texts;
    for (const QVariant& v : values)
        texts << (v.isNull() ? u"NULL"_s : u"%1 (%2)"_s.arg(v.toString(), QString::fromLatin1(v.typeName())));
    return texts.join(u", "_s);
}

/// Same values of the same types; sums of Value within what six kept decimals allow.
bool sameAggregates(const QList<QVariant>& a, const QList<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].isNull() != b[i].isNull())
            return false;
        if (a[i].isNull())
            continue;
        if (a[i].typeId() != b[i].typeId())
            return false;
        if (a[i].typeId() == QMetaType::Double) {
            if (std::abs(a[i].toDouble() - b[i].toDouble()) > 1e-5)
                return false;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestWorkDaySums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void daySumsAndFooterFollowEveryChange_data();
    void daySumsAndFooterFollowEveryChange();
    void footerReadsTheDaySumsOnlyWhenLimitedByDate_data();
    void footerReadsTheDaySumsOnlyWhenLimitedByDate();
    void emptyRegisterCountsZeroWithoutSums();
    void olderDatabaseGetsExactSumsAtStart();
    void workEmptiedBehindTheTriggersIsRecountedAtStart();

private:
    /// The footer through the day sums (when they can answer) and through the entries.
    QList<QVariant> footer() { return fx->dm->mtWork->Aggregates(kFooter); }
    QList<QVariant> footerFromEntries();
    /// Every filter the register is used with, the footer both ways.
    void compareUnderFilters();

    std::optional<TDataModuleFixture> fx;
};

void TestWorkDaySums::initTestCase()
{
    fx.emplace();
}

void TestWorkDaySums::init()
{
    fx->reset();
}

QList<QVariant> TestWorkDaySums::footerFromEntries()
{
    TDataSet& work = *fx->dm->mtWork;
    const TDataSet::TSummarySource kept = work.SummarySource();
    work.setSummarySource({});
    const QList<QVariant> values = work.Aggregates(kFooter);
    work.setSummarySource(kept);
    return values;
}

void TestWorkDaySums::compareUnderFilters()
{
    TDataSet& work = *fx->dm->mtWork;
    const QList<QPair<QString, QString>> filters {{{}, {}},
        {u"Date >= \"2026-03-01\" AND Date <= \"2026-03-31\""_s, {}}, {u"Date > \"2026-02-28\""_s, {}},
        {u"Date IS NULL"_s, {}}, {u"Date IS NOT NULL"_s, u"Date <> \"2026-03-01\""_s},
        {{}, u"Date BETWEEN \"2026-03-02\" AND \"2026-04-01\""_s}, {u"Date = \"2030-01-01\""_s, {}}};
    for (const auto& [filter, dateColumn] : filters) {
        work.setFilter(filter);
        work.setFiltered(!filter.isEmpty());
        work.setColumnFilter(u"Date"_s, dateColumn);
        work.Refresh();
        const QList<QVariant> kept = footer();
        const QList<QVariant> counted = footerFromEntries();
        QVERIFY2(sameAggregates(kept, counted),
            qPrintable(
                u"filter [%1] column [%2]: %3 against %4"_s.arg(filter, dateColumn, shown(kept), shown(counted))));
        QCOMPARE(kept.first().toLongLong(), qlonglong(work.RecordCount()));
    }
    work.clearColumnFilters();
    work.setFilter(QString());
    work.setFiltered(false);
}

void TestWorkDaySums::daySumsAndFooterFollowEveryChange_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("inserted") << QStringList {};
    QTest::newRow("moved to another day") << QStringList {u"UPDATE Work SET Date = '2026-03-03' WHERE ID = 1"_s};
    QTest::newRow("time, value, quantity changed")
        << QStringList {u"UPDATE Work SET Time = '03:00:00', Value = 99.125, Quantity = 40 WHERE ID IN (1, 4)"_s};
    QTest::newRow("values to NULL and back")
        << QStringList {u"UPDATE Work SET Time = NULL, Value = NULL, Quantity = NULL WHERE ID IN (2, 5)"_s,
               u"UPDATE Work SET Time = '00:01:00', Value = 2.5, Quantity = 9 WHERE ID = 3"_s};
    QTest::newRow("date to NULL and back") << QStringList {
        u"UPDATE Work SET Date = NULL WHERE ID = 4"_s, u"UPDATE Work SET Date = '2026-03-09' WHERE ID = 6"_s};
    QTest::newRow("date and values at once")
        << QStringList {u"UPDATE Work SET Date = Date + INTERVAL 1 DAY, Value = Value * 3, Time = NULL"_s};
    QTest::newRow("other columns only") << QStringList {u"UPDATE Work SET Info = 'x', Worker_ID = 5"_s};
    QTest::newRow("deleted") << QStringList {u"DELETE FROM Work WHERE ID IN (1, 6, 7)"_s};
    QTest::newRow("a day emptied, then written again") << QStringList {u"DELETE FROM Work WHERE Date = '2026-03-01'"_s,
        u"INSERT INTO Work (Date, Worker_ID, Time, Quantity, Value) VALUES ('2026-03-01', 3, '00:05:00', 1, 1.5)"_s};
    QTest::newRow("only NULLs left") << QStringList {
        u"DELETE FROM Work WHERE ID > 2"_s, u"UPDATE Work SET Time = NULL, Value = NULL, Quantity = NULL"_s};
    QTest::newRow("insert … select and a renumbered worker") << QStringList {
        u"INSERT INTO Work (Date, Worker_ID, Time, Quantity, Value) SELECT Date, Worker_ID, Time, Quantity, "
        "Value FROM Work"_s,
        u"UPDATE Worker SET ID = 11 WHERE ID = 1"_s};
}

void TestWorkDaySums::daySumsAndFooterFollowEveryChange()
{
    QFETCH(QStringList, changes);
    TestDatabase& db = fx->db();
    addEntries(db);
    for (const QString& change : changes)
        db.connection().execute(change);

    // What the triggers kept is what counting Work afresh gives.
    const QList<QList<QVariant>> kept = daySums(db);
    db.connection().execute(u"CALL RebuildWorkDaySum()"_s);
    QCOMPARE(kept, daySums(db));

    compareUnderFilters();
}

void TestWorkDaySums::footerReadsTheDaySumsOnlyWhenLimitedByDate_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("workerColumn");
    QTest::addColumn<bool>("withMin");
    QTest::addColumn<bool>("fromDaySums");
    QTest::newRow("everything") << QString() << QString() << false << true;
    QTest::newRow("a month") << u"Date >= \"2026-03-01\" AND Date < \"2026-04-01\""_s << QString() << false << true;
    QTest::newRow("worker's column filter") << QString() << u"Worker LIKE \"Nowak%\""_s << false << false;
    QTest::newRow("a filter naming the quantity")
        << u"Date > \"2026-01-01\" AND Quantity > 2"_s << QString() << false << false;
    QTest::newRow("a smallest date asked too") << QString() << QString() << true << false;
}

void TestWorkDaySums::footerReadsTheDaySumsOnlyWhenLimitedByDate()
{
    QFETCH(QString, filter);
    QFETCH(QString, workerColumn);
    QFETCH(bool, withMin);
    QFETCH(bool, fromDaySums);
    TestDatabase& db = fx->db();
    db.connection().execute(
        u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Nowak'), (2, 'Ewa', 'Lis')"_s);
    addEntries(db);
    TDataSet& work = *fx->dm->mtWork;
    work.setFilter(filter);
    work.setFiltered(!filter.isEmpty());
    work.setColumnFilter(u"Worker"_s, workerColumn);
    work.Refresh();
    QList<QPair<QString, TAggregate>> wanted = kFooter;
    if (withMin)
        wanted.append({u"Date"_s, TAggregate::Min});
    const QList<QVariant> before = work.Aggregates(wanted);

    // Sums gone wrong show where the footer reads from.
    db.connection().execute(u"UPDATE WorkDaySum SET cnt = cnt + 1000, qtySum = qtySum + 1000"_s);
    const QList<QVariant> after = work.Aggregates(wanted);
    QCOMPARE(after != before, fromDaySums);
    QCOMPARE(before.first().toLongLong(), qlonglong(work.RecordCount()));
    work.clearColumnFilters();
}

void TestWorkDaySums::emptyRegisterCountsZeroWithoutSums()
{
    TestDatabase& db = fx->db();
    addEntries(db);
    db.connection().execute(u"DELETE FROM Work"_s);
    fx->dm->mtWork->Refresh();
    const QList<QVariant> values = footer();
    QVERIFY2(sameAggregates(values, footerFromEntries()), qPrintable(shown(values)));
    QCOMPARE(values.first(), QVariant(qlonglong(0)));
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY(values.at(i).isNull());
}

void TestWorkDaySums::olderDatabaseGetsExactSumsAtStart()
{
    TestDatabase& db = fx->db();
    // As the version before the day sums left it: entries, no table, no triggers.
    db.connection().execute(u"DROP TRIGGER WorkAfterInsert"_s);
    db.connection().execute(u"DROP TRIGGER WorkAfterUpdate"_s);
    db.connection().execute(u"DROP TRIGGER WorkAfterDelete"_s);
    db.connection().execute(u"DROP TABLE WorkDaySum"_s);
    db.connection().execute(u"REPLACE INTO Param (Symbol, Flo) VALUES ('SchemaVer', 2)"_s);
    addEntries(db);

    QVERIFY(TDatabaseSetup::ensureDatabase(db.connection(), db.name())); // the start finds version 2
    QCOMPARE(
        db.my().Query(u"SELECT Flo FROM Param WHERE Symbol = 'SchemaVer'"_s).toInt(), TDatabaseSetup::schemaVersion());
    QCOMPARE(db.my().Query(u"SELECT SUM(cnt) FROM WorkDaySum"_s).toLongLong(), 8);
    // The triggers are there: a change after the start is counted.
    db.connection().execute(u"UPDATE Work SET Date = '2026-05-05', Value = 7 WHERE ID = 2"_s);
    fx->dm->mtWork->Refresh();
    compareUnderFilters();
}

void TestWorkDaySums::workEmptiedBehindTheTriggersIsRecountedAtStart()
{
    TestDatabase& db = fx->db();
    addEntries(db);
    // Mass deletion marks the database unfinished, empties Work (no triggers
    // fire) and dies before emptying the sums.
    TDatabaseSetup::markUnfinished(db.connection());
    db.connection().execute(u"TRUNCATE TABLE Work"_s);
    QVERIFY(db.my().Query(u"SELECT SUM(cnt) FROM WorkDaySum"_s).toLongLong() > 0);

    QVERIFY(TDatabaseSetup::ensureDatabase(db.connection(), db.name())); // the next start
    QCOMPARE(db.my().Query(u"SELECT COUNT(*) FROM WorkDaySum WHERE cnt <> 0"_s).toLongLong(), 0);
    QVERIFY(!TDatabaseSetup::ensureDatabase(db.connection(), db.name()));
    db.connection().execute(
        u"INSERT INTO Work (Date, Time, Quantity, Value) VALUES ('2026-03-01', '00:01:00', 1, 2)"_s);
    fx->dm->mtWork->Refresh();
    compareUnderFilters();
}

QTEST_GUILESS_MAIN(TestWorkDaySums)
#include "TestWorkDaySums.moc"
