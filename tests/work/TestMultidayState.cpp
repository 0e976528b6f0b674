// Day states for many workers and days, written as one set on the real database.
#include "../database/DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/TDbError.h"
#include "work/TMultidayState.h"

#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

// Each test starts from a reset fixture with three workers and update rights. The fixture is built
// once in initTestCase and reused by every test.
class TestMultidayState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void letters();
    void rowsDayByDayInTickedOrder();
    void lastBeforeFirstWritesTheFirstDay();
    void twiceWritesTwice();
    void failurePartWayWritesNothing();
    void readOnlyOperatorWritesNothing();
    void progressNamesDayAndWorker();

private:
    TIntArr ids(std::initializer_list<qint32> list)
    {
        TIntArr arr;
        for (qint32 v : list)
            arr.Add(v);
        return arr;
    }
    QString rows()
    {
        // Lists Work rows in insertion order as date/worker/state, separated by spaces, so tests
        // can compare slices with section().
        return fx->my()
            .Query(
                u"SELECT GROUP_CONCAT(CONCAT(Date, '/', Worker_ID, '/', State) ORDER BY ID SEPARATOR ' ') FROM Work"_s)
            .toString();
    }
    qlonglong count() { return fx->my().Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong(); }

    std::optional<TDataModuleFixture> fx;
};

void TestMultidayState::initTestCase()
{
    fx.emplace();
}

void TestMultidayState::init()
{
    fx->reset();
    // Rights "U" allow writing; readOnlyOperatorWritesNothing switches to "R".
    fx->dm->LoggedUser.Rights = u"U"_s;
    fx->addWorker(u"Jan"_s, u"Kowalski"_s, 1);
    fx->addWorker(u"Anna"_s, u"Nowak"_s, 2);
    fx->addWorker(u"Ewa"_s, u"Zając"_s, 3);
}

void TestMultidayState::cleanup()
{
    // Drops the refusing trigger even when a test stopped before its own DROP, so the next test
    // can insert.
    fx->db().connection().execute(u"DROP TRIGGER IF EXISTS WorkRefused"_s);
}

void TestMultidayState::letters()
{
    QCOMPARE(TMultidayState::LetterFor(0), QChar(u'U'));
    QCOMPARE(TMultidayState::LetterFor(1), QChar(u'C'));
    QCOMPARE(TMultidayState::LetterFor(2), QChar(u'D'));
}

void TestMultidayState::rowsDayByDayInTickedOrder()
{
    // Five days, both ends included, times three workers gives 15 rows. They go day by day, and
    // within a day in the order the IDs were given: 3, 1, 2.
    const int n = TMultidayState::Write(*fx->dm, ids({3, 1, 2}), QDate(2026, 5, 30), QDate(2026, 6, 3), u'C');
    QCOMPARE(n, 15);
    QCOMPARE(count(), 15);
    QCOMPARE(rows().section(u' ', 0, 5),
        u"2026-05-30/3/C 2026-05-30/1/C 2026-05-30/2/C 2026-05-31/3/C 2026-05-31/1/C 2026-05-31/2/C"_s);
    // Section 12 onward is the fifth day's three rows.
    QCOMPARE(rows().section(u' ', 12), u"2026-06-03/3/C 2026-06-03/1/C 2026-06-03/2/C"_s);
    // Only date, worker and state: the rest takes the database's defaults.
    QCOMPARE(fx->my()
                 .Query(u"SELECT COUNT(*) FROM Work WHERE Operation_ID IS NULL AND Quantity IS NULL AND Time IS NULL"_s)
                 .toLongLong(),
        15);
}

void TestMultidayState::lastBeforeFirstWritesTheFirstDay()
{
    // An end before the start still writes the start day once: one worker, one row.
    QCOMPARE(TMultidayState::Write(*fx->dm, ids({2}), QDate(2026, 5, 30), QDate(2026, 5, 20), u'U'), 1);
    QCOMPARE(rows(), u"2026-05-30/2/U"_s);
}

void TestMultidayState::twiceWritesTwice()
{
    TMultidayState::Write(*fx->dm, ids({1, 2}), QDate(2026, 5, 1), QDate(2026, 5, 2), u'D');
    TMultidayState::Write(*fx->dm, ids({1, 2}), QDate(2026, 5, 1), QDate(2026, 5, 2), u'D');
    // Nothing is merged: two runs of 2 workers × 2 days leave 8 rows.
    QCOMPARE(count(), 8);
    QCOMPARE(
        fx->my().Query(u"SELECT COUNT(*) FROM Work WHERE Date = '2026-05-01' AND Worker_ID = 1"_s).toLongLong(), 2);
}

void TestMultidayState::failurePartWayWritesNothing()
{
    // The trigger refuses the third day's inserts, after six rows were already written; count 0
    // afterwards shows the set is written all or nothing.
    fx->db().connection().execute(
        u"CREATE TRIGGER WorkRefused BEFORE INSERT ON Work FOR EACH ROW "
        "IF NEW.Date = '2026-05-03' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'odmowa'; "
        "END IF"_s);
    TRecordingProgress progress;
    QVERIFY_THROWS_EXCEPTION(
        TDbError, TMultidayState::Write(*fx->dm, ids({1, 2, 3}), QDate(2026, 5, 1), QDate(2026, 5, 5), u'U'));
    QCOMPARE(count(), 0);
    // The progress window must be gone even when Write throws.
    QVERIFY(!progress.isVisible());
    // The connection is usable and writes again afterwards.
    fx->db().connection().execute(u"DROP TRIGGER WorkRefused"_s);
    QCOMPARE(TMultidayState::Write(*fx->dm, ids({1}), QDate(2026, 5, 1), QDate(2026, 5, 1), u'U'), 1);
    QCOMPARE(count(), 1);
}

void TestMultidayState::readOnlyOperatorWritesNothing()
{
    fx->dm->LoggedUser.Rights = u"R"_s;
    try {
        TMultidayState::Write(*fx->dm, ids({1}), QDate(2026, 5, 1), QDate(2026, 5, 3), u'U');
        QFAIL("a read-only operator wrote");
    } catch (const TError& e) {
        // The refusal comes before any row is written, with the program's own message.
        QCOMPARE(e.message(), u"Brak uprawnień do zmiany danych."_s);
    }
    QCOMPARE(count(), 0);
}

void TestMultidayState::progressNamesDayAndWorker()
{
    TRecordingProgress progress;
    TMultidayState::Write(*fx->dm, ids({3, 1}), QDate(2026, 5, 1), QDate(2026, 5, 1), u'U');
    // The first progress text names the first day and the first worker given, 3.
    QCOMPARE(progress.texts().first(), u"Ustawianie statusu: 2026-05-01, Zając Ewa"_s);
    QVERIFY(!progress.isVisible());
}

QTEST_GUILESS_MAIN(TestMultidayState)
#include "TestMultidayState.moc"
