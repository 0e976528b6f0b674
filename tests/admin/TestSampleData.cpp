/*
 * Tests loading the demo SQL script and inserting random work entries through TSampleData, using
 * one database fixture for the whole run. init resets the fixture and grants rights before each
 * test, so every case starts empty, and a test that needs workers first calls LoadSampleData. Each
 * test creates a TRecordingProgress before the routine runs. It then reads the texts and bar
 * positions the routine reported, and checks that the progress is hidden again whether the routine
 * returned or threw.
 */
#include "../database/DataModuleFixture.h"
#include "ErrorOf.h"
#include "ScriptedDialogs.h"
#include "admin/TSampleData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Path of the demo script in the source tree. The tests expect it to hold exactly 12 workers and
// more operations than products.
const QString kDemo = QStringLiteral(BRENVIK_SOURCE_DIR "/data/demo.sql");

} // namespace

class TestSampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void plan_data();
    void plan();
    void sampleDataLoadsOnce();
    void failingScriptLeavesNothing_data();
    void failingScriptLeavesNothing();
    void randomWork_data();
    void randomWork();
    void randomWorkWithoutWorkersSaysWhy();
    void readOnlyOperatorInsertsNothing();

private:
    QString script(const QByteArray& text);

    // Built once in initTestCase and reset by init before each test, rather than rebuilt.
    std::unique_ptr<TDataModuleFixture> f;
    // One temporary folder for the whole run. script always writes under the same name, so each
    // call replaces the previous script.
    QTemporaryDir m_dir;
};

void TestSampleData::initTestCase()
{
    f = std::make_unique<TDataModuleFixture>();
}

void TestSampleData::init()
{
    f->reset();
    // Rights "A" let both routines insert. readOnlyOperatorInsertsNothing clears them to show
    // that, without rights, both routines throw.
    f->dm->LoggedUser.Rights = u"A"_s;
}

QString TestSampleData::script(const QByteArray& text)
{
    // If the file cannot be opened, nothing is written, but the path is still returned.
    const QString name = m_dir.filePath(u"demo.sql"_s);
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return name;
}

void TestSampleData::plan_data()
{
    // The rows fit batch = count / 100 rounded down, at least 1, and calls = count / batch rounded
    // up. For example, 250 gives batch 2 and 125 calls, and 10050 gives batch 100 and ceil(100.5)
    // = 101 calls. Zero and negative counts plan nothing.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("calls");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("negative") << -5 << 0 << 0;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("99") << 99 << 1 << 99;
    QTest::newRow("100") << 100 << 1 << 100;
    QTest::newRow("101") << 101 << 1 << 101;
    QTest::newRow("250") << 250 << 2 << 125;
    QTest::newRow("10050") << 10050 << 100 << 101;
    QTest::newRow("30000") << 30000 << 300 << 100;
    QTest::newRow("10^6") << 1000000 << 10000 << 100;
}

void TestSampleData::plan()
{
    QFETCH(int, count);
    QFETCH(int, batch);
    QFETCH(int, calls);
    const TRandomWorkPlan p = TRandomWorkPlan::For(count);
    QCOMPARE(p.batch, batch);
    QCOMPARE(p.calls, calls);
}

void TestSampleData::sampleDataLoadsOnce()
{
    TRecordingProgress progress;
    TSampleData sample(*f->dm, kDemo);
    QVERIFY(sample.LoadSampleData());
    const qlonglong workers = f->count(u"Worker"_s);
    const qlonglong products = f->count(u"Product"_s);
    const qlonglong operations = f->count(u"Operation"_s);
    QCOMPARE(workers, 12LL);
    QVERIFY(products > 0);
    QVERIFY(operations > products);
    // The in-memory worker table must be refreshed as well, not only the database.
    QCOMPARE(f->dm->mtWorker->RecordCount(), qsizetype(12));
    // The empty text comes after the refresh step, as the last text the load reports.
    QCOMPARE(progress.texts(),
        (QStringList {u"Wstawianie danych pracowników/produktów"_s, u"Odświeżanie tabel"_s, QString()}));
    QVERIFY(!progress.isVisible());

    // A second load would repeat every worker and product: it adds nothing.
    QVERIFY(!sample.LoadSampleData());
    QCOMPARE(f->count(u"Worker"_s), workers);
    QCOMPARE(f->count(u"Product"_s), products);
    QCOMPARE(f->count(u"Operation"_s), operations);
    QVERIFY(!progress.isVisible());
}

void TestSampleData::failingScriptLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("text"); // null: no file
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("bad statement after good ones")
        << QByteArray("INSERT INTO Worker (FirstName, LastName, Active) VALUES ('Jan', 'Nowak', 1);\n"
                      "INSERT INTO Product (Name, Symbol, Date, Active) VALUES ('Stół', 'ST', CURDATE(), 1);\n"
                      "INSERT INTO NoSuchTable VALUES (1);\n");
}

void TestSampleData::failingScriptLeavesNothing()
{
    QFETCH(QByteArray, text);
    // A worker already present must survive the failed load. The check below expects exactly this
    // one, so the script's own worker insert must be rolled back together with its product.
    f->addWorker(u"Anna"_s, u"Zielińska"_s);
    const QString file = text.isNull() ? m_dir.filePath(u"missing.sql"_s) : script(text);
    TRecordingProgress progress;
    // The progress object exists before the call, so the visibility check covers the path where
    // the load throws.
    QVERIFY_THROWS_EXCEPTION(TError, TSampleData(*f->dm, file).LoadSampleData());
    QCOMPARE(f->count(u"Worker"_s), 1LL);
    QCOMPARE(f->count(u"Product"_s), 0LL);
    QVERIFY(!progress.isVisible());
}

void TestSampleData::randomWork_data()
{
    QTest::addColumn<int>("count");
    for (int count : {0, 1, 99, 100, 101})
        QTest::newRow(qPrintable(QString::number(count))) << count;
}

void TestSampleData::randomWork()
{
    QFETCH(int, count);
    TSampleData sample(*f->dm, kDemo);
    QVERIFY(sample.LoadSampleData());
    TRecordingProgress progress;
    // The return value is the number of rows inserted, and both the database and the mtWork table
    // must show that number.
    QCOMPARE(sample.InsertRandomWork(count), count);
    QCOMPARE(f->count(u"Work"_s), qlonglong(count));
    QCOMPARE(f->dm->mtWork->RecordCount(), qsizetype(count));
    QVERIFY(!progress.isVisible());
    // One bar position a call: the calls add up to the count.
    const TRandomWorkPlan plan = TRandomWorkPlan::For(count);
    qsizetype positions = 0;
    for (const TProgressCall& call : progress.calls())
        positions += call.isText ? 0 : 1;
    QCOMPARE(positions, qsizetype(plan.calls));
    // A count of 0 need not report any text, so the text checks run only for positive counts.
    if (count > 0) {
        QCOMPARE(progress.texts().first(), u"Wstawianie losowych danych"_s);
        QVERIFY(progress.texts().contains(u"Odświeżanie tabel"_s));
    }
    // Every entry is priced as the program prices it.
    QCOMPARE(
        f->my().Query(u"SELECT COUNT(*) FROM Work WHERE State <> 'P' OR Operation_ID IS NULL"_s).toLongLong(), 0LL);
}

void TestSampleData::randomWorkWithoutWorkersSaysWhy()
{
    TRecordingProgress progress;
    // Nothing to draw from: the routine refuses in Polish, nothing is inserted and the progress goes away.
    const QString error = ErrorOf([this] { TSampleData(*f->dm, kDemo).InsertRandomWork(50); });
    QVERIFY2(error.contains(u"brak aktywnego pracownika"_s), qPrintable(error));
    QCOMPARE(f->count(u"Work"_s), 0LL);
    QVERIFY(!progress.isVisible());
}

void TestSampleData::readOnlyOperatorInsertsNothing()
{
    // Empty rights must make both routines throw before anything is written.
    f->dm->LoggedUser.Rights = QString();
    TSampleData sample(*f->dm, kDemo);
    QVERIFY_THROWS_EXCEPTION(TError, sample.LoadSampleData());
    QVERIFY_THROWS_EXCEPTION(TError, sample.InsertRandomWork(10));
    QCOMPARE(f->count(u"Worker"_s), 0LL);
    QCOMPARE(f->count(u"Work"_s), 0LL);
}

QTEST_GUILESS_MAIN(TestSampleData)
#include "TestSampleData.moc"
