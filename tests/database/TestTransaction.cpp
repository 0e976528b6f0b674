#include "TestDatabase.h"

#include "common/Errors.h"
#include "common/TExclusiveOperation.h"
#include "database/TTransaction.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// A transaction inside another one would commit what the outer one began (a
// START TRANSACTION ends the open one): it is refused, and the outer one keeps
// its rows uncommitted.
class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void committedAndRolledBack();
    void nestedTransactionIsRefused_data();
    void nestedTransactionIsRefused();
    void programIsBusyWhileOneIsOpen();

private:
    qlonglong count() { return db->connection().execute(u"SELECT COUNT(*) FROM t"_s).first().value(0, 0).toLongLong(); }
    std::unique_ptr<TestDatabase> db;
};

void TestTransaction::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    db->connection().execute(u"CREATE TABLE t (n INT) ENGINE=InnoDB"_s);
}

void TestTransaction::init()
{
    db->connection().execute(u"DELETE FROM t"_s);
}

void TestTransaction::committedAndRolledBack()
{
    {
        TTransaction transaction(db->connection());
        db->connection().execute(u"INSERT INTO t VALUES (1)"_s);
        transaction.Commit();
    }
    {
        TTransaction transaction(db->connection());
        db->connection().execute(u"INSERT INTO t VALUES (2)"_s);
    }
    QCOMPARE(count(), 1LL);
    // One after the other on the same connection is no nesting.
    TTransaction again(db->connection());
    again.Commit();
}

void TestTransaction::nestedTransactionIsRefused_data()
{
    QTest::addColumn<bool>("outerIsOurs");
    QTest::newRow("inside a TTransaction") << true;
    QTest::newRow("inside a transaction begun by a statement") << false;
}

void TestTransaction::nestedTransactionIsRefused()
{
    QFETCH(bool, outerIsOurs);
    TMyConnection& c = db->connection();
    std::optional<TTransaction> outer;
    if (outerIsOurs)
        outer.emplace(c);
    else
        c.execute(u"START TRANSACTION"_s);
    c.execute(u"INSERT INTO t VALUES (1)"_s);

    QString refusal;
    try {
        TTransaction inner(c);
        c.execute(u"INSERT INTO t VALUES (2)"_s);
        inner.Commit();
    } catch (const TError& e) {
        refusal = e.message();
    }
    QCOMPARE(refusal, u"Nie rozpoczęto zapisu: na połączeniu z bazą danych trwa inna, niezakończona transakcja."_s);

    // Nothing was committed: another connection sees no row, and the outer
    // transaction can still undo its own.
    const auto other = db->connect();
    QCOMPARE(other->execute(u"SELECT COUNT(*) FROM t"_s).first().value(0, 0).toLongLong(), 0LL);
    if (outerIsOurs)
        outer.reset();
    else
        c.execute(u"ROLLBACK"_s);
    QCOMPARE(count(), 0LL);
}

void TestTransaction::programIsBusyWhileOneIsOpen()
{
    QVERIFY(!TExclusiveOperation::IsBusy());
    {
        TTransaction transaction(db->connection());
        QCOMPARE(TExclusiveOperation::Running(), u"zapis do bazy danych"_s);
        // An operation started from the events a long write lets run is refused.
        QVERIFY_THROWS_EXCEPTION(TError, TExclusiveOperation(u"wykonywanie kopii bazy"_s));
    }
    QVERIFY(!TExclusiveOperation::IsBusy());
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "TestTransaction.moc"
