// Figures of the database's routines at sizes a plant reaches: time totals past
// what a TIME value holds, every entry of a report counted once, the payment
// mode kept to the two the program computes, random entries that fit a day.

#include "TestDatabase.h"

#include "database/TDbError.h"
#include "database/TMyHelper.h"
#include "database/rules/TWorkRules.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

// Shares one test database across all test functions, made once in initTestCase and emptied before
// each function by init, so every function inserts its own rows with fixed IDs from scratch.
class TestRoutineTotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void secondsAsText_data();
    void secondsAsText();
    void reportTotalsPastTheTimeRange_data();
    void reportTotalsPastTheTimeRange();
    void workerRangeKeepsEveryEntry();
    void workerRangeTotalsPerOperation();
    void paymentModeRefusesOtherLetters_data();
    void paymentModeRefusesOtherLetters();
    void productivityRoundsAsTheRules_data();
    void productivityRoundsAsTheRules();
    void randomWorkFitsTheWorkingDay_data();
    void randomWorkFitsTheWorkingDay();
    void scriptsLoadInTheCommandLineClient();

private:
    // Returns the first cell of the first result set, or an invalid QVariant when the statement
    // gives no result set or an empty one; callers test isNull() and so treat "no row" and a NULL
    // cell alike.
    QVariant scalar(const QString& sql, const TSqlParams& params = {});
    // Discards any result. A failing statement surfaces as whatever execute raises, which the
    // payment-mode test expects to be a TDbError.
    void exec(const QString& sql, const TSqlParams& params = {}) { db->connection().execute(sql, params); }
    /// A plant's month: 12 workers × 22 days × 8 hours of piece-work on one operation.
    void addBusyMonth();

    // Held by pointer so the database is built in initTestCase rather than when the test object is
    // constructed.
    std::unique_ptr<TestDatabase> db;
};

void TestRoutineTotals::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestRoutineTotals::init()
{
    // Empties the tables before every test function and every data row, so rows inserted earlier
    // cannot add to the totals of the next one.
    db->emptyTables();
}

QVariant TestRoutineTotals::scalar(const QString& sql, const TSqlParams& params)
{
    const TExecResult r = db->connection().execute(sql, params);
    // value(0, 0) is the first row's first column; the isEmpty check keeps it from reading a row
    // that is not there.
    return r.hasResultSet() && !r.first().isEmpty() ? r.first().value(0, 0) : QVariant();
}

// 12 × 22 = 264 Work rows of 28 800 s each. Per worker that is 22 × 8 = 176 h; for the whole plant
// it is 12 × 176 = 2112 h = 7 603 200 s, well past 838:59:59. Value 240 is 480 pieces × 0.5.
void TestRoutineTotals::addBusyMonth()
{
    // seq_1_to_12 is a MariaDB Sequence-engine table giving the numbers 1 to 12, so worker IDs are
    // 1 to 12 and LPAD makes the last names P01 to P12.
    exec(u"INSERT INTO Worker (ID, FirstName, LastName, Active) SELECT seq, 'Jan', CONCAT('P', LPAD(seq, 2, '0')), 1 "
         "FROM seq_1_to_12"_s);
    exec(u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Krzesło', 'KRZ-01', '2024-01-02', 1)"_s);
    exec(
        u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES (1, 1, 1, 'Cięcie', '00:01:00', 0.5)"_s);
    // 8 hours of work against 8 hours by norm each day: 480 pieces of a minute.
    exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime, ExpTime, "
         "Productivity, Value, CMod) "
         "SELECT '2024-06-01' + INTERVAL d.seq - 1 DAY, w.seq, 'P', 1, '08:00:00', 0.5, 480, '00:01:00', "
         "'08:00:00', 100, 240, 'M' FROM seq_1_to_12 w JOIN seq_1_to_22 d"_s);
}

// The columns are QVariant so that one row can pass SQL NULL as an invalid QVariant and another
// can pass a qlonglong.
void TestRoutineTotals::secondsAsText_data()
{
    QTest::addColumn<QVariant>("seconds");
    QTest::addColumn<QVariant>("text");
    QTest::newRow("zero") << QVariant(0) << QVariant(u"00:00:00"_s);
    QTest::newRow("under a minute") << QVariant(59) << QVariant(u"00:00:59"_s);
    QTest::newRow("an hour") << QVariant(3600) << QVariant(u"01:00:00"_s);
    // 838 × 3600 + 59 × 60 + 59 = 3 020 399 s, the largest value a TIME column holds.
    QTest::newRow("last TIME value") << QVariant(3020399) << QVariant(u"838:59:59"_s);
    // One second more must still print as 839 hours.
    QTest::newRow("past the TIME range") << QVariant(3020400) << QVariant(u"839:00:00"_s);
    // 2112 × 3600 = 7 603 200 s, the total of addBusyMonth.
    QTest::newRow("plant's month") << QVariant(qlonglong(7603200)) << QVariant(u"2112:00:00"_s);
    // The sign goes in front of the zero-padded hours: 61 s is 00:01:01.
    QTest::newRow("negative") << QVariant(-61) << QVariant(u"-00:01:01"_s);
    QTest::newRow("NULL") << QVariant() << QVariant();
}

void TestRoutineTotals::secondsAsText()
{
    QFETCH(QVariant, seconds);
    QFETCH(QVariant, text);
    const QVariant shown = scalar(u"SELECT SecToHMS(:s)"_s, {{u"s"_s, seconds}});
    // Nullness is compared first so that the NULL row never compares strings.
    QCOMPARE(shown.isNull(), text.isNull());
    if (!text.isNull())
        QCOMPARE(shown.toString(), text.toString());
}

void TestRoutineTotals::reportTotalsPastTheTimeRange_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QStringList>("columns");
    // Each entry is the text expected in the matching entry of "columns", in the same order.
    QTest::addColumn<QStringList>("totals"); // summed over the result's rows

    const QDate d1(2024, 6, 1);
    const QDate d2(2024, 6, 30);
    // Raport03 gives one row per worker, each of 22 days × 8 h = 176 h.
    QTest::newRow("Raport03") << u"Raport03"_s << QVariantList {d1, d2} << QStringList {u"Czas"_s, u"ZNorm"_s}
                              << QStringList {u"176:00:00"_s, u"176:00:00"_s};
    // Raport15 and RaportProdukcja give a single row carrying the whole 2112 h.
    QTest::newRow("Raport15") << u"Raport15"_s << QVariantList {d1, d2, 1} << QStringList {u"Czas"_s, u"ZNorm"_s}
                              << QStringList {u"2112:00:00"_s, u"2112:00:00"_s};
    QTest::newRow("RaportWydajnosc") << u"RaportWydajnosc"_s << QVariantList {d1, d2}
                                     << QStringList {u"Czas pracy"_s, u"Czas wg normy"_s}
                                     << QStringList {u"176:00:00"_s, u"176:00:00"_s};
    QTest::newRow("RaportProdukcja") << u"RaportProdukcja"_s << QVariantList {d1, d2, true}
                                     << QStringList {u"Czas pracy"_s, u"Czas wg normy"_s}
                                     << QStringList {u"2112:00:00"_s, u"2112:00:00"_s};
    QTest::newRow("RaportPlacMiesieczne") << u"RaportPlacMiesieczne"_s << QVariantList {d1, d2}
                                          << QStringList {u"Czas akordu"_s} << QStringList {u"176:00:00"_s};
}

void TestRoutineTotals::reportTotalsPastTheTimeRange()
{
    QFETCH(QString, procedure);
    QFETCH(QVariantList, arguments);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, totals);
    addBusyMonth();
    // Twelve workers' rows of 176 hours, or one operation's row of 2112 hours:
    // either way every row shows the whole figure.
    const TResultSet set = db->my().CallResult(procedure, arguments);
    // Without at least one row the loop below would pass on an empty result.
    QVERIFY(set.rowCount() >= 1);
    for (qsizetype r = 0; r < set.rowCount(); ++r) {
        for (qsizetype c = 0; c < columns.size(); ++c)
            QCOMPARE(set.value(r, columns.at(c)).toString(), totals.at(c));
    }
}

void TestRoutineTotals::workerRangeKeepsEveryEntry()
{
    exec(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES (1, 'Jan', 'Kowalski', 1)"_s);
    exec(u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Krzesło', 'KRZ-01', '2024-01-02', 1)"_s);
    exec(
        u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES (1, 1, 1, 'Cięcie', '00:01:00', 0.5)"_s);
    // Two identical entries of one day: two rows, and a total that counts both.
    for (int i = 0; i < 2; ++i)
        exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, Value) "
             "VALUES ('2024-06-03', 1, 'P', 1, '00:10:00', 0.5, 10, 5)"_s);
    const TResultSet set = db->my().CallResult(u"Raport24"_s, {QDate(2024, 6, 1), QDate(2024, 6, 30), 1});
    // The two entries are identical in every column. A report that merged equal rows would give
    // two rows here and a total of 10 pieces and 5.
    QCOMPARE(set.rowCount(), 3);
    QCOMPARE(set.value(0, u"Ord"_s).toInt(), 0);
    QCOMPARE(set.value(1, u"Ord"_s).toInt(), 0);
    QCOMPARE(set.value(1, u"Ilosc"_s).toInt(), 10);
    // Ord 1 marks the total row: 10 + 10 pieces and 5 + 5 in value.
    QCOMPARE(set.value(2, u"Ord"_s).toInt(), 1);
    QCOMPARE(set.value(2, u"Ilosc"_s).toInt(), 20);
    QCOMPARE(set.value(2, u"Kwota"_s).toDouble(), 10.0);
}

void TestRoutineTotals::workerRangeTotalsPerOperation()
{
    // Product 2 copies product 1's symbol and operation name, so the report can only tell the two
    // operations apart by their IDs.
    exec(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES (1, 'Jan', 'Kowalski', 1)"_s);
    // A copied product keeps its symbol and its operations their names.
    exec(u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Krzesło', 'KRZ-01', '2024-01-02', 1),"
         " (2, 'Krzesło (kopia)', 'KRZ-01', '2024-01-03', 1)"_s);
    exec(u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "
         "(1, 1, 1, 'Cięcie', '00:01:00', 0.5), (2, 2, 1, 'Cięcie', '00:01:00', 0.6)"_s);
    // The entry of operation 2 falls on June 4, between the two entries of operation 1.
    exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, Value) VALUES "
         "('2024-06-03', 1, 'P', 1, '00:10:00', 0.5, 10, 5), ('2024-06-04', 1, 'P', 2, '00:20:00', 0.6, 20, 12),"
         " ('2024-06-05', 1, 'P', 1, '00:30:00', 0.5, 30, 15)"_s);
    const TResultSet set = db->my().CallResult(u"Raport24"_s, {QDate(2024, 6, 1), QDate(2024, 6, 30), 1});
    // Comparing the whole list checks the number, order and kind of rows in one step.
    QList<QPair<int, double>> shape; // (Ord, Kwota) row by row
    for (qsizetype r = 0; r < set.rowCount(); ++r)
        shape.append({set.value(r, u"Ord"_s).toInt(), set.value(r, u"Kwota"_s).toDouble()});
    // Each operation's entries, then its own total.
    const QList<QPair<int, double>> expected {{0, 5}, {0, 15}, {1, 20}, {0, 12}, {1, 12}};
    // Operation 1's entries of June 3 and June 5 come together before its total 5 + 15 = 20, and
    // operation 2's entry comes after it. A grouping by symbol or name would give a single total
    // of 32.
    QCOMPARE(shape, expected);
}

void TestRoutineTotals::paymentModeRefusesOtherLetters_data()
{
    QTest::addColumn<QString>("mode");
    // "MO" begins with a letter the routines do use, so this row shows that the whole value is
    // checked.
    QTest::newRow("X") << u"X"_s;
    QTest::newRow("digit") << u"1"_s;
    QTest::newRow("two letters") << u"MO"_s;
}

void TestRoutineTotals::paymentModeRefusesOtherLetters()
{
    QFETCH(QString, mode);
    // Storing 'O' first gives a known value against which the refused call can be checked.
    QCOMPARE(scalar(u"SELECT CMod('O')"_s).toString(), u"O"_s);
    QVERIFY_THROWS_EXCEPTION(TDbError, scalar(u"SELECT CMod(:m)"_s, {{u"m"_s, mode}}));
    // The stored mode stays.
    QCOMPARE(scalar(u"SELECT CMod(NULL)"_s).toString(), u"O"_s);
    QCOMPARE(scalar(u"SELECT Str FROM Param WHERE Symbol = 'CMod'"_s).toString(), u"O"_s);
}

void TestRoutineTotals::productivityRoundsAsTheRules_data()
{
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("expected");
    // 4896 / 3840 = 1.275, so the productivity is 127.5 %. Half to even gives 128; the row below
    // gives 21 / 40 = 52.5 %, which goes to 52.
    QTest::newRow("127.5 goes to the even 128") << 4896 << 3840;
    QTest::newRow("half to even downwards") << 21 << 40; // 52.5
    QTest::newRow("just below a half") << 1274 << 1000; // 127.4
    QTest::newRow("just above a half") << 1276 << 1000; // 127.6
    QTest::newRow("exact") << 3600 << 3600;
    QTest::newRow("a third") << 1 << 3;
    QTest::newRow("large") << 86399 << 7;
}

void TestRoutineTotals::productivityRoundsAsTheRules()
{
    QFETCH(int, actual);
    QFETCH(int, expected);
    // One piece at rate 1.0 under the "M" mode; only the Productivity field is compared.
    const int rules = TWorkRules::Compute(u"M"_s, expected, 1.0, 1, actual).Productivity.toInt();
    QCOMPARE(scalar(u"SELECT PieceProductivity(:a, :e)"_s, {{u"a"_s, actual}, {u"e"_s, expected}}).toInt(), rules);
    // Only this row is checked against a fixed number. The other rows only require that the SQL
    // function and TWorkRules agree.
    if (actual == 4896)
        QCOMPARE(rules, 128);
    // A zero second argument must give NULL. This does not depend on the data row.
    QVERIFY(scalar(u"SELECT PieceProductivity(10, 0)"_s).isNull());
}

void TestRoutineTotals::randomWorkFitsTheWorkingDay_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QVariant>("dayMinutes"); // Param "DTime"; invalid: unset (8 hours)
    QTest::addColumn<int>("daySeconds");
    QTest::newRow("a few") << 10 << QVariant() << 8 * 3600;
    QTest::newRow("many per day") << 5000 << QVariant() << 8 * 3600;
    // 60 minutes in the Param row gives a 3600 s day. The 5000-entry rows force many entries of 90
    // s and 40 min into each worker's day.
    QTest::newRow("short day") << 2000 << QVariant(60.0) << 3600;
}

void TestRoutineTotals::randomWorkFitsTheWorkingDay()
{
    QFETCH(int, n);
    QFETCH(QVariant, dayMinutes);
    QFETCH(int, daySeconds);
    if (dayMinutes.isValid())
        exec(u"INSERT INTO Param (Symbol, Flo) VALUES ('DTime', :m)"_s, {{u"m"_s, dayMinutes}});
    exec(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES (1, 'Jan', 'Kowalski', 1),"
         " (2, 'Anna', 'Nowak', 1)"_s);
    exec(u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Krzesło', 'KRZ-01', '2024-01-02', 1)"_s);
    exec(u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES (1, 1, 1, 'Cięcie', '00:01:30', 0.5),"
         " (2, 1, 2, 'Klejenie', '00:40:00', 0.4)"_s);
    db->my().Call(u"RandomWork"_s, {n});
    // RandomWork must insert exactly n entries, however many of them the days must hold.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Work"_s).toInt(), n);
    // Sums each worker's Time per date; the largest of these sums must fit in the day.
    const int longest = scalar(u"SELECT MAX(s) FROM (SELECT SUM(TIME_TO_SEC(Time)) s FROM Work "
                               "GROUP BY Worker_ID, Date) t"_s)
                            .toInt();
    QVERIFY2(longest <= daySeconds, qPrintable(u"%1 s in a day"_s.arg(longest)));
    // Every entry still computes as the record rules compute it.
    const TResultSet set = db->connection()
                               .execute(u"SELECT TIME_TO_SEC(DefTime), Quantity, TIME_TO_SEC(Time), Productivity "
                                        "FROM Work"_s)
                               .first();
    for (qsizetype r = 0; r < set.rowCount(); ++r) {
        const int norm = set.value(r, 0).toInt();
        const qlonglong qty = set.value(r, 1).toLongLong();
        const int actual = set.value(r, 2).toInt();
        // Checked before Compute, which receives the quantity.
        QVERIFY(qty >= 1);
        QCOMPARE(set.value(r, 3).toInt(), TWorkRules::Compute(u"M"_s, norm, 0.5, qty, actual).Productivity.toInt());
    }
}

void TestRoutineTotals::scriptsLoadInTheCommandLineClient()
{
    // Needs a server reachable by host and port.
    if (!TestDatabase::isServerBackend())
        QSKIP("the command-line client needs the server run");
    // A terminal without a UTF-8 locale: the client's default character set is
    // then not UTF-8, and only the scripts' own SET NAMES keeps the letters right.
    const TConnectionSettings server = TestDatabase::connectionSettings();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides every other locale variable; LANG is set as well for programs that read
    // only that one.
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"LANG"_s, u"C"_s);
    for (const char* script : {"/sql/schema.sql", "/data/demo.sql"}) {
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setStandardInputFile(QStringLiteral(BRENVIK_SOURCE_DIR) + QString::fromLatin1(script));
        // --no-defaults keeps option files from choosing a character set, so only the locale and
        // the script decide it.
        client.start(u"mariadb"_s,
            {u"--no-defaults"_s, u"--host"_s, server.host, u"--port"_s, QString::number(server.port), u"--user"_s,
                server.user, u"--password="_s + server.password, db->name()});
        // 120 s for each script; a timeout fails the test before the exit code is read.
        QVERIFY(client.waitForFinished(120000));
        // The client's stderr becomes the failure message.
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
    }
    // Each check below reads text with Polish letters from a different place: the schema's report
    // list, the demo's first worker, and a function of the schema. A script read in the wrong
    // character set would garble them.
    QCOMPARE(scalar(u"SELECT comment FROM ReportsList WHERE name = 'Raport03'"_s).toString(),
        u"dzienny (wielodniowy) raport zbiorczy pracowników"_s);
    QCOMPARE(scalar(u"SELECT FirstName FROM Worker ORDER BY ID LIMIT 1"_s).toString(), u"Łukasz"_s);
    QCOMPARE(scalar(u"SELECT WDayPL('2024-06-05')"_s).toString(), u"Śr"_s);
}

// Runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRoutineTotals)
#include "TestRoutineTotals.moc"
