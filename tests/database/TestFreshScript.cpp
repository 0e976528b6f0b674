/*
 * Checks TFreshScript::IsTransactional on single statements. Plain data changes and session SETs,
 * including those inside executable comments, count as transactional. DDL, locks, commits,
 * autocommit or global settings, procedure calls and an empty statement do not.
 */
#include "database/TFreshScript.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which statements of a fresh-data script can be rolled back with the rest of
// it: one that commits on its own would leave half of a failed script applied.
class TestFreshScript : public QObject
{
    Q_OBJECT

private slots:
    void isTransactional_data();
    void isTransactional();
};

void TestFreshScript::isTransactional_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("transactional");
    QTest::newRow("insert") << u"INSERT INTO Worker (LastName) VALUES ('A')"_s << true;
    // Leading spaces and lower-case keywords must not hide the kind of the statement.
    QTest::newRow("lower-case update") << u"  update Worker set Active = 0"_s << true;
    QTest::newRow("delete") << u"DELETE FROM Work"_s << true;
    QTest::newRow("replace") << u"REPLACE INTO Param (Symbol) VALUES ('X')"_s << true;
    QTest::newRow("set a session value") << u"SET NAMES cp1250"_s << true;
    // A statement inside an executable comment is judged by what it contains.
    QTest::newRow("executable comment of a dump") << u"/*!40101 SET NAMES utf8mb4 */"_s << true;
    QTest::newRow("set autocommit") << u"SET autocommit = 0"_s << false;
    // Autocommit is caught even in upper case inside a comment, since turning it off ends the
    // script's own transaction.
    QTest::newRow("set autocommit in a comment") << u"/*!40101 SET AUTOCOMMIT=0 */"_s << false;
    QTest::newRow("set a global") << u"SET GLOBAL max_connections = 10"_s << false;
    QTest::newRow("create table") << u"CREATE TABLE t (i INT)"_s << false;
    QTest::newRow("drop table") << u"DROP TABLE IF EXISTS Work"_s << false;
    QTest::newRow("truncate") << u"TRUNCATE TABLE Work"_s << false;
    QTest::newRow("lock tables of a dump") << u"LOCK TABLES Work WRITE"_s << false;
    QTest::newRow("commit") << u"COMMIT"_s << false;
    // A procedure's body is not inspected, so any CALL counts as one that may commit.
    QTest::newRow("a procedure may commit") << u"CALL RandomWork(10)"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestFreshScript::isTransactional()
{
    QFETCH(QString, statement);
    QFETCH(bool, transactional);
    QCOMPARE(TFreshScript::IsTransactional(statement), transactional);
}

QTEST_GUILESS_MAIN(TestFreshScript)
#include "TestFreshScript.moc"
