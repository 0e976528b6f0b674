/*
 * Exercises TQueryRunner, which runs the query window's statements for a user. IsQuery and
 * IsReadOnly classify the text alone, while Run executes one statement and RunScript a whole
 * script, refusing writes by the user's rights before they run. Rights "AU" may write, "U" reads
 * and is told only an administrator writes, and "" is a read-only operator. init refills the data
 * before every slot so deletions do not carry over. Run caps results at 10 000 rows, reports the
 * cut through Truncated and lifts the cap afterwards, even when the statement fails.
 */
#include "../ReportFixtures.h"
#include "ErrorOf.h"
#include "SqlTricks.h"
#include "TestDatabase.h"
#include "common/Errors.h"
#include "database/TDbError.h"
#include "database/TMyConnection.h"
#include "database/TUserData.h"
#include "reports/queries/TQueryRunner.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// What the query window runs, and for whom.
class TestQueryRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void queryIsRecognised_data();
    void queryIsRecognised();
    void readOnlyStatements_data();
    void readOnlyStatements();
    void tricksAreNotReadOnly_data();
    void tricksAreNotReadOnly();
    void readerSessionStaysReadOnlyAfterATrick_data();
    void readerSessionStaysReadOnlyAfterATrick();
    void administratorRunsAnything();
    void serverErrorsCarryTheServerText();
    void othersOnlyRead_data();
    void othersOnlyRead();
    void aWritingFunctionFailsForAReader();
    void scriptIsCheckedBeforeItRuns();
    void aQueryStopsAtTheRowLimit_data();
    void aQueryStopsAtTheRowLimit();
    void theRowLimitIsLiftedAfterAnError();

private:
    qlonglong workerCount();

    std::unique_ptr<TestDatabase> m_db;
    // Rights texts: admin "AU", user "U", reader none.
    const TUserData m_admin {1, u"admin"_s, u"AU"_s};
    const TUserData m_user {2, u"user"_s, u"U"_s};
    const TUserData m_reader {3, u"reader"_s, u""_s};
};

void TestQueryRunner::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
}

void TestQueryRunner::init()
{
    // Refilled before each slot because some slots delete workers or work rows.
    FillReportEntries(*m_db);
}

void TestQueryRunner::aQueryStopsAtTheRowLimit_data()
{
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("query");
    QTest::addColumn<qlonglong>("rows");
    QTest::addColumn<qlonglong>("first");
    QTest::addColumn<bool>("truncated");
    // seq_1_to_N holds 1 to N; 10000 rows fit the cap exactly and are not flagged.
    QTest::newRow("exactly the limit") << false << u"SELECT seq FROM seq_1_to_10000"_s << 10000LL << 1LL << false;
    // One row over: 10 000 are kept and Truncated is set.
    QTest::newRow("one more") << false << u"SELECT seq FROM seq_1_to_10001"_s << 10000LL << 1LL << true;
    // The descending order applies before the cap, so the first row is 50000.
    QTest::newRow("order kept") << false << u"SELECT seq FROM seq_1_to_50000 ORDER BY seq DESC"_s << 10000LL << 50000LL
                                << true;
    QTest::newRow("own smaller limit") << false << u"SELECT seq FROM seq_1_to_50000 LIMIT 20"_s << 20LL << 1LL << false;
    QTest::newRow("own larger limit shown up to ours")
        << false << u"SELECT seq FROM seq_1_to_50000 LIMIT 20000"_s << 10000LL << 1LL << true;
    QTest::newRow("reader, read-only transaction")
        << true << u"SELECT seq FROM seq_1_to_50000"_s << 10000LL << 1LL << true;
}

// A query of a big table brings only the first rows, says so, and leaves the
// connection's own queries without a limit.
void TestQueryRunner::aQueryStopsAtTheRowLimit()
{
    QFETCH(bool, reader);
    QFETCH(QString, query);
    QFETCH(qlonglong, rows);
    QFETCH(qlonglong, first);
    QFETCH(bool, truncated);
    TQueryRunner runner(m_db->connection(), reader ? m_reader : m_admin);
    const TResultSet result = runner.Run(query);
    QCOMPARE(result.rowCount(), rows);
    QCOMPARE(result.value(0, 0).toLongLong(), first);
    QCOMPARE(runner.Truncated(), truncated);
    // The connection's own query afterwards gets all 20000 rows, so the cap holds only inside Run.
    QCOMPARE(m_db->connection().execute(u"SELECT seq FROM seq_1_to_20000"_s).first().rowCount(), 20000);
}

void TestQueryRunner::theRowLimitIsLiftedAfterAnError()
{
    TQueryRunner runner(m_db->connection(), m_admin);
    QVERIFY_THROWS_EXCEPTION(TDbError, runner.Run(u"SELECT * FROM Nieistniejaca"_s));
    QCOMPARE(m_db->connection().execute(u"SELECT seq FROM seq_1_to_20000"_s).first().rowCount(), 20000);
    // The session limit equals the global one again after the thrown error.
    QCOMPARE(m_db->connection()
                 .execute(u"SELECT @@SESSION.sql_select_limit = @@GLOBAL.sql_select_limit"_s)
                 .first()
                 .value(0, 0)
                 .toInt(),
        1);
}

qlonglong TestQueryRunner::workerCount()
{
    return m_db->connection().execute(u"SELECT COUNT(*) FROM Worker"_s).first().value(0, 0).toLongLong();
}

void TestQueryRunner::queryIsRecognised_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("query");
    QTest::newRow("lower case") << u"select * from Worker"_s << true;
    // Leading line breaks and blanks are skipped before the keyword.
    QTest::newRow("leading blank lines") << u"\n\n   SELECT 1"_s << true;
    // Only SELECT counts as a query; SHOW and CALL do not, though SHOW is read-only.
    QTest::newRow("show") << u"SHOW TABLES"_s << false;
    QTest::newRow("call") << u"CALL Raport23(1)"_s << false;
    QTest::newRow("update") << u"UPDATE Worker SET Active = 1"_s << false;
}

void TestQueryRunner::queryIsRecognised()
{
    QFETCH(QString, statement);
    QFETCH(bool, query);
    QCOMPARE(TQueryRunner::IsQuery(statement), query);
}

void TestQueryRunner::readOnlyStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("select") << u"select * from Worker"_s << true;
    QTest::newRow("bracketed select") << u" (SELECT 1) UNION (SELECT 2)"_s << true;
    QTest::newRow("comment first") << u"/* lista */ SHOW TABLES"_s << true;
    QTest::newRow("describe") << u"DESCRIBE Worker"_s << true;
    // EXPLAIN only describes a plan, so even of a DELETE it is read-only.
    QTest::newRow("explain") << u"EXPLAIN DELETE FROM Work"_s << true;
    // Keywords inside a string literal do not count.
    QTest::newRow("keyword in text") << u"SELECT 'INTO OUTFILE x' FROM Worker"_s << true;
    QTest::newRow("replace function") << u"SELECT REPLACE(LastName, 'a', 'b') FROM Worker"_s << true;
    QTest::newRow("update") << u"UPDATE Worker SET Active = 0"_s << false;
    // A line comment hides nothing; the DELETE after it decides.
    QTest::newRow("comment hides a delete") << u"-- SELECT\nDELETE FROM Work"_s << false;
    // A CALL is not read-only, even of a report procedure.
    QTest::newRow("call") << u"CALL RaportWydajnosc('2013-01-01', '2013-12-31')"_s << false;
    QTest::newRow("into outfile") << u"SELECT * FROM Worker INTO OUTFILE '/tmp/x'"_s << false;
    QTest::newRow("for update") << u"SELECT * FROM Worker FOR UPDATE"_s << false;
    QTest::newRow("set") << u"SET @a = 1"_s << false;
    // Dashes followed by a blank start a comment, so the OUTFILE after them is ignored.
    QTest::newRow("dashes with a blank start a comment") << u"SELECT 1 -- INTO OUTFILE '/tmp/x'"_s << true;
    // "2--1" has no blank after the dashes, so it is arithmetic, not a comment.
    QTest::newRow("minus minus one") << u"SELECT 2--1"_s << true;
    QTest::newRow("hash comment") << u"SELECT 1 # INTO OUTFILE '/tmp/x'"_s << true;
    QTest::newRow("comment markers in a text") << u"SELECT '/*!', '--1', \"#\" FROM Worker"_s << true;
    QTest::newRow("outfile in a name") << u"SELECT 1 AS `INTO OUTFILE`"_s << true;
    QTest::newRow("executable comment hint") << u"SELECT /*!40001 SQL_NO_CACHE */ * FROM Worker"_s << false;
    QTest::newRow("lock in a comment") << u"SELECT * FROM Worker /*! FOR UPDATE */"_s << false;
}

void TestQueryRunner::tricksAreNotReadOnly_data()
{
    // Fills the statement column with texts holding %1 for a file path.
    AddReadOnlyTricks();
}

void TestQueryRunner::tricksAreNotReadOnly()
{
    QFETCH(QString, statement);
    // Every trick counts as writing once its path is filled in.
    QVERIFY(!TQueryRunner::IsReadOnly(statement.arg(u"/tmp/wynik.txt"_s)));
}

void TestQueryRunner::readerSessionStaysReadOnlyAfterATrick_data()
{
    AddReadOnlyTricks();
}

// A read-only operator's query window on a read-only session: every trick is
// refused as a query, no file is written (also by a script), and the session
// still refuses writes afterwards.
void TestQueryRunner::readerSessionStaysReadOnlyAfterATrick()
{
    QFETCH(QString, statement);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"wynik.txt"_s);
    TMyConnection& connection = m_db->connection();
    // The scope guard turns the session writable again when the slot ends, even after a failed
    // check.
    connection.setReadOnly(true);
    const auto writable = qScopeGuard([&] { connection.setReadOnly(false); });
    const QString sql = statement.arg(file);
    TQueryRunner reader(connection, m_reader);
    QCOMPARE(ErrorOf([&] { reader.Run(sql); }), u"Brak uprawnień do zmiany danych."_s);
    // A script drops its plain comments before it is checked and sent: refused
    // or not, what reaches the server changes nothing.
    ErrorOf([&] { reader.RunScript(sql + u";\n"_s); });
    TQueryRunner user(connection, m_user);
    QCOMPARE(ErrorOf([&] { user.Run(sql); }), u"Kwerendy zmieniające dane może uruchamiać tylko administrator."_s);
    // No attempt wrote the file.
    QVERIFY(!QFile::exists(file));
    // tx_read_only is still 1: no trick switched the session.
    QCOMPARE(connection.execute(u"SELECT @@SESSION.tx_read_only"_s).first().value(0, 0).toInt(), 1);
    QCOMPARE(ErrorOf([&] { connection.execute(u"DELETE FROM Worker"_s); }), u"Brak uprawnień do zmiany danych."_s);
    // The three seeded workers remain.
    QCOMPARE(workerCount(), 3);
}

void TestQueryRunner::readOnlyStatements()
{
    QFETCH(QString, statement);
    QFETCH(bool, readOnly);
    QCOMPARE(TQueryRunner::IsReadOnly(statement), readOnly);
}

void TestQueryRunner::administratorRunsAnything()
{
    TQueryRunner runner(m_db->connection(), m_admin);
    const TResultSet workers = runner.Run(u"  select LastName from Worker order by LastName  "_s);
    QCOMPARE(workers.rowCount(), 3);
    QCOMPARE(workers.value(0, 0).toString(), u"Kowalski"_s);
    // Not a query: executed, no rows shown.
    QVERIFY(runner.Run(u"SHOW TABLES"_s).columns.isEmpty());
    // The administrator's DELETE runs: 3 workers become 2.
    QVERIFY(runner.Run(u"DELETE FROM Worker WHERE ID = 3"_s).columns.isEmpty());
    QCOMPARE(workerCount(), 2);
}

void TestQueryRunner::serverErrorsCarryTheServerText()
{
    TQueryRunner runner(m_db->connection(), m_admin);
    const QString error = ErrorOf([&] { runner.Run(u"SELECT * FROM Brak"_s); });
    // The error carries the server's message naming the missing table.
    QVERIFY2(error.contains(u"brak"_s, Qt::CaseInsensitive) && error.contains(u"doesn't exist"_s), qPrintable(error));
}

void TestQueryRunner::othersOnlyRead_data()
{
    QTest::addColumn<bool>("writer");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only operator") << false << u"Brak uprawnień do zmiany danych."_s;
    QTest::newRow("user") << true << u"Kwerendy zmieniające dane może uruchamiać tylko administrator."_s;
}

void TestQueryRunner::othersOnlyRead()
{
    QFETCH(bool, writer);
    QFETCH(QString, message);
    TQueryRunner runner(m_db->connection(), writer ? m_user : m_reader);
    // Both may read: Work has 4 seeded rows.
    QCOMPARE(runner.Run(u"SELECT COUNT(*) FROM Work"_s).value(0, 0).toLongLong(), 4);
    QCOMPARE(ErrorOf([&] { runner.Run(u"DELETE FROM Worker"_s); }), message);
    // A CALL is refused like a DELETE.
    QCOMPARE(ErrorOf([&] { runner.Run(u"CALL RandomWork(10)"_s); }), message);
    QCOMPARE(workerCount(), 3);
}

void TestQueryRunner::aWritingFunctionFailsForAReader()
{
    // CMod(NULL) reads the stored mode; other is whichever of M and O it is not.
    const QString mode = m_db->connection().execute(u"SELECT CMod(NULL)"_s).first().value(0, 0).toString();
    const QString other = mode == u"M"_s ? u"O"_s : u"M"_s;
    TQueryRunner runner(m_db->connection(), m_reader);
    // A SELECT that stores the payment mode runs in a read-only transaction and fails.
    QVERIFY(!ErrorOf([&] { runner.Run(u"SELECT CMod('%1')"_s.arg(other)); }).isEmpty());
    // The stored mode is unchanged.
    QCOMPARE(m_db->connection().execute(u"SELECT CMod(NULL)"_s).first().value(0, 0).toString(), mode);
    // The connection is usable and writable again afterwards.
    m_db->connection().execute(u"UPDATE Worker SET Active = 1 WHERE ID = 3"_s);
}

void TestQueryRunner::scriptIsCheckedBeforeItRuns()
{
    // Three statements: an UPDATE, a SELECT inside a DELIMITER $$ block, and a DELETE; the
    // DELIMITER lines are not statements.
    const QString script = u"UPDATE Worker SET FirstName = 'X' WHERE ID = 1;\n"
                           u"DELIMITER $$\nSELECT 1 $$\nDELIMITER ;\n"
                           u"DELETE FROM Worker WHERE ID = 3;\n"_s;
    TQueryRunner reader(m_db->connection(), m_reader);
    // The whole script is checked first, so not even the leading UPDATE runs.
    QCOMPARE(ErrorOf([&] { reader.RunScript(script); }), u"Brak uprawnień do zmiany danych."_s);
    QCOMPARE(m_db->connection().execute(u"SELECT FirstName FROM Worker WHERE ID = 1"_s).first().value(0, 0).toString(),
        u"Jan"_s);
    TQueryRunner admin(m_db->connection(), m_admin);
    // Returns 3 here, one for each statement run.
    QCOMPARE(admin.RunScript(script), 3);
    QCOMPARE(workerCount(), 2);
    // A failing statement stops the script; those before it stay done.
    QVERIFY(!ErrorOf([&] {
        admin.RunScript(u"DELETE FROM Work WHERE Worker_ID = 1;\nDELETE FROM Worker WHERE ID = 1;\n"
                        u"SELECT * FROM Brak;\nDELETE FROM Worker;"_s);
    }).isEmpty());
    // ID 3 went earlier, and ID 1 now, leaving one worker.
    QCOMPARE(workerCount(), 1);
}

QTEST_GUILESS_MAIN(TestQueryRunner)
#include "TestQueryRunner.moc"
