#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/TLongStatements.h"
#include "database/TMyConnection.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The short wait for a server's answer ends an ordinary statement of a server
// that stopped answering; the program's own long statements (restore, mass
// deletion, recalculation) wait longer. The ordinary wait is shortened to one
// second here, and the server's SLEEP stands in for a long statement.
class TestLongStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longStatementRunsOnlyInsideTheScope_data();
    void longStatementRunsOnlyInsideTheScope();
    void embeddedServerHasNoWait();
};

namespace {

/// The error of a statement that outlasts the wait; empty when it ran.
QString sleepBeyondTheWait(TMyConnection& connection)
{
    try {
        connection.execute(u"SELECT SLEEP(3)"_s);
    } catch (const TError& e) {
        // The connection is gone with the answer; the next statement needs a new one.
        connection.close();
        connection.open();
        return e.message();
    }
    return {};
}

} // namespace

void TestLongStatements::initTestCase()
{
    TestDatabase::startServer();
}

void TestLongStatements::longStatementRunsOnlyInsideTheScope_data()
{
    QTest::addColumn<bool>("inScope");
    QTest::addColumn<bool>("openedInScope");
    QTest::newRow("ordinary statement") << false << false;
    QTest::newRow("inside the scope") << true << false;
    QTest::newRow("connection opened inside the scope") << true << true;
}

void TestLongStatements::longStatementRunsOnlyInsideTheScope()
{
    if (!TestDatabase::isServerBackend())
        QSKIP("the wait belongs to server connections");
    QFETCH(bool, inScope);
    QFETCH(bool, openedInScope);
    TMyConnection connection(TestDatabase::connectionSettings());
    connection.setReadTimeout(1);
    std::optional<TLongStatements> scope;
    if (!openedInScope)
        connection.open();
    if (inScope)
        scope.emplace();
    if (openedInScope)
        connection.open();
    QCOMPARE(connection.readTimeout(), inScope ? TMyConnection::kLongStatementSeconds : 1u);

    const QString error = sleepBeyondTheWait(connection);
    if (inScope) {
        QCOMPARE(error, QString());
        // Once the scope has ended, the short wait is back on the same connection.
        scope.reset();
        QCOMPARE(connection.readTimeout(), 1u);
        QVERIFY(!sleepBeyondTheWait(connection).isEmpty());
    } else {
        QVERIFY2(error.startsWith(u"Serwer bazy danych %1 nie odpowiedział w ciągu 1 s albo przerwał połączenie. "
                                  u"Ostatnia operacja nie została zapisana."_s.arg(connection.settings().host)),
            qPrintable(error));
    }
    QCOMPARE(connection.execute(u"SELECT 1"_s).first().value(0, 0).toInt(), 1);
}

void TestLongStatements::embeddedServerHasNoWait()
{
    if (TestDatabase::isServerBackend())
        QSKIP("the embedded server runs in this process");
    TestDatabase db;
    QCOMPARE(db.connection().readTimeout(), 0u);
    const TLongStatements scope;
    QCOMPARE(db.connection().readTimeout(), 0u);
    QCOMPARE(db.connection().execute(u"SELECT SLEEP(0.1)"_s).first().value(0, 0).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestLongStatements)
#include "TestLongStatements.moc"
