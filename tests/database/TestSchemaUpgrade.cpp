// A database made by an older version of the program is brought up to the
// current schema at the next start: the indexes the work register's sorting and
// footer sums rely on are added (the date's own index, their beginning, goes),
// the entries stay, and the version is recorded.
#include "TestDatabase.h"

#include "database/TDatabaseSetup.h"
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

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "TestSchemaUpgrade.moc"
