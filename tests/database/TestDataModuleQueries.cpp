// The data module's query operations on a real database: payment mode,
// recalculation, lookups, usage counts, renumbering and the password digest.
#include "DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "database/rules/TWorkRules.h"

#include <QCryptographicHash>
#include <QTest>

#include <cmath>
#include <optional>
#include <utility>

class TestDataModuleQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void paymentModeIsKeptByTheDatabase();
    void recalcRewritesPieceWorkOnlyWithinTheRange();
    void recalcKeepsEachEntrysPaymentMode_data();
    void recalcKeepsEachEntrysPaymentMode();
    void operationData();
    void workDateRange();
    void workerFullName();
    void productDataAndName();
    void workerDayStats_data();
    void workerDayStats();
    void baseData();
    void additionalFieldsFollowTheEnERow();
    void usageCounts();
    void operatorsWithRight();
    void renumWorkers_data();
    void renumWorkers();
    void md5OfRfc1321Vectors_data();
    void md5OfRfc1321Vectors();
    void md5OfPolishTextMatchesTheDatabase();

private:
    // Built once in initTestCase and shared by every test function of the class.
    std::optional<TDataModuleFixture> fx;
};

void TestDataModuleQueries::initTestCase()
{
    fx.emplace();
}

void TestDataModuleQueries::init()
{
    // Resets the fixture before every test function so rows, parameters and the payment mode start
    // fresh.
    fx->reset();
}

void TestDataModuleQueries::paymentModeIsKeptByTheDatabase()
{
    // A fresh database reports "M"; SetCMod changes the mode and CMod reads it back.
    QCOMPARE(fx->dm->CMod(), u"M"_qs); // the database's default
    fx->dm->SetCMod(u"O"_qs);
    QCOMPARE(fx->dm->CMod(), u"O"_qs);
    // Stored where everyone sharing the database reads it.
    auto other = fx->db().connect();
    // Read through a separate connection and the database's CMod function, so this TDM's own state
    // plays no part.
    QCOMPARE(other->execute(u"SELECT CMod(NULL)"_qs).first().value(0, 0).toString(), u"O"_qs);
    // Set back to the default so later steps see "M" again.
    fx->dm->SetCMod(u"M"_qs);
    QCOMPARE(fx->dm->CMod(), u"M"_qs);
}

void TestDataModuleQueries::recalcRewritesPieceWorkOnlyWithinTheRange()
{
    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    // Adds a work entry, then overwrites its rate, norm, quantity and value by SQL, so the stored
    // Value can differ from what Recalc computes.
    auto entry = [&](const QDate& date, const QString& state, const QVariant& rate, const QVariant& defTime,
                     const QVariant& quantity, double value) {
        const qlonglong id = fx->addWork(date, w, state);
        fx->my().Exec(u"UPDATE Work SET Rate = :r, DefTime = :t, Quantity = :q, Value = :v WHERE ID = :id"_qs,
            {{u"r"_qs, rate}, {u"t"_qs, defTime}, {u"q"_qs, quantity}, {u"v"_qs, value}, {u"id"_qs, id}});
        return id;
    };
    const QVariant none;
    // Rate is per minute: 7 s at 0.20 is 0.02333 an execution, times 3 gives 0.07; the stored 0.06
    // is what rounding each execution to 0.02 would give, so Recalc changes it.
    const qlonglong first = entry(QDate(2026, 3, 1), u"P"_qs, 0.20, QTime(0, 0, 7), 3, 0.06);
    // 90 s at 0.50 a minute is 0.75 an execution, times 10 gives 7.50 in place of the stored 1.00.
    const qlonglong last = entry(QDate(2026, 3, 31), u"P"_qs, 0.50, QTime(0, 1, 30), 10, 1.00);
    // Same data as the last entry, but one day outside each end of the range, so both keep 1.00.
    const qlonglong before = entry(QDate(2026, 2, 28), u"P"_qs, 0.50, QTime(0, 1, 30), 10, 1.00);
    const qlonglong after = entry(QDate(2026, 4, 1), u"P"_qs, 0.50, QTime(0, 1, 30), 10, 1.00);
    // The day-wage and holiday entries have no rate, norm or quantity and must keep their stored
    // values.
    const qlonglong dayWage = entry(QDate(2026, 3, 10), u"D"_qs, none, none, none, 150.00);
    const qlonglong holiday = entry(QDate(2026, 3, 11), u"U"_qs, none, none, none, 3.00);

    // Both ends of the range are inclusive: the entries on 1 and 31 March change, and Recalc
    // returns that count, 2.
    QCOMPARE(fx->dm->Recalc(QDate(2026, 3, 1), QDate(2026, 3, 31)), 2);

    auto value = [&](qlonglong id) { return fx->column(u"Work"_qs, id, u"Value"_qs).toDouble(); };
    QVERIFY(std::abs(value(first) - 0.07) < 1e-9); // not rounded per execution
    QCOMPARE(value(last), 7.50);
    QCOMPARE(value(before), 1.00);
    QCOMPARE(value(after), 1.00);
    QCOMPARE(value(dayWage), 150.00); // a day wage is not wiped
    QCOMPARE(value(holiday), 3.00);
}

void TestDataModuleQueries::recalcKeepsEachEntrysPaymentMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QTime>("norm");
    QTest::addColumn<int>("quantity");
    // 7 s at 0.15 a minute is 0.0175 an execution: under "O" 0.02 each.
    QTest::newRow("O rounds each execution") << u"O"_qs << 0.15 << QTime(0, 0, 7) << 3;
    // The same figures under M, where the fraction of each execution is kept.
    QTest::newRow("M keeps the fraction") << u"M"_qs << 0.15 << QTime(0, 0, 7) << 3;
    // 300 s at 0.535 a minute is 2.675 an execution, which a double cannot hold exactly, so
    // rounding it under O must come out in Recalc just as in TWorkRules.
    QTest::newRow("O, binary 2.675") << u"O"_qs << 0.535 << QTime(0, 5, 0) << 4;
    // 90 s at 0.5 is exactly 0.75, so O finds nothing to round.
    QTest::newRow("O, whole grosze") << u"O"_qs << 0.5 << QTime(0, 1, 30) << 10;
}

void TestDataModuleQueries::recalcKeepsEachEntrysPaymentMode()
{
    QFETCH(QString, mode);
    QFETCH(double, rate);
    QFETCH(QTime, norm);
    QFETCH(int, quantity);
    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    const qlonglong id = fx->addWork(QDate(2026, 3, 2), w, u"P"_qs);
    // Value 99 forces Recalc to rewrite the entry, and CMod is set on the entry itself so its own
    // mode decides the rounding.
    fx->my().Exec(u"UPDATE Work SET Rate = :r, DefTime = :t, Quantity = :q, Value = 99, CMod = :m WHERE ID = :id"_qs,
        {{u"r"_qs, rate}, {u"t"_qs, norm}, {u"q"_qs, quantity}, {u"m"_qs, mode}, {u"id"_qs, id}});
    // The value saving this entry again would give, under its own mode.
    const double saved = TWorkRules::Compute(mode, norm.msecsSinceStartOfDay() / 1000, rate, quantity, 0).Value;

    // One entry lies in March, so one change; afterwards Value must equal the value TWorkRules
    // gives and CMod must be unchanged.
    QCOMPARE(fx->dm->Recalc(QDate(2026, 3, 1), QDate(2026, 3, 31)), 1);
    QCOMPARE(fx->column(u"Work"_qs, id, u"Value"_qs).toDouble(), saved);
    QCOMPARE(fx->column(u"Work"_qs, id, u"CMod"_qs).toString(), mode);
    // Nothing left to change: "Przeliczono 0 …" counts changed entries only.
    QCOMPARE(fx->dm->Recalc(QDate(2026, 3, 1), QDate(2026, 3, 31)), 0);
}

void TestDataModuleQueries::operationData()
{
    const qlonglong product = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong op = fx->addOperation(product, u"Cięcie"_qs, QTime(0, 1, 30), 0.5);
    const qlonglong noTime = fx->addOperation(product, u"Bez czasu"_qs, QVariant(), QVariant());

    // Exists separates a found row from a missing one, because a missing operation and one with
    // NULL time and rate both report zero time and zero rate.
    TOperationRec rec = fx->dm->GetOperationData(op);
    QVERIFY(rec.Exists);
    QCOMPARE(rec.Time, QTime(0, 1, 30));
    QCOMPARE(rec.Rate, 0.5);

    rec = fx->dm->GetOperationData(noTime);
    QVERIFY(rec.Exists);
    QCOMPARE(rec.Time, QTime(0, 0));
    QCOMPARE(rec.Rate, 0.0);

    // ID 0 and an ID past the ones added are both treated as missing.
    for (qlonglong missing : {qlonglong(0), op + 100}) {
        rec = fx->dm->GetOperationData(missing);
        QVERIFY(!rec.Exists);
        QCOMPARE(rec.Time, QTime(0, 0));
        QCOMPARE(rec.Rate, 0.0);
    }
}

void TestDataModuleQueries::workDateRange()
{
    // With no work entries both ends of the range come back invalid.
    TDateRange range = fx->dm->GetWorkDateRange();
    QVERIFY(!range.d1.isValid());
    QVERIFY(!range.d2.isValid());

    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    fx->addWork(QDate(2026, 3, 5), w, u"P"_qs);
    fx->addWork(QDate(2025, 12, 31), w, u"U"_qs);
    fx->addWork(QDate(2026, 1, 15), w, u"P"_qs);
    range = fx->dm->GetWorkDateRange();
    // d1 is the earliest and d2 the latest date, as QDateTime at midnight, whatever order the rows
    // were added in.
    QCOMPARE(range.d1, QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    QCOMPARE(range.d2, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
}

void TestDataModuleQueries::workerFullName()
{
    const qlonglong w = fx->addWorker(u"Łucja"_qs, u"Żak"_qs);
    // Last name first, then first name, with the Polish letters kept.
    QCOMPARE(fx->dm->GetWorkerFullName(w), u"Żak Łucja"_qs);
    // A null ID and an unknown ID both give an empty string.
    QCOMPARE(fx->dm->GetWorkerFullName(QVariant()), QString());
    QCOMPARE(fx->dm->GetWorkerFullName(w + 1), QString());
}

void TestDataModuleQueries::productDataAndName()
{
    const qlonglong p = fx->addProduct(u"Szafa dębowa"_qs, u"SZ"_qs);
    const TProductData data = fx->dm->GetProductData(p);
    QCOMPARE(data.Name, u"Szafa dębowa"_qs);
    QCOMPARE(data.Date, QDate(2026, 1, 5));
    QCOMPARE(fx->dm->GetProductName(p), u"Szafa dębowa"_qs);

    // An unknown product gives an empty name and an invalid date, and GetProductName gives an
    // empty string.
    const TProductData missing = fx->dm->GetProductData(p + 1);
    QCOMPARE(missing.Name, QString());
    QVERIFY(!missing.Date.isValid());
    QCOMPARE(fx->dm->GetProductName(p + 1), QString());
}

void TestDataModuleQueries::workerDayStats_data()
{
    QTest::addColumn<QList<QTime>>("times"); // entries of the worker on 2026-03-02
    QTest::addColumn<double>("dTime");
    QTest::addColumn<int>("workTime");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("division");

    // 2:00 plus 1:30:30 is 210.5 minutes, reported as 210; 210 of 480 is 43.75 %, reported as 44.
    QTest::newRow("ordinary day") << QList<QTime> {QTime(2, 0), QTime(1, 30, 30)} << 480.0 << 210 << 480 << 44;
    QTest::newRow("no entries") << QList<QTime> {} << 480.0 << 0 << 480 << 0;
    // With no day length set, Standard is 0 and Division is 0.
    QTest::newRow("no day length") << QList<QTime> {QTime(2, 0)} << 0.0 << 120 << 0 << 0;
    // DTime 480.7 is cut to 480, and 240 of 480 is 50 %.
    QTest::newRow("day length cut") << QList<QTime> {QTime(4, 0)} << 480.7 << 240 << 480 << 50;
    // 1 of 200 is 0.5 % and 3 of 200 is 1.5 %; halves go to the even neighbour, giving 0 and 2.
    QTest::newRow("half goes to even, down") << QList<QTime> {QTime(0, 1)} << 200.0 << 1 << 200 << 0;
    QTest::newRow("half goes to even, up") << QList<QTime> {QTime(0, 3)} << 200.0 << 3 << 200 << 2;
}

void TestDataModuleQueries::workerDayStats()
{
    QFETCH(QList<QTime>, times);
    QFETCH(double, dTime);
    QFETCH(int, workTime);
    QFETCH(int, standard);
    QFETCH(int, division);

    const qlonglong w = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    const qlonglong other = fx->addWorker(u"Anna"_qs, u"Nowak"_qs);
    const QDate day(2026, 3, 2);
    // Entries alternate between P and D to show that the state makes no difference to the sums.
    QStringList states {u"P"_qs, u"D"_qs}; // every state counts
    for (qsizetype i = 0; i < times.size(); ++i) {
        const qlonglong id = fx->addWork(day, w, states.at(i % states.size()));
        fx->my().Exec(u"UPDATE Work SET Time = :t WHERE ID = :id"_qs, {{u"t"_qs, times.at(i)}, {u"id"_qs, id}});
    }
    // Other workers and other days do not count.
    for (const auto& [worker, date] : {std::pair {other, day}, std::pair {w, day.addDays(1)}}) {
        const qlonglong id = fx->addWork(date, worker, u"P"_qs);
        fx->my().Exec(u"UPDATE Work SET Time = '05:00:00' WHERE ID = :id"_qs, {{u"id"_qs, id}});
    }
    // DTime gives the length of the day from which Standard is taken.
    fx->my().SetParamF(u"DTime"_qs, dTime);

    const TWorkerDayStats stats = fx->dm->GetWorkerDayStats(w, day);
    QCOMPARE(stats.WorkTime, workTime);
    QCOMPARE(stats.Standard, standard);
    QCOMPARE(stats.Division, division);
}

void TestDataModuleQueries::baseData()
{
    // On an empty database both counts are zero.
    TBaseData data = fx->dm->GetBaseData();
    QCOMPARE(data.WorkersCount, 0);
    QCOMPARE(data.ProductsCount, 0);
    fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    fx->addWorker(u"Anna"_qs, u"Nowak"_qs);
    fx->addProduct(u"Stół"_qs, u"ST"_qs);
    data = fx->dm->GetBaseData();
    QCOMPARE(data.WorkersCount, 2);
    QCOMPARE(data.ProductsCount, 1);
}

void TestDataModuleQueries::additionalFieldsFollowTheEnERow()
{
    // Off on an empty database; an EnEx row does not turn it on, since only the symbol EnE itself
    // is looked for.
    QVERIFY(!fx->dm->AdditionalFieldsEnabled());
    fx->my().SetParamS(u"EnEx"_qs, u"1"_qs);
    QVERIFY(!fx->dm->AdditionalFieldsEnabled());
    // The row alone counts, whatever it holds.
    fx->my().Exec(u"INSERT INTO Param (Symbol, Str, Flo) VALUES ('EnE', NULL, NULL)"_qs);
    QVERIFY(fx->dm->AdditionalFieldsEnabled());
    // Deleting the row turns the extra fields off again.
    fx->my().Exec(u"DELETE FROM Param WHERE Symbol = 'EnE'"_qs);
    QVERIFY(!fx->dm->AdditionalFieldsEnabled());
}

void TestDataModuleQueries::usageCounts()
{
    const qlonglong w1 = fx->addWorker(u"Jan"_qs, u"Kowalski"_qs);
    const qlonglong w2 = fx->addWorker(u"Anna"_qs, u"Nowak"_qs);
    const qlonglong p1 = fx->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong p2 = fx->addProduct(u"Krzesło"_qs, u"KR"_qs);
    const qlonglong p3 = fx->addProduct(u"Szafa"_qs, u"SZ"_qs);
    const qlonglong o1 = fx->addOperation(p1, u"Cięcie"_qs, QTime(0, 1), 1.0);
    const qlonglong o2 = fx->addOperation(p1, u"Klejenie"_qs, QTime(0, 1), 1.0);
    const qlonglong o3 = fx->addOperation(p2, u"Malowanie"_qs, QTime(0, 1), 1.0);
    const QDate day(2026, 3, 2);
    fx->addWork(day, w1, u"P"_qs, o1);
    fx->addWork(day, w1, u"P"_qs, o2);
    fx->addWork(day, w2, u"P"_qs, o2);
    fx->addWork(day, w2, u"P"_qs, o3);
    fx->addWork(day, w2, u"U"_qs); // no operation
    // An operation deleted before the database refused that.
    WorkOwners::WithoutCheck(fx->db().connection(), [&] { fx->addWork(day, w2, u"P"_qs, o3 + 100); });

    QCOMPARE(fx->dm->CountWorkForWorker(w1), 2);
    // w2 has four entries, including the one without an operation and the dangling one; an unknown
    // worker has none.
    QCOMPARE(fx->dm->CountWorkForWorker(w2), 4);
    QCOMPARE(fx->dm->CountWorkForWorker(w2 + 1), 0);
    QCOMPARE(fx->dm->CountProductOps(p1), 2);
    // Operations per product: p1 has two, p3 has none.
    QCOMPARE(fx->dm->CountProductOps(p3), 0);
    // The join gives what the stored function gives, row by row.
    for (qlonglong p : {p1, p2, p3}) {
        // The Query arguments fill %d, giving for each product the count the GetOpProd stored
        // function reports.
        const int byFunction
            = fx->my().Query(u"SELECT COUNT(*) FROM Work WHERE GetOpProd(Operation_ID) = %d"_qs, p).toInt();
        QCOMPARE(fx->dm->CountWorkForProduct(p), byFunction);
    }
    // p1 has o1 once and o2 twice; p2 has o3 once, and the dangling entry counts for no product.
    QCOMPARE(fx->dm->CountWorkForProduct(p1), 3);
    QCOMPARE(fx->dm->CountWorkForProduct(p2), 1);
}

void TestDataModuleQueries::operatorsWithRight()
{
    // Inserts an operator straight into the table with the given rights and active flag; login and
    // password play no part.
    auto add = [&](const QVariant& rights, bool active) {
        fx->my().Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) VALUES ('x', '', :r, :a)"_qs,
            {{u"r"_qs, rights}, {u"a"_qs, active}});
    };
    QCOMPARE(fx->dm->CountOperatorsWithRight(u"A"_qs), 0);
    add(u"A"_qs, true);
    add(u"AU"_qs, true);
    add(u"UA"_qs, false); // inactive operators count too
    add(u"U"_qs, true);
    add(QVariant(), true);
    // Counts operators whose rights contain the letter, active or not: for A they are "A", "AU"
    // and "UA"; for U "AU", "UA" and "U"; NULL rights count for neither.
    QCOMPARE(fx->dm->CountOperatorsWithRight(u"A"_qs), 3);
    QCOMPARE(fx->dm->CountOperatorsWithRight(u"U"_qs), 3);
}

void TestDataModuleQueries::renumWorkers_data()
{
    QTest::addColumn<QList<qlonglong>>("ids");
    QTest::addColumn<int>("changed");

    // changed counts the workers whose ID moves: 3, 7, 8 become 1, 2, 3, so all three; in 1, 2, 5
    // only 5 moves.
    QTest::newRow("3, 7, 8") << QList<qlonglong> {3, 7, 8} << 3;
    QTest::newRow("1, 2, 5") << QList<qlonglong> {1, 2, 5} << 1;
    QTest::newRow("1, 2, 3") << QList<qlonglong> {1, 2, 3} << 0;
    // 2, 3, 4, 10 all shift down, so four change; with no workers there is nothing to change.
    QTest::newRow("2, 3, 4, 10") << QList<qlonglong> {2, 3, 4, 10} << 4;
    QTest::newRow("none") << QList<qlonglong> {} << 0;
}

void TestDataModuleQueries::renumWorkers()
{
    QFETCH(QList<qlonglong>, ids);
    QFETCH(int, changed);

    // Each worker gets a work entry carrying its name, to follow where it goes.
    for (qlonglong id : ids) {
        // The worker is created with the requested ID and first name "W<id>" as a mark; the
        // entry's Info gets the same mark.
        fx->addWorker(u"W%1"_qs.arg(id), u"Nazwisko"_qs, id);
        const qlonglong entry = fx->addWork(QDate(2026, 3, 2), id, u"P"_qs);
        fx->my().Exec(
            u"UPDATE Work SET Info = :i WHERE ID = :id"_qs, {{u"i"_qs, u"W%1"_qs.arg(id)}, {u"id"_qs, entry}});
    }

    QCOMPARE(fx->dm->RenumWorkers(), changed);

    // Read back in ID order, which must now run from 1 to n.
    const TResultSet workers = fx->my().Exec(u"SELECT ID, FirstName FROM Worker ORDER BY ID"_qs).first();
    QCOMPARE(workers.rowCount(), ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // IDs are dense from 1 while the marks keep their old relative order.
        QCOMPARE(workers.value(i, 0).toLongLong(), qlonglong(i + 1));
        QCOMPARE(workers.value(i, 1).toString(), u"W%1"_qs.arg(ids.at(i))); // the order is kept
        // The work entries moved along with their worker.
        const QVariant info = fx->my().Query(u"SELECT Info FROM Work WHERE Worker_ID = %d"_qs, qlonglong(i + 1));
        QCOMPARE(info.toString(), u"W%1"_qs.arg(ids.at(i)));
    }
}

void TestDataModuleQueries::md5OfRfc1321Vectors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    // Standard MD5 test vectors; a null QString hashes as empty input.
    QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_qs;
    QTest::newRow("a") << u"a"_qs << u"0cc175b9c0f1b6a831c399e269772661"_qs;
    QTest::newRow("abc") << u"abc"_qs << u"900150983cd24fb0d6963f7d28e17f72"_qs;
    QTest::newRow("message digest") << u"message digest"_qs << u"f96b697d7cb7938d525a2f31aaf161d0"_qs;
    QTest::newRow("alphabet") << u"abcdefghijklmnopqrstuvwxyz"_qs << u"c3fcd3d76192e4007dfb496cca67e13b"_qs;
    QTest::newRow("alphanumeric") << u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_qs
                                  << u"d174ab98d277d9f5a5611c2c9f419d9f"_qs;
    QTest::newRow("eight times 1..0")
        << u"12345678901234567890123456789012345678901234567890123456789012345678901234567890"_qs
        << u"57edf4a22be3c955ac49da2e2107b67a"_qs;
}

void TestDataModuleQueries::md5OfRfc1321Vectors()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    // MD5Hex is static, so these rows need no database.
    QCOMPARE(TDM::MD5Hex(text), digest);
}

void TestDataModuleQueries::md5OfPolishTextMatchesTheDatabase()
{
    const QString text = u"Zażółć gęślą jaźń ŻÓŁW"_qs;
    const QString digest = TDM::MD5Hex(text);
    // The server hashes the text as it arrives over the connection, so a match shows that MD5Hex
    // hashes the same bytes the server does.
    const QString server = fx->my().Exec(u"SELECT MD5(:t)"_qs, {{u"t"_qs, text}}).first().value(0, 0).toString();
    QCOMPARE(digest, server);
    // The cp1250 bytes make the difference: the UTF-8 digest is another one.
    QVERIFY(digest != QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex()));
}

QTEST_GUILESS_MAIN(TestDataModuleQueries)
#include "TestDataModuleQueries.moc"
