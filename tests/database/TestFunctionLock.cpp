// The lock of the functions that must run alone, and the sessions that hold
// it, between connections of the same database as separate copies of the
// program would have them.
#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/TFunctionLock.h"
#include "database/TMyConnection.h"
#include "database/TResultSet.h"
#include "database/TSession.h"

#include <QScopeGuard>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class TestFunctionLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void secondCopyIsToldWhoHoldsIt();
    void lockOfAKilledCopyIsFreedAfterTheTimeout();
    void sessionsShowWhoWorks();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestFunctionLock::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
}

void TestFunctionLock::init()
{
    TSession::SetTimeoutSeconds(0);
    m_db->connection().execute(u"DELETE FROM FunctionLock"_s);
    m_db->connection().execute(u"DELETE FROM Session"_s);
}

void TestFunctionLock::secondCopyIsToldWhoHoldsIt()
{
    auto first = m_db->connect();
    auto second = m_db->connect();
    QString told;
    {
        TSession anna(*first, u"anna"_s, u"KOMPUTER-A"_s);
        const TFunctionLock held(*first, u"odtwarzanie bazy z kopii"_s);
        // Within the copy that holds it, the lock is no obstacle.
        {
            const TFunctionLock again(*first, u"usuwanie danych"_s);
        }
        TSession jan(*second, u"jan"_s, u"KOMPUTER-B"_s);
        try {
            const TFunctionLock refused(*second, u"usuwanie danych"_s);
        } catch (const TError& e) {
            told = e.message() + u'|' + e.footer();
        }
        QCOMPARE(m_db->my().Query(u"SELECT COUNT(*) FROM FunctionLock"_s).toInt(), 1);
    }
    QVERIFY2(told.startsWith(u"Operację wykonuje teraz operator anna na komputerze KOMPUTER-A.|odtwarzanie bazy z "
                             u"kopii, od "_s),
        qPrintable(told));
    // Freed at the end of the function; the next copy takes it.
    QCOMPARE(m_db->my().Query(u"SELECT COUNT(*) FROM FunctionLock"_s).toInt(), 0);
    TSession jan(*second, u"jan"_s, u"KOMPUTER-B"_s);
    const TFunctionLock taken(*second, u"usuwanie danych"_s);
    QCOMPARE(m_db->my().Query(u"SELECT Operation FROM FunctionLock"_s).toString(), u"usuwanie danych"_s);
}

// A copy killed while it holds the lock frees nothing itself: its connection
// ends, its heartbeat stops, and after the timeout the next copy takes it.
void TestFunctionLock::lockOfAKilledCopyIsFreedAfterTheTimeout()
{
    TSession::SetTimeoutSeconds(2);
    auto killed = m_db->connect();
    auto next = m_db->connect();
    auto anna = std::make_unique<TSession>(*killed, u"anna"_s, u"KOMPUTER-A"_s);
    auto held = std::make_unique<TFunctionLock>(*killed, u"przenumerowanie pracowników"_s);
    killed->close(); // as a kill ends it: nothing written at the end
    held.reset();
    anna.reset();
    QCOMPARE(m_db->my().Query(u"SELECT COUNT(*) FROM FunctionLock"_s).toInt(), 1);

    TSession jan(*next, u"jan"_s, u"KOMPUTER-B"_s);
    QVERIFY_THROWS_EXCEPTION(TError, TFunctionLock(*next, u"usuwanie danych"_s));
    QThread::sleep(3);
    const TFunctionLock taken(*next, u"usuwanie danych"_s);
    QCOMPARE(m_db->my().Query(u"SELECT Operation FROM FunctionLock"_s).toString(), u"usuwanie danych"_s);
}

// The administrator's list: who is logged in, from which computer; a copy
// that ended says goodbye, one that was killed drops off after the timeout.
void TestFunctionLock::sessionsShowWhoWorks()
{
    TSession::SetTimeoutSeconds(2);
    auto a = m_db->connect();
    auto b = m_db->connect();
    auto c = m_db->connect();
    TSession anna(*a, u"anna"_s, u"KOMPUTER-A"_s);
    auto jan = std::make_unique<TSession>(*b, u"jan"_s, u"KOMPUTER-B"_s);
    auto ewa = std::make_unique<TSession>(*c, u"ewa"_s, u"KOMPUTER-C"_s);
    const auto logins = [this] {
        QStringList list;
        for (const TSession::TInfo& s : TSession::Alive(m_db->connection()))
            list.append(s.login + u'@' + s.host);
        return list;
    };
    QCOMPARE(logins(), (QStringList {u"anna@KOMPUTER-A"_s, u"jan@KOMPUTER-B"_s, u"ewa@KOMPUTER-C"_s}));
    jan.reset();
    QCOMPARE(logins(), (QStringList {u"anna@KOMPUTER-A"_s, u"ewa@KOMPUTER-C"_s}));
    c->close();
    ewa.reset();
    QThread::sleep(3);
    anna.Beat();
    QCOMPARE(logins(), (QStringList {u"anna@KOMPUTER-A"_s}));
}

QTEST_GUILESS_MAIN(TestFunctionLock)
#include "TestFunctionLock.moc"
