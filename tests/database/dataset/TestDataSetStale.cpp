// Two operators on one database, as two copies of the program would be: two
// data modules, each with its own connection. A save or a deletion of a row
// the other changed or deleted since it was read keeps the first change and
// tells the second operator.
#include "../DataModuleFixture.h"
#include "TestDatabase.h"

#include "database/TDbError.h"

#include <QTest>

namespace {

const QString kQuantity = u"Quantity"_qs;
const QString kTime = u"Time"_qs;

/// What an operator did to the row: nothing yet, saved a change, deleted it.
enum class TStep
{
    EditQuantity,
    EditTime,
    Delete,
};

} // namespace

class TestDataSetStale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void secondWriteIsToldAndTheFirstKept_data();
    void secondWriteIsToldAndTheFirstKept();
    void staleFiguresAreNotSaved();
    void masterDataToo();
    void unchangedRowSavesAsBefore();
    void rowsInViewAreReadAgainByKey();

private:
    /// One operator's step on the current row of its register; throws what the dataset throws.
    static void run(TDM& dm, TStep step);
    /// The entry's column on the test's own connection.
    QVariant stored(const QString& column) { return m_f->column(u"Work"_qs, m_entry, column); }

    std::unique_ptr<TDataModuleFixture> m_f;
    std::unique_ptr<TDM> m_other;
    qlonglong m_entry = 0;
};

void TestDataSetStale::initTestCase()
{
    m_f = std::make_unique<TDataModuleFixture>();
    TConnectionSettings settings = TestDatabase::connectionSettings();
    settings.database = m_f->db().name();
    m_other = std::make_unique<TDM>(settings);
    QVERIFY2(!m_other->ErrorConnection, qPrintable(m_other->ConnectionError));
}

void TestDataSetStale::init()
{
    m_f->reset();
    const qlonglong worker = m_f->addWorker(u"Anna"_qs, u"Żak"_qs);
    const qlonglong product = m_f->addProduct(u"Stół"_qs, u"ST"_qs);
    const qlonglong operation = m_f->addOperation(product, u"Cięcie"_qs, QTime(0, 1), 0.5);
    // Nine pieces at a norm of a minute in 10 minutes.
    m_entry = m_f->my()
                  .Exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, DefTime, "
                        u"ExpTime, Productivity, Value, CMod) VALUES ('2026-12-01', :w, 'P', :o, '00:10:00', 0.5, 9, "
                        u"'00:01:00', '00:09:00', 111, 4.5, 'M')"_qs,
                      {{u"w"_qs, worker}, {u"o"_qs, operation}})
                  .insertId;
    QVERIFY(m_entry > 0);
    m_f->refreshAll();
    if (m_other->mtWork->Active()) {
        for (TDataSet* dataSet : m_other->DataSets())
            dataSet->Refresh();
    } else {
        m_other->ReconnectTables();
    }
    // Both registers show the entry as it was read now.
    QVERIFY(m_f->dm->mtWork->Locate(u"ID"_qs, m_entry));
    QVERIFY(m_other->mtWork->Locate(u"ID"_qs, m_entry));
}

void TestDataSetStale::run(TDM& dm, TStep step)
{
    TDataSet& work = *dm.mtWork;
    if (step == TStep::Delete) {
        work.Delete();
        return;
    }
    work.Edit();
    if (step == TStep::EditQuantity)
        work.SetValue(kQuantity, 20);
    else
        work.SetValue(kTime, QTime(0, 14, 24));
    work.Post();
}

// Operator A saves or deletes first; B, working from what it read before,
// then saves or deletes the same entry.
void TestDataSetStale::secondWriteIsToldAndTheFirstKept_data()
{
    QTest::addColumn<TStep>("first");
    QTest::addColumn<TStep>("second");
    QTest::addColumn<QString>("told"); // empty: nothing to tell
    QTest::addColumn<bool>("rowStaysInB");
    QTest::addColumn<QVariant>("quantity"); // stored afterwards; null: the entry is gone
    QTest::addColumn<QVariant>("time");
    const QString changed = u"Wpis został w międzyczasie zmieniony przez innego operatora. Zmiany nie zostały "
                            u"zapisane."_qs;
    QTest::newRow("edit after edit") << TStep::EditQuantity << TStep::EditTime << changed << true << QVariant(20)
                                     << QVariant(QTime(0, 10));
    QTest::newRow("edit after delete")
        << TStep::Delete << TStep::EditTime
        << u"Wpis został w międzyczasie usunięty przez innego operatora. Zmiany nie zostały zapisane."_qs << false
        << QVariant() << QVariant();
    QTest::newRow("delete after edit")
        << TStep::EditQuantity << TStep::Delete
        << u"Wpis został w międzyczasie zmieniony przez innego operatora. Nie został usunięty."_qs << true
        << QVariant(20) << QVariant(QTime(0, 10));
    QTest::newRow("delete after delete") << TStep::Delete << TStep::Delete << QString() << false << QVariant()
                                         << QVariant();
}

void TestDataSetStale::secondWriteIsToldAndTheFirstKept()
{
    QFETCH(TStep, first);
    QFETCH(TStep, second);
    QFETCH(QString, told);
    QFETCH(bool, rowStaysInB);
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, time);

    run(*m_f->dm, first);
    const qsizetype rowsBefore = m_other->mtWork->RecordCount();
    QString said;
    try {
        run(*m_other, second);
    } catch (const TError& e) {
        said = e.message();
    }
    QCOMPARE(said, told);

    TDataSet& b = *m_other->mtWork;
    QCOMPARE(b.State(), TDataSetState::Browse);
    QCOMPARE(b.RecordCount(), rowsBefore - (rowStaysInB ? 0 : 1));
    if (rowStaysInB) {
        // B now sees the entry as A left it.
        QCOMPARE(b.Value(u"ID"_qs).toLongLong(), m_entry);
        QCOMPARE(b.Value(kQuantity), quantity);
    }
    if (quantity.isNull()) {
        QCOMPARE(m_f->my().Query(u"SELECT COUNT(*) FROM Work WHERE ID = %d"_qs, m_entry).toInt(), 0);
    } else {
        QCOMPARE(stored(kQuantity).toInt(), quantity.toInt());
        QCOMPARE(stored(kTime).toTime(), time.toTime());
    }
}

// The figures of an entry follow from what is saved: a time typed over a
// stale quantity is refused, and typed again over the fresh row it gives the
// productivity of both changes (72, not the 160 of the stale quantity).
void TestDataSetStale::staleFiguresAreNotSaved()
{
    run(*m_f->dm, TStep::EditQuantity);
    try {
        run(*m_other, TStep::EditTime);
        QFAIL("the stale save went through");
    } catch (const TError& e) {
        QVERIFY2(e.footer().contains(u"00:14:24"_qs), qPrintable(e.footer()));
    }
    QCOMPARE(stored(u"Productivity"_qs).toInt(), 50); // A's: 10 min for 20 pieces
    run(*m_other, TStep::EditTime);
    QCOMPARE(stored(kQuantity).toInt(), 20);
    QCOMPARE(stored(kTime).toTime(), QTime(0, 14, 24));
    QCOMPARE(stored(u"Productivity"_qs).toInt(), 72);
    QCOMPARE(stored(u"ExpTime"_qs).toTime(), QTime(0, 20));
}

// The master-data windows save through the same datasets: a worker renamed by
// one operator is not renamed back by the other's stale save.
void TestDataSetStale::masterDataToo()
{
    const qlonglong worker = m_f->dm->mtWork->Value(u"Worker_ID"_qs).toLongLong();
    TDataSet& a = *m_f->dm->mtWorker;
    TDataSet& b = *m_other->mtWorker;
    QVERIFY(a.Locate(u"ID"_qs, worker));
    QVERIFY(b.Locate(u"ID"_qs, worker));
    a.Edit();
    a.SetValue(u"LastName"_qs, u"Żak-Nowak"_qs);
    a.Post();
    b.Edit();
    b.SetValue(u"FirstName"_qs, u"Hanna"_qs);
    QVERIFY_THROWS_EXCEPTION(TError, b.Post());
    QCOMPARE(b.Value(u"LastName"_qs).toString(), u"Żak-Nowak"_qs);
    QCOMPARE(m_f->column(u"Worker"_qs, worker, u"FirstName"_qs).toString(), u"Anna"_qs);
    QCOMPARE(m_f->column(u"Worker"_qs, worker, u"LastName"_qs).toString(), u"Żak-Nowak"_qs);
    // A change of letter case alone is a change as well.
    a.Edit();
    a.SetValue(u"LastName"_qs, u"ŻAK-NOWAK"_qs);
    a.Post();
    b.Edit();
    b.SetValue(u"FirstName"_qs, u"Hanna"_qs);
    QVERIFY_THROWS_EXCEPTION(TError, b.Post());
    QCOMPARE(m_f->column(u"Worker"_qs, worker, u"LastName"_qs).toString(), u"ŻAK-NOWAK"_qs);
}

// Without another operator in between nothing changes: saves, deletions, and
// a save of a row whose values are typed back as they were.
void TestDataSetStale::unchangedRowSavesAsBefore()
{
    TDataSet& b = *m_other->mtWork;
    b.Edit();
    b.SetValue(kQuantity, 12);
    b.Post();
    b.Edit();
    b.SetValue(kQuantity, 9);
    b.Post();
    QCOMPARE(stored(kQuantity).toInt(), 9);
    b.Edit();
    b.SetValue(u"Info"_qs, u"poprawione"_qs);
    b.Post();
    QCOMPARE(stored(u"Info"_qs).toString(), u"poprawione"_qs);
    b.Delete();
    QCOMPARE(m_f->my().Query(u"SELECT COUNT(*) FROM Work WHERE ID = %d"_qs, m_entry).toInt(), 0);
}

// A window that becomes active again reads the rows it shows by key: the
// other operator's change shows, a deleted row leaves; the clerk's open edit
// is never touched.
void TestDataSetStale::rowsInViewAreReadAgainByKey()
{
    const qlonglong second = m_f->my()
                                 .Exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, "
                                       u"CMod) SELECT '2026-12-02', Worker_ID, 'P', Operation_ID, '00:05:00', 3, 'M' "
                                       u"FROM Work WHERE ID = :id"_qs,
                                     {{u"id"_qs, m_entry}})
                                 .insertId;
    TDataSet& b = *m_other->mtWork;
    b.Refresh();
    QCOMPARE(b.RecordCount(), 2);
    QVERIFY(!b.RefreshRows(0, 1)); // nothing changed: nothing to do

    m_f->my().Query(u"UPDATE Work SET Quantity = 44 WHERE ID = %d"_qs, m_entry);
    m_f->my().Query(u"DELETE FROM Work WHERE ID = %d"_qs, second);
    b.Edit();
    b.SetValue(u"Info"_qs, u"w trakcie"_qs);
    QVERIFY(!b.RefreshRows(0, 1));
    QCOMPARE(b.RecordCount(), 2);
    b.Cancel();

    QVERIFY(b.RefreshRows(0, 1));
    QCOMPARE(b.RecordCount(), 1);
    QCOMPARE(b.Value(u"ID"_qs).toLongLong(), m_entry);
    QCOMPARE(b.Value(kQuantity).toInt(), 44);
    // The row read again is the one a save now starts from.
    b.Edit();
    b.SetValue(kTime, QTime(0, 11));
    b.Post();
    QCOMPARE(stored(kQuantity).toInt(), 44);
}

QTEST_GUILESS_MAIN(TestDataSetStale)
#include "TestDataSetStale.moc"
