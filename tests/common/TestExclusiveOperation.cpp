/*
 * Checks the process-wide guard that lets one long operation run at a time. Constructing a
 * TExclusiveOperation marks the program busy under its description. A second construction
 * meanwhile throws a TError naming the running one and leaves the state as it was, and destruction
 * clears it. A TStep keeps the program busy under its own description and reports it once the
 * enclosing operation has ended.
 */
#include "common/Errors.h"
#include "common/TExclusiveOperation.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Long operations let events run between their steps; a second operation
// started from those events must be refused.
class TestExclusiveOperation : public QObject
{
    Q_OBJECT

private slots:
    void secondOperationIsRefusedWhileTheFirstRuns();
    void stepKeepsTheProgramBusyButRefusesNothing();
};

namespace {

// Tries to start an operation and returns the thrown message and footer joined by '|', or an empty
// string if it was allowed. An allowed operation ends at once when the try block closes, so the
// probe never leaves the program busy.
QString RefusalOf(const QString& what)
{
    try {
        const TExclusiveOperation operation(what);
    } catch (const TError& e) {
        return e.message() + u'|' + e.footer();
    }
    return {};
}

} // namespace

void TestExclusiveOperation::secondOperationIsRefusedWhileTheFirstRuns()
{
    QVERIFY(!TExclusiveOperation::IsBusy());
    {
        const TExclusiveOperation restore(u"odtwarzanie bazy z kopii"_s);
        QVERIFY(TExclusiveOperation::IsBusy());
        QCOMPARE(TExclusiveOperation::Running(), u"odtwarzanie bazy z kopii"_s);
        QCOMPARE(RefusalOf(u"wykonywanie kopii bazy"_s),
            u"Program wykonuje teraz inną operację: odtwarzanie bazy z kopii.|Proszę poczekać na jej zakończenie i "
            u"spróbować ponownie."_s);
        // The refused one left no trace.
        QCOMPARE(TExclusiveOperation::Running(), u"odtwarzanie bazy z kopii"_s);
    }
    QVERIFY(!TExclusiveOperation::IsBusy());
    QCOMPARE(TExclusiveOperation::Running(), QString());
    // Once the first operation has ended, the same probe is allowed and returns empty.
    QCOMPARE(RefusalOf(u"wykonywanie kopii bazy"_s), QString());
}

void TestExclusiveOperation::stepKeepsTheProgramBusyButRefusesNothing()
{
    std::optional<TExclusiveOperation> operation;
    operation.emplace(u"wstawianie losowych danych"_s);
    {
        // The step is opened while the operation runs, and until the operation ends Running still
        // reports the operation's description, not the step's.
        const TExclusiveOperation::TStep step(u"zapis do bazy danych"_s);
        QCOMPARE(TExclusiveOperation::Running(), u"wstawianie losowych danych"_s);
        // The operation ends before the step does, so the order of the two lifetimes is not nested
        // here.
        operation.reset();
        // The step alone still keeps operations out.
        QVERIFY(TExclusiveOperation::IsBusy());
        QCOMPARE(TExclusiveOperation::Running(), u"zapis do bazy danych"_s);
        QVERIFY(RefusalOf(u"usuwanie danych"_s).contains(u"zapis do bazy danych"_s));
    }
    // The guard clears only when the last holder, here the step, is destroyed.
    QVERIFY(!TExclusiveOperation::IsBusy());
}

QTEST_GUILESS_MAIN(TestExclusiveOperation)
#include "TestExclusiveOperation.moc"
