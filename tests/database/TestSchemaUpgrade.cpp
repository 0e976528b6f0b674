// A database made by an older version of the program is brought up to the
// current schema at the next start: the indexes the work register's sorting and
// footer sums rely on are added (the date's own index, their beginning, goes),
// the entries stay, and the version is recorded.
#include "TestDatabase.h"

#include "database/TDatabaseSetup.h"
#include "database/TDbError.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kNewIndexes {u"ixWorkWorkerID"_s, u"ixWorkOperationID"_s, u"ixWorkDateSums"_s};

QStringList workIndexes(TestDatabase& db)
{
    const TExecResult r = db.connection().execute(
        u"SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = :s "
        "AND TABLE_NAME = 'Work' ORDER BY INDEX_NAME"_s,
        {{u"s"_s, db.name()}});
    QStringList names;
    for (const QList<QVariant>& row : r.first().rows)
        names.append(row.at(0).toString());
    return names;
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void olderDatabaseGetsTheIndexesAtStart();
    void olderDatabaseGetsTheDeletionGuardsAtStart();
};

void TestSchemaUpgrade::olderDatabaseGetsTheIndexesAtStart()
{
    TestDatabase db;
    for (const QString& index : kNewIndexes)
        QVERIFY2(workIndexes(db).contains(index, Qt::CaseInsensitive), qPrintable(index));
    // The date's own index is the covering one's beginning: dropped.
    QVERIFY(!workIndexes(db).contains(u"ixWorkDate"_s, Qt::CaseInsensitive));
    QCOMPARE(
        db.my().Query(u"SELECT Flo FROM Param WHERE Symbol = 'SchemaVer'"_s).toInt(), TDatabaseSetup::schemaVersion());

    // As the first version left it: without the indexes, at version 1, with entries.
    for (const QString& index : kNewIndexes)
        db.connection().execute(u"DROP INDEX %1 ON Work"_s.arg(index));
    db.connection().execute(u"CREATE INDEX ixWorkDate ON Work (Date)"_s);
    db.connection().execute(u"UPDATE Param SET Flo = 1 WHERE Symbol = 'SchemaVer'"_s);
    // That version checked no entry's worker.
    for (const char* trigger : {"WorkBeforeInsert", "WorkBeforeUpdate"})
        db.connection().execute(u"DROP TRIGGER %1"_s.arg(QLatin1String(trigger)));
    db.connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, Quantity) VALUES (7, '2026-03-02', 3, 5)"_s);
    for (const QString& index : kNewIndexes)
        QVERIFY(!workIndexes(db).contains(index, Qt::CaseInsensitive));

    QVERIFY(TDatabaseSetup::ensureDatabase(db.connection(), db.name())); // the start finds version 1
    for (const QString& index : kNewIndexes)
        QVERIFY2(workIndexes(db).contains(index, Qt::CaseInsensitive), qPrintable(index));
    QCOMPARE(
        db.my().Query(u"SELECT Flo FROM Param WHERE Symbol = 'SchemaVer'"_s).toInt(), TDatabaseSetup::schemaVersion());
    QCOMPARE(db.my().Query(u"SELECT CONCAT(Date, ' ', Worker_ID, ' ', Quantity) FROM Work WHERE ID = 7"_s).toString(),
        u"2026-03-02 3 5"_s);
    QCOMPARE(db.my().Query(u"SELECT COUNT(*) FROM Work"_s).toInt(), 1);

    // Up to date now: the next start leaves the database alone.
    QVERIFY(!TDatabaseSetup::ensureDatabase(db.connection(), db.name()));
}

void TestSchemaUpgrade::olderDatabaseGetsTheDeletionGuardsAtStart()
{
    TestDatabase db;
    TMyConnection& c = db.connection();
    // As version 3 left it: no guards, and what deletions without them left
    // behind: entries of deleted worker 9 and of deleted operation 8, an unused
    // operation of deleted product 7 and a used one of deleted product 6.
    for (const char* trigger : {"WorkerBeforeDelete", "ProductBeforeDelete", "OperationBeforeDelete",
             "WorkerBeforeUpdate", "WorkBeforeInsert", "WorkBeforeUpdate"})
        c.execute(u"DROP TRIGGER %1"_s.arg(QLatin1String(trigger)));
    c.execute(u"UPDATE Param SET Flo = 3 WHERE Symbol = 'SchemaVer'"_s);
    c.execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Anna', 'Nowak')"_s);
    c.execute(
        u"INSERT INTO Operation (ID, Product_ID, Numer, Name) VALUES (1, 7, 1, 'Sierota'), (2, 6, 1, 'Używana')"_s);
    c.execute(u"INSERT INTO Work (ID, Date, Worker_ID, Operation_ID) VALUES"
              " (1, '2026-03-02', 1, 2), (2, '2026-03-02', 9, 8), (3, '2026-03-03', 9, 8)"_s);
    c.execute(u"DELETE FROM Worker WHERE ID = 1"_s); // unguarded yet
    c.execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Anna', 'Nowak'), (12, 'Jan', 'Kowal')"_s);

    QVERIFY(TDatabaseSetup::ensureDatabase(c, db.name())); // the start finds version 3
    QCOMPARE(
        db.my().Query(u"SELECT Flo FROM Param WHERE Symbol = 'SchemaVer'"_s).toInt(), TDatabaseSetup::schemaVersion());
    // The unused operation without a product went; the entries and what they use stay.
    QCOMPARE(db.my().QueryList(u"SELECT ID FROM Operation"_s), (TVarArr {2}));
    QCOMPARE(db.my()
                 .Query(u"SELECT GROUP_CONCAT(CONCAT_WS(',', ID, Worker_ID, Operation_ID) ORDER BY ID) FROM Work"_s)
                 .toString(),
        u"1,1,2,2,9,8,3,9,8"_s);

    QString refusal;
    try {
        c.execute(u"DELETE FROM Worker WHERE ID = 1"_s);
    } catch (const TDbError& e) {
        refusal = e.message() + u" / "_s + e.footer();
    }
    QCOMPARE(refusal, u"Zaznaczony pracownik posiada 1 rekord. / Nie można usunąć tego pracownika."_s);
    // Worker 12 may not take number 9 of the deleted worker with two entries.
    try {
        c.execute(u"UPDATE Worker SET ID = 9 WHERE ID = 12"_s);
        refusal.clear();
    } catch (const TDbError& e) {
        refusal = e.message() + u" / "_s + e.footer();
    }
    QCOMPARE(
        refusal, u"Usunięty pracownik nr 9 posiada 2 rekordy. / Tego numeru nie można nadać innemu pracownikowi."_s);
    QCOMPARE(db.my().QueryList(u"SELECT ID FROM Worker ORDER BY ID"_s), (TVarArr {1, 12}));
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "TestSchemaUpgrade.moc"
