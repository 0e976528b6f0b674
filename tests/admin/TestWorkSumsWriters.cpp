// What writes Work in bulk or behind its triggers' back keeps Work's day sums
// exact: mass deletion (of everything and of a date range), sample work, and
// restoring a copy, also one made by a version without the day sums.
#include "../database/DataModuleFixture.h"
#include "BackupFixture.h"
#include "WorkOwners.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupDump.h"
#include "admin/TBackupRestore.h"
#include "admin/TBackupSql.h"
#include "admin/TMassDelete.h"
#include "admin/TSampleData.h"
#include "database/TDatabaseSetup.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each test writes Work through one bulk path and then calls verifySumsExact. That method compares
// the kept WorkDaySum rows with the same figures grouped from Work at that moment, both turned
// into text lines by rowsAsText. initTestCase builds the shared data module fixture once. init
// resets it before every test and sets the logged user's Rights to A. kDemo is the sample data
// script that the sample-work tests load.
const QString kDemo = QStringLiteral(BRENVIK_SOURCE_DIR "/data/demo.sql");

// Turns the first result set into one line per row, with cells joined by " | " and SQL NULL
// written as NULL, so two queries can be compared as plain string lists.
QStringList rowsAsText(const TExecResult& result)
{
    QStringList texts;
    for (const QList<QVariant>& row : result.first().rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"NULL"_s : v.toString());
        texts << cells.join(u" | "_s);
    }
    return texts;
}

} // namespace

class TestWorkSumsWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyingWorkEmptiesTheSums();
    void deletingARangeKeepsTheSums();
    void sampleWorkIsCounted();
    void failedSampleWorkLeavesTheTriggersOn();
    void restoredCopyGetsExactSums_data();
    void restoredCopyGetsExactSums();
    void restoreFinishedAtTheNextStartGetsExactSums();

private:
    /// The day sums kept, against the same counted from Work now.
    void verifySumsExact();
    void fill();

    // Created once in initTestCase and reset in init, so every test starts from the same data.
    std::unique_ptr<TDataModuleFixture> f;
    // Holds the backup file that restoredCopyGetsExactSums writes and reads back.
    QTemporaryDir m_dir;
};

void TestWorkSumsWriters::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestWorkSumsWriters::init()
{
    f->reset();
    f->dm->LoggedUser.Rights = u"A"_s;
}

void TestWorkSumsWriters::fill()
{
    // Adds worker 1 through WorkOwners, then 300 rows from the sequence table spread over 50 days
    // from 2013-04-20, 6 rows per day. Time is NULL when seq is divisible by 7, Quantity when
    // divisible by 5, Value when divisible by 3, so every count and sum column mixes null and
    // non-null entries. For example, seq 15 lands on 2013-05-05 with Quantity and Value NULL and
    // Time 00:03:15 (15 × 13 = 195 s).
    WorkOwners::Add(f->db().connection(), {1});
    f->db().connection().execute(u"INSERT INTO Work (Date, Worker_ID, Time, Quantity, Value) SELECT "
                                 u"DATE_ADD('2013-04-20', INTERVAL seq % 50 DAY), "
                                 "1, IF(seq % 7 = 0, NULL, SEC_TO_TIME(seq * 13)), IF(seq % 5 = 0, NULL, seq), IF(seq "
                                 "% 3 = 0, NULL, seq * 0.37) "
                                 "FROM seq_1_to_300"_s);
    // One more row with no Date and no Worker_ID exercises the no-date group, for 301 rows in all.
    f->db().connection().execute(u"INSERT INTO Work (Date, Time, Quantity, Value) VALUES (NULL, '01:00:00', 2, 3.5)"_s);
}

void TestWorkSumsWriters::verifySumsExact()
{
    TMyConnection& c = f->db().connection();
    // NoDate + 0 prints the flag as a number to match Date IS NULL below. Days whose entries are
    // all gone are left out here and checked separately after the comparison.
    const QStringList kept = rowsAsText(c.execute(
        u"SELECT Day, NoDate + 0, Date, cnt, timeCnt, timeSum, qtyCnt, qtySum, valCnt, valSum FROM WorkDaySum "
        "WHERE cnt <> 0 ORDER BY Day, NoDate"_s));
    // A NULL date is mapped to 1000-01-01 so that it sorts like the kept Day column, with Date IS
    // NULL as the second key. Values are cast wide and rounded to 2 places before summing, and the
    // kept valSum must equal that.
    const QStringList counted = rowsAsText(
        c.execute(u"SELECT IFNULL(Date, DATE '1000-01-01') d, Date IS NULL n, Date, COUNT(*), COUNT(Time), "
                  "IFNULL(SUM(TIME_TO_SEC(Time)), 0), COUNT(Quantity), IFNULL(SUM(Quantity), 0), COUNT(Value), "
                  "IFNULL(SUM(ROUND(CAST(Value AS DECIMAL(65,30)), 2)), 0) FROM Work GROUP BY Date ORDER BY d, n"_s));
    QCOMPARE(kept, counted);
    // And nothing besides them but days left at no entry.
    QCOMPARE(c.execute(u"SELECT COUNT(*) FROM WorkDaySum WHERE cnt = 0 AND (timeCnt <> 0 OR timeSum <> 0 OR "
                       "qtyCnt <> 0 OR qtySum <> 0 OR valCnt <> 0 OR valSum <> 0)"_s)
                 .first()
                 .value(0, 0)
                 .toLongLong(),
        0LL);
}

void TestWorkSumsWriters::emptyingWorkEmptiesTheSums()
{
    fill();
    TDatabaseSetup::markComplete(f->db().connection()); // emptying the tables took the mark away
    TMassDelete(*f->dm).DeleteTables({true, false, false});
    QCOMPARE(f->count(u"Work"_s), 0LL);
    // WorkDaySum must be emptied, not just zeroed.
    QCOMPARE(f->db().my().Query(u"SELECT COUNT(*) FROM WorkDaySum"_s).toLongLong(), 0LL);
    // The database stays complete: the next start has nothing to finish.
    QVERIFY(!TDatabaseSetup::ensureDatabase(f->db().connection(), f->db().name()));
    // Refilling after the wipe shows that the triggers still maintain the sums.
    fill();
    verifySumsExact();
    // The data module's Work dataset sees all 301 rows that fill added.
    QCOMPARE(f->dm->mtWork->Aggregate(u"ID"_s, TAggregate::Count), QVariant(301LL));
}

void TestWorkSumsWriters::deletingARangeKeepsTheSums()
{
    fill();
    // May 2013 covers offsets 11 to 41 of fill's 50 days. That is 31 days × 6 rows = 186 rows
    // gone, while April and June rows stay.
    QVERIFY(TMassDelete(*f->dm).DeleteRange({QDate(2013, 5, 1), QDate(2013, 5, 31)}) > 0);
    verifySumsExact();
    // The program's own connection counts its entries again afterwards.
    f->dm->My->Exec(u"INSERT INTO Work (Date, Time, Quantity, Value) VALUES ('2013-05-02', '00:02:00', 4, 1.25)"_s);
    // Changes Value on a day the range left alone, on the program's own connection.
    f->dm->My->Exec(u"UPDATE Work SET Value = 2 WHERE Date = '2013-04-21'"_s);
    verifySumsExact();
    f->dm->mtWork->Refresh();
    // After Refresh the dataset's count must follow the table, which now has the deleted range and
    // the added row taken into account.
    QCOMPARE(f->dm->mtWork->Aggregate(u"ID"_s, TAggregate::Count).toLongLong(), f->count(u"Work"_s));
}

void TestWorkSumsWriters::sampleWorkIsCounted()
{
    TSampleData sample(*f->dm, kDemo);
    // The demo workers and products must be loaded before random work can refer to them.
    QVERIFY(sample.LoadSampleData());
    // InsertRandomWork returns how many rows it inserted, here exactly the 2000 asked for.
    QCOMPARE(sample.InsertRandomWork(2000), 2000);
    verifySumsExact();
    // A scattered deletion touches many days at once.
    f->dm->My->Exec(u"DELETE FROM Work WHERE ID % 4 = 0"_s);
    verifySumsExact();
}

void TestWorkSumsWriters::failedSampleWorkLeavesTheTriggersOn()
{
    TSampleData sample(*f->dm, kDemo);
    QVERIFY(sample.LoadSampleData());
    TMyConnection& c = f->db().connection();
    // A BEFORE INSERT trigger that always signals makes every insert into Work fail, so
    // InsertRandomWork has to throw.
    c.execute(u"CREATE TRIGGER WorkRefused BEFORE INSERT ON Work FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'odmowa'"_s);
    // The guard drops the refusing trigger even when a QVERIFY below returns early, so later tests
    // do not inherit it.
    const auto dropped = qScopeGuard([&c] { c.execute(u"DROP TRIGGER IF EXISTS WorkRefused"_s); });
    QVERIFY_THROWS_EXCEPTION(TError, sample.InsertRandomWork(500));
    // The program's connection counts its next entries again.
    QVERIFY(f->dm->My->Query(u"SELECT @WorkDaySumsOff"_s).isNull());
    // Dropped by hand before the insert. The guard's IF EXISTS then finds nothing to drop.
    c.execute(u"DROP TRIGGER WorkRefused"_s);
    f->dm->My->Exec(u"INSERT INTO Work (Date, Time, Quantity, Value) VALUES ('2026-03-01', '00:02:00', 4, 1.25)"_s);
    verifySumsExact();
    // Only the new row is there: nothing from the refused run stayed in Work.
    QCOMPARE(f->count(u"Work"_s), 1LL);
}

void TestWorkSumsWriters::restoredCopyGetsExactSums_data()
{
    QTest::addColumn<bool>("olderVersion");
    QTest::newRow("copy of this version") << false;
    QTest::newRow("copy made before the day sums") << true;
}

void TestWorkSumsWriters::restoredCopyGetsExactSums()
{
    QFETCH(bool, olderVersion);
    TestDatabase& db = f->db();
    TMyConnection& c = db.connection();
    BackupFixture::Fill(db);
    // The older case marks the copy as schema version 2, the other the current version.
    c.execute(u"REPLACE INTO Param (Symbol, Flo) VALUES ('SchemaVer', :v)"_s,
        {{u"v"_s, olderVersion ? 2 : TDatabaseSetup::schemaVersion()}});
    if (olderVersion) {
        // Without the three Work triggers and WorkDaySum, the database looks like one made before
        // the day sums.
        for (const QString& trigger : {u"WorkAfterInsert"_s, u"WorkAfterUpdate"_s, u"WorkAfterDelete"_s})
            c.execute(u"DROP TRIGGER %1"_s.arg(trigger));
        c.execute(u"DROP TABLE WorkDaySum"_s);
    }
    const QString path = m_dir.filePath(u"kopia.sql"_s);
    {
        // The inner scope closes the file, so the dump is complete before it is read back.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TBackupOutput out(file, {}, false);
        TBackupDump(c).Write(out, {});
    }
    if (olderVersion) // the program of this version starts on it
        QVERIFY(TDatabaseSetup::ensureDatabase(c, db.name()));

    // Changed since the copy, and the sums spoilt on top.
    c.execute(u"DELETE FROM Work WHERE ID % 3 = 0"_s);
    c.execute(u"INSERT INTO Work (Date, Time, Quantity, Value) VALUES ('2030-01-01', '05:00:00', 5, 5)"_s);
    // Spoils every kept day, so only a recount during the restore can make them exact again.
    c.execute(u"UPDATE WorkDaySum SET cnt = cnt + 7, valSum = valSum + 1"_s);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TBackupRestore(c).Restore(file, {});
    // 60 is the row count in the copy: the deleted rows come back and the 2030 row is gone.
    QCOMPARE(f->count(u"Work"_s), 60LL);
    verifySumsExact();
    // Even a copy marked version 2 ends at the current schema version.
    QCOMPARE(
        db.my().Query(u"SELECT Flo FROM Param WHERE Symbol = 'SchemaVer'"_s).toInt(), TDatabaseSetup::schemaVersion());
    // Work's triggers are there after the restore.
    c.execute(u"UPDATE Work SET Date = '2031-02-02', Value = 1 WHERE ID < 10"_s);
    verifySumsExact();
    f->dm->mtWork->Refresh();
    QCOMPARE(f->dm->mtWork->Aggregate(u"ID"_s, TAggregate::Count), QVariant(60LL));
}

void TestWorkSumsWriters::restoreFinishedAtTheNextStartGetsExactSums()
{
    fill();
    // What a restore killed after its script arrived whole leaves: the old Work
    // aside with its triggers, the copy's Work (fewer rows, no triggers) under
    // its name, the mark that the script arrived.
    TBackupSql sql(f->db().connection().handle());
    // SHOW CREATE TABLE returns the statement in column 1 of its first row. The table created from
    // it carries no triggers.
    const QByteArray create = sql.Rows("SHOW CREATE TABLE Work").value(0).value(1);
    sql.Exec("RENAME TABLE Work TO __bak_Work");
    sql.Exec(create);
    // Keeps about a quarter of the rows, those with ID % 4 = 1.
    sql.Exec("INSERT INTO Work SELECT * FROM __bak_Work WHERE ID % 4 = 1");
    const qlonglong copied = f->count(u"Work"_s);
    QVERIFY(copied > 0 && copied < f->count(u"__bak_Work"_s));
    sql.Exec("CREATE TABLE __restore_finished (Name VARBINARY(64), SqlMode BLOB, Statement BLOB)");

    // FinishInterrupted returns the message it would show once it has completed the interrupted
    // restore.
    QCOMPARE(TBackupRestore::FinishInterrupted(f->db().connection()), u"Dokończono przerwane odtwarzanie kopii."_s);
    // The copy's rows are kept, not the set aside under __bak_Work.
    QCOMPARE(f->count(u"Work"_s), copied);
    verifySumsExact();
    // A deletion after finishing shows that Work has its triggers again.
    f->db().connection().execute(u"DELETE FROM Work WHERE Date < '2013-05-01'"_s);
    verifySumsExact();
}

QTEST_GUILESS_MAIN(TestWorkSumsWriters)
#include "TestWorkSumsWriters.moc"
