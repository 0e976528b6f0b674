#include "../database/DataModuleFixture.h"
#include "ScriptedDialogs.h"
#include "admin/TMassDelete.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestMassDelete : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parseRange_data();
    void parseRange();
    void rangeIncludesBothEndDays();
    void deleteTables_data();
    void deleteTables();
    void workersStayWhileWorkNamesThem();
    void readOnlyOperatorDeletesNothing();

private:
    qlonglong workOn(const QDate& date);
    void fill();

    std::unique_ptr<TDataModuleFixture> f;
    qlonglong m_worker = 0;
    qlonglong m_operation = 0;
};

void TestMassDelete::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestMassDelete::init()
{
    f->reset();
    f->dm->LoggedUser.Rights = u"A"_s;
    fill();
}

qlonglong TestMassDelete::workOn(const QDate& date)
{
    return f->addWork(date, m_worker, u"U"_s);
}

void TestMassDelete::fill()
{
    m_worker = f->addWorker(u"Jan"_s, u"Kowalski"_s);
    const qlonglong product = f->addProduct(u"Stół"_s, u"ST"_s);
    m_operation = f->addOperation(product, u"Cięcie"_s, QTime(0, 1), 0.5);
    for (const QDate& d :
        {QDate(2013, 4, 30), QDate(2013, 5, 1), QDate(2013, 5, 15), QDate(2013, 5, 31), QDate(2013, 6, 1)})
        workOn(d);
    f->refreshAll();
}

void TestMassDelete::parseRange_data()
{
    QTest::addColumn<QString>("d1");
    QTest::addColumn<QString>("d2");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("a month") << u"2013-05-01"_s << u"2013-05-31"_s << QString();
    QTest::newRow("one day") << u"2013-05-01"_s << u" 2013-05-01 "_s << QString();
    QTest::newRow("start empty") << QString() << u"2013-05-31"_s << u"Proszę podać datę początkową."_s;
    QTest::newRow("end empty") << u"2013-05-01"_s << u"  "_s << u"Proszę podać datę końcową."_s;
    QTest::newRow("impossible day") << u"2013-02-30"_s << u"2013-05-31"_s
                                    << u"Niepoprawna data początkowa: 2013-02-30"_s;
    QTest::newRow("not a date") << u"2013-05-01"_s << u"jutro"_s << u"Niepoprawna data końcowa: jutro"_s;
    QTest::newRow("end before start") << u"2013-05-31"_s << u"2013-05-01"_s
                                      << u"Data końcowa zakresu jest wcześniejsza niż początkowa."_s;
}

void TestMassDelete::parseRange()
{
    QFETCH(QString, d1);
    QFETCH(QString, d2);
    QFETCH(QString, error);
    try {
        const TWorkDateRange range = TMassDelete::ParseRange(d1, d2);
        QVERIFY2(error.isEmpty(), "accepted a range it should refuse");
        QCOMPARE(range.Text(), d1.trimmed() + u" - "_s + d2.trimmed());
    } catch (const TError& e) {
        QCOMPARE(e.message(), error);
    }
}

void TestMassDelete::rangeIncludesBothEndDays()
{
    TRecordingProgress progress;
    const TWorkDateRange range = TMassDelete::ParseRange(u"2013-05-01"_s, u"2013-05-31"_s);
    QCOMPARE(TMassDelete(*f->dm).DeleteRange(range), 3);
    const TVarArr left = f->my().QueryList(u"SELECT Date FROM Work ORDER BY Date"_s);
    QCOMPARE(left, (TVarArr {QDate(2013, 4, 30), QDate(2013, 6, 1)}));
    QCOMPARE(f->dm->mtWork->RecordCount(), qsizetype(2));
    QCOMPARE(progress.texts(),
        (QStringList {u"Usuwanie danych z zakresu: 2013-05-01 - 2013-05-31"_s, u"Odświeżane tabel"_s, QString()}));
    QVERIFY(!progress.isVisible());
}

void TestMassDelete::deleteTables_data()
{
    QTest::addColumn<bool>("work");
    QTest::addColumn<bool>("workers");
    QTest::addColumn<bool>("products");
    QTest::newRow("all three") << true << true << true;
    QTest::newRow("work only") << true << false << false;
    QTest::newRow("work and products") << true << false << true;
}

void TestMassDelete::deleteTables()
{
    QFETCH(bool, work);
    QFETCH(bool, workers);
    QFETCH(bool, products);
    TRecordingProgress progress;
    TMassDelete(*f->dm).DeleteTables({work, workers, products});
    QCOMPARE(f->count(u"Work"_s), work ? 0 : 5LL);
    QCOMPARE(f->count(u"Worker"_s), workers ? 0 : 1LL);
    QCOMPARE(f->count(u"Product"_s), products ? 0 : 1LL);
    QCOMPARE(f->count(u"Operation"_s), 1LL); // never touched
    QCOMPARE(f->dm->mtWork->RecordCount(), qsizetype(work ? 0 : 5));
    QCOMPARE(f->dm->mtWorker->RecordCount(), qsizetype(workers ? 0 : 1));
    QStringList expected;
    if (work)
        expected << u"Usuwanie tabeli pracy"_s;
    if (workers)
        expected << u"Usuwanie tabeli pracowników"_s;
    if (products)
        expected << u"Usuwanie tabeli produktów"_s;
    expected << u"Odświeżanie tabel"_s << QString();
    QCOMPARE(progress.texts(), expected);
    QVERIFY(!progress.isVisible());
}

void TestMassDelete::workersStayWhileWorkNamesThem()
{
    TRecordingProgress progress;
    try {
        TMassDelete(*f->dm).DeleteTables({false, true, false});
        QFAIL("workers deleted under work entries");
    } catch (const TError& e) {
        QCOMPARE(
            e.message(), u"Nie można usunąć pracowników ani produktów, dopóki tabela pracy akordowej zawiera wpisy."_s);
    }
    QCOMPARE(f->count(u"Worker"_s), 1LL);
    QCOMPARE(f->count(u"Work"_s), 5LL);
    QVERIFY(!progress.isVisible());

    // With the work table empty the workers alone may go.
    f->my().Exec(u"DELETE FROM Work"_s);
    TMassDelete(*f->dm).DeleteTables({false, true, false});
    QCOMPARE(f->count(u"Worker"_s), 0LL);
    QCOMPARE(f->count(u"Product"_s), 1LL);
}

void TestMassDelete::readOnlyOperatorDeletesNothing()
{
    f->dm->LoggedUser.Rights = u"R"_s;
    QVERIFY_THROWS_EXCEPTION(TError, TMassDelete(*f->dm).DeleteTables({true, true, true}));
    QVERIFY_THROWS_EXCEPTION(
        TError, TMassDelete(*f->dm).DeleteRange(TMassDelete::ParseRange(u"2000-01-01"_s, u"2030-01-01"_s)));
    QCOMPARE(f->count(u"Work"_s), 5LL);
    QCOMPARE(f->count(u"Worker"_s), 1LL);
}

QTEST_GUILESS_MAIN(TestMassDelete)
#include "TestMassDelete.moc"
