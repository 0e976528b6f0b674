#include "TestDatabase.h"

#include "admin/TBackupNames.h"
#include "admin/TBackupSql.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBackupNames : public QObject
{
    Q_OBJECT

private slots:
    void programTablesAreWhatTheSetUpMakes();
    void reserved_data();
    void reserved();
};

void TestBackupNames::programTablesAreWhatTheSetUpMakes()
{
    // A fresh database holds the program's tables and triggers and nothing else.
    TestDatabase db;
    TBackupSql sql(db.connection().handle());
    QSet<QByteArray> tables;
    for (const auto& row : sql.Rows("SHOW FULL TABLES"))
        tables.insert(row.value(0).toLower());
    QSet<QByteArray> triggers;
    for (const auto& row : sql.Rows("SHOW TRIGGERS"))
        triggers.insert(row.value(0).toLower());
    QCOMPARE(TBackupNames::ProgramTables(), tables);
    QCOMPARE(TBackupNames::ProgramTriggers(), triggers);
    QVERIFY(TBackupNames::ProgramTables().contains("work"));
    QVERIFY(TBackupNames::IsProgramTable("WorkDaySum"));
    QVERIFY(!TBackupNames::IsProgramTable("vActiveWorkers"));
}

void TestBackupNames::reserved_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("reserved");
    QTest::newRow("a table kept aside") << QByteArray("__bak_Work") << true;
    QTest::newRow("kept aside, other case") << QByteArray("__BAK_work") << true;
    QTest::newRow("the mark") << QByteArray("__restore_finished") << true;
    QTest::newRow("the mark being filled") << QByteArray("__Restore_Finishing") << true;
    QTest::newRow("a program table") << QByteArray("Work") << false;
    QTest::newRow("a table of one's own") << QByteArray("bak_Work") << false;
    QTest::newRow("bookkeeping further in") << QByteArray("x__bak_Work") << false;
}

void TestBackupNames::reserved()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, reserved);
    QCOMPARE(TBackupNames::IsReserved(name), reserved);
}

QTEST_GUILESS_MAIN(TestBackupNames)
#include "TestBackupNames.moc"
