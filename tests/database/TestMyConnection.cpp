/*
 * Checks the connection layer against a real database set up by TestDatabase. initTestCase creates
 * one table, t, with text, date, time, number and binary columns, and every test works on it.
 * There is no init, so rows one test inserts are still there for the next; valueTypes and
 * insertIdAndAffectedRows empty the table before counting. Statements go through execute with
 * named ":name" parameters taken from a map. The results are read back through first(), results,
 * value(row, column), insertId and affectedRows. Errors must throw TDbError or TError, and the
 * connection must still answer afterwards.
 */
#include "TestDatabase.h"

#include "database/TDbError.h"
#include "database/TMyConnection.h"

#include <QDate>
#include <QTest>

// The connection layer on a real server: values in and out, bound parameters,
// procedure results and errors.
class TestMyConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void polishTextRoundTrip();
    void valueTypes();
    void datesAndTimesAsTheServerWritesThem_data();
    void datesAndTimesAsTheServerWritesThem();
    void boundParametersAreEscaped_data();
    void boundParametersAreEscaped();
    void missingParameterFails();
    void callDrainsAllResults();
    void errorsCarryServerMessage();
    void insertIdAndAffectedRows();
    void unencodableTextIsRefused();

private:
    // Built once in initTestCase and shared by every test, along with its connection and table t.
    std::unique_ptr<TestDatabase> db;
};

void TestMyConnection::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    // Created only once, and no test drops it, so each test's rows stay in t for the tests that
    // run after it.
    db->connection().execute(QStringLiteral(
        "CREATE TABLE t (id INT UNSIGNED AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(64), d DATE, tm TIME, dt DATETIME,"
        " f DOUBLE, b TINYINT(1), n INT, dec2 DECIMAL(10,2), bin VARBINARY(8))"));
}

void TestMyConnection::polishTextRoundTrip()
{
    auto& c = db->connection();
    const QString text = u"Zażółć gęślą jaźń ŻÓŁW €"_qs;
    // The :t placeholder is filled from the map by name. The same text is then bound again in the
    // WHERE clause, so the round trip also checks that comparing the text on the server works.
    c.execute(QStringLiteral("INSERT INTO t (txt) VALUES (:t)"), {{u"t"_qs, text}});
    const auto r
        = c.execute(QStringLiteral("SELECT txt, HEX(txt), CHAR_LENGTH(txt) FROM t WHERE txt = :t"), {{u"t"_qs, text}});
    QCOMPARE(r.first().rowCount(), 1);
    QCOMPARE(r.first().value(0, 0).toString(), text);
    // Stored as cp1250 bytes: one byte a letter, "ż" is 0xBF.
    QCOMPARE(r.first().value(0, 2).toLongLong(), text.size());
    QVERIFY(r.first().value(0, 1).toString().startsWith(u"5A61BF"_qs));
    // Letters in the statement text itself, not only in parameters.
    const auto r2 = c.execute(u"SELECT 'ąęśćżźńół', UPPER('ąęśćżźńół')"_qs);
    QCOMPARE(r2.first().value(0, 0).toString(), u"ąęśćżźńół"_qs);
    QCOMPARE(r2.first().value(0, 1).toString(), u"ĄĘŚĆŻŹŃÓŁ"_qs);
}

void TestMyConnection::valueTypes()
{
    auto& c = db->connection();
    // Earlier tests leave rows in t. With the table emptied, SUM(n) covers only this row, and
    // value(0, ...) reads this row.
    c.execute(QStringLiteral("DELETE FROM t"));
    c.execute(QStringLiteral("INSERT INTO t (txt, d, tm, dt, f, b, n, dec2, bin) VALUES"
                             " (:txt, :d, :tm, :dt, :f, :b, :n, :dec2, :bin)"),
        {{u"txt"_qs, QVariant()}, {u"d"_qs, QDate(2013, 5, 31)}, {u"tm"_qs, QTime(7, 30, 59)},
            {u"dt"_qs, QDateTime(QDate(2020, 2, 29), QTime(23, 59, 1))}, {u"f"_qs, 0.1 + 0.2}, {u"b"_qs, true},
            {u"n"_qs, -42}, {u"dec2"_qs, 1234.5}, {u"bin"_qs, QByteArray("\x00\x01\xff", 3)}});
    const auto r = c.execute(QStringLiteral("SELECT id, txt, d, tm, dt, f, b, n, dec2, bin, SUM(n), "
                                            "SEC_TO_TIME(100000), '0000-00-00' + INTERVAL 0 DAY FROM t"));
    const TResultSet& s = r.first();
    // Auto-increment ids come back as 64-bit integers, whatever the column's declared width.
    QCOMPARE(s.value(0, u"id"_qs).typeId(), QMetaType::LongLong);
    QVERIFY(s.value(0, u"txt"_qs).isNull());
    QCOMPARE(s.value(0, u"d"_qs), QVariant(QDate(2013, 5, 31)));
    QCOMPARE(s.value(0, u"tm"_qs), QVariant(QTime(7, 30, 59)));
    QCOMPARE(s.value(0, u"dt"_qs).toDateTime(), QDateTime(QDate(2020, 2, 29), QTime(23, 59, 1)));
    QCOMPARE(s.value(0, u"f"_qs).toDouble(), 0.1 + 0.2); // all 17 digits survive
    QCOMPARE(s.value(0, u"b"_qs), QVariant(true));
    QCOMPARE(s.value(0, u"n"_qs), QVariant(qlonglong(-42)));
    QCOMPARE(s.value(0, u"dec2"_qs), QVariant(1234.5));
    QCOMPARE(s.value(0, u"bin"_qs).toByteArray(), QByteArray("\x00\x01\xff", 3));
    QCOMPARE(s.value(0, 10), QVariant(qlonglong(-42))); // SUM of integers is an integer
    // SEC_TO_TIME(100000) is 27 h 46 min 40 s. That is more than a QTime can hold, so the value
    // arrives as its text "27:46:40".
    QCOMPARE(s.value(0, 11), QVariant(u"27:46:40"_qs)); // a duration beyond a day stays readable
    // A zero date has no QDate equivalent, so it comes back as a null QVariant.
    QVERIFY(s.value(0, 12).isNull());
}

void TestMyConnection::datesAndTimesAsTheServerWritesThem_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("date") << u"DATE('2026-03-01')"_qs << QVariant(QDate(2026, 3, 1));
    QTest::newRow("leap day") << u"DATE('2024-02-29')"_qs << QVariant(QDate(2024, 2, 29));
    QTest::newRow("zero date: none") << u"'0000-00-00' + INTERVAL 0 DAY"_qs << QVariant();
    QTest::newRow("midnight") << u"TIME('00:00:00')"_qs << QVariant(QTime(0, 0, 0));
    QTest::newRow("last second of a day") << u"TIME('23:59:59')"_qs << QVariant(QTime(23, 59, 59));
    // A time outside 00:00:00–23:59:59 is a duration, not a time of day, so it stays as the
    // server's text.
    QTest::newRow("a whole day: a duration") << u"TIME('24:00:00')"_qs << QVariant(u"24:00:00"_qs);
    QTest::newRow("below zero: a duration") << u"TIME('-00:00:01')"_qs << QVariant(u"-00:00:01"_qs);
    QTest::newRow("past a hundred hours") << u"TIME('123:04:05')"_qs << QVariant(u"123:04:05"_qs);
    // TIME(1) keeps one decimal place: 15.5 seconds becomes 15 s and 500 ms.
    QTest::newRow("fraction") << u"CAST('12:30:15.5' AS TIME(1))"_qs << QVariant(QTime(12, 30, 15, 500));
}

void TestMyConnection::datesAndTimesAsTheServerWritesThem()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    const auto r = db->connection().execute(u"SELECT "_qs + expression);
    QCOMPARE(r.first().value(0, 0), expected);
}

void TestMyConnection::boundParametersAreEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << u"O'Brien"_qs;
    QTest::newRow("injection") << u"x'); DROP TABLE t; --"_qs;
    QTest::newRow("backslash") << u"C:\\dane\\"_qs;
    QTest::newRow("double quote") << u"\"cytat\""_qs;
    // A colon followed by a word inside a bound value must not be read as another placeholder.
    QTest::newRow("colon name") << u":id :x"_qs;
    // The NUL character at the front must reach the column and come back unchanged.
    QTest::newRow("nul") << QString(QChar(0)) + u"a"_qs;
}

void TestMyConnection::boundParametersAreEscaped()
{
    QFETCH(QString, text);
    auto& c = db->connection();
    const auto id = c.execute(QStringLiteral("INSERT INTO t (txt) VALUES (:t)"), {{u"t"_qs, text}}).insertId;
    const auto r = c.execute(QStringLiteral("SELECT txt FROM t WHERE id = :id"), {{u"id"_qs, qulonglong(id)}});
    QCOMPARE(r.first().value(0, 0).toString(), text);
    // If the injection row had run as SQL, table t would be gone and this COUNT would fail. The
    // count must still be positive.
    QVERIFY(c.execute(QStringLiteral("SELECT COUNT(*) FROM t")).first().value(0, 0).toLongLong() > 0);
}

void TestMyConnection::missingParameterFails()
{
    // A placeholder with no value in the map throws TError. Binding a different, unused name does
    // not stand in for it.
    QVERIFY_THROWS_EXCEPTION(TError, db->connection().execute(QStringLiteral("SELECT :nothere"), {{u"other"_qs, 1}}));
}

void TestMyConnection::callDrainsAllResults()
{
    auto& c = db->connection();
    // The procedure returns two result sets. The call must collect both, and the second one must
    // carry a Polish letter correctly.
    c.execute(QStringLiteral("CREATE PROCEDURE two() BEGIN SELECT 1 AS a; SELECT 'ż' AS b, 2 AS c; END"));
    const auto r = c.execute(QStringLiteral("CALL two()"));
    QCOMPARE(r.results.size(), 2);
    QCOMPARE(r.results.at(1).value(0, u"b"_qs).toString(), u"ż"_qs);
    // The connection is usable straight away: nothing of the call is left pending.
    QCOMPARE(c.execute(QStringLiteral("SELECT 5")).first().value(0, 0).toInt(), 5);
}

void TestMyConnection::errorsCarryServerMessage()
{
    auto& c = db->connection();
    try {
        c.execute(QStringLiteral("SELECT * FROM no_such_table"));
        QFAIL("no error");
    } catch (const TDbError& e) {
        QVERIFY2(e.message().contains(u"no_such_table"_qs), qPrintable(e.message()));
        // The exception carries both the server's text, which names the missing table, and the
        // server's numeric code.
        QCOMPARE(e.code(), 1146u);
    }
    // After the failed statement the same connection still runs queries.
    QCOMPARE(c.execute(QStringLiteral("SELECT 1")).first().value(0, 0).toInt(), 1);
}

void TestMyConnection::insertIdAndAffectedRows()
{
    auto& c = db->connection();
    c.execute(QStringLiteral("DELETE FROM t"));
    const auto first = c.execute(QStringLiteral("INSERT INTO t (n) VALUES (1), (2), (3)"));
    // One INSERT with three value lists counts as three affected rows and reports a positive id.
    QCOMPARE(first.affectedRows, 3u);
    QVERIFY(first.insertId > 0);
    // Only the rows with n equal to 2 and 3 match, so exactly 2 rows are affected.
    QCOMPARE(c.execute(QStringLiteral("UPDATE t SET n = n + 1 WHERE n >= 2")).affectedRows, 2u);
}

void TestMyConnection::unencodableTextIsRefused()
{
    // Text the code page cannot hold must not be stored as question marks.
    QVERIFY_THROWS_EXCEPTION(
        TError, db->connection().execute(QStringLiteral("INSERT INTO t (txt) VALUES (:t)"), {{u"t"_qs, u"Привет"_qs}}));
}

QTEST_GUILESS_MAIN(TestMyConnection)
#include "TestMyConnection.moc"
