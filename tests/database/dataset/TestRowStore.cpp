// The row store against a plain list: every place answers the same after any
// mix of reading places, appending, inserting, removing and resizing.
#include "database/dataset/TRowStore.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

/// A plain list of the same places: 0 for a place not read, else the row's value.
using TPlain = QList<int>;

// Each test row has one cell. The tests only ever pass positive values, so a row never reads as 0,
// and 0 stays free to mean a place not read.
TRowStore::TRow row(int value)
{
    return {QVariant(value)};
}

int valueAt(const TRowStore& store, qsizetype i)
{
    // A place never read answers an empty row. Mapping that to 0 puts the store in the same terms
    // as the plain list, where grown places hold 0.
    const TRowStore::TRow& r = store.at(i);
    return r.isEmpty() ? 0 : r.first().toInt();
}

} // namespace

class TestRowStore : public QObject
{
    Q_OBJECT

private slots:
    void holesCostNothingAndAnswerEmpty();
    void randomChangesMatchAPlainList_data();
    void randomChangesMatchAPlainList();
};

void TestRowStore::holesCostNothingAndAnswerEmpty()
{
    TRowStore store;
    store.append(row(1));
    // Every place between 0 and the end is left unread here, so the checks below see holes answer
    // empty and not read.
    store.resize(100'000'000); // places only: no memory for them
    store.set(99'999'999, row(7));
    QCOMPARE(store.size(), 100'000'000);
    QVERIFY(store.isRead(0));
    QVERIFY(!store.isRead(50'000'000));
    QVERIFY(store.at(50'000'000).isEmpty());
    QCOMPARE(valueAt(store, 99'999'999), 7);
    // Removing a hole shifts every later place down by one. The row at 99,999,999 moves to
    // 99,999,998 and the size drops to 99,999,999.
    store.removeAt(50'000'000);
    QCOMPARE(valueAt(store, 99'999'998), 7);
    QVERIFY(!store.isRead(99'999'999)); // outside: not read
}

void TestRowStore::randomChangesMatchAPlainList_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 17u, 2026u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestRowStore::randomChangesMatchAPlainList()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TRowStore store;
    TPlain plain;
    // The value written rises by one after each write and starts at 1. Every row is therefore
    // distinct and nonzero, so a misplaced row or a lost one shows up as a wrong value, not as a
    // match.
    int next = 1;
    for (int step = 0; step < 3000; ++step) {
        // Cases 0 and 1 both write a place, so writing is picked twice as often as any other
        // change.
        const int op = random.bounded(7);
        const qsizetype n = plain.size();
        // For a non-empty list this is an existing place in [0, n). It is only used by the cases
        // that need one.
        const qsizetype at = n == 0 ? 0 : random.bounded(int(n));
        QString what;
        switch (op) {
        case 0:
        case 1: // read a place
            // Setting needs an existing place. On an empty list the step is skipped along with its
            // checks.
            if (n == 0)
                continue;
            store.set(at, row(next));
            plain[at] = next++;
            what = QStringLiteral("set %1").arg(at);
            break;
        case 2:
            store.append(row(next));
            plain.append(next++);
            what = QStringLiteral("append");
            break;
        case 3: {
            // The range [0, n] allows inserting after the last place. With n = 3, place may be 0
            // to 3.
            const qsizetype place = n == 0 ? 0 : random.bounded(int(n) + 1);
            store.insert(place, row(next));
            plain.insert(place, next++);
            what = QStringLiteral("insert %1").arg(place);
            break;
        }
        case 4:
            if (n == 0)
                continue;
            store.removeAt(at);
            plain.removeAt(at);
            what = QStringLiteral("remove %1").arg(at);
            break;
        case 5: { // grow by places not read
            // The size grows by 0 to 39. The plain list fills new places with 0, the same value
            // valueAt gives the store's unread places.
            const qsizetype grow = random.bounded(40);
            store.resize(n + grow);
            plain.resize(n + grow);
            what = QStringLiteral("grow %1").arg(grow);
            break;
        }
        case 6: { // shrink now and then
            // Only about one in five picks of this case shrinks, so the list can still grow over
            // the run.
            if (random.bounded(5) != 0)
                continue;
            // For n > 0 the new size is in [0, n), so the list always loses at least one place.
            const qsizetype to = n == 0 ? 0 : random.bounded(int(n));
            store.resize(to);
            plain.resize(to);
            what = QStringLiteral("shrink to %1").arg(to);
            break;
        }
        }
        QCOMPARE(store.size(), plain.size());
        // The nearest read places on either side, as a walk over the plain list finds them.
        for (qsizetype i = -1; i <= plain.size(); i += 1 + random.bounded(5)) {
            // The search starts just left of i, or at the last place when i is the size. For i =
            // -1 it starts at -2 and the loop does not run.
            qsizetype before = std::min(i, plain.size()) - 1;
            while (before >= 0 && plain.at(before) == 0)
                --before;
            // This clamps the i = -1 start of -2 to -1, the answer for "none before".
            before = std::max<qsizetype>(before, -1);
            // Example: for plain {0, 5, 0} and i = 2, before stops at 1 because plain[1] is 5.
            // After reaches 3, which equals the size, so it becomes -1.
            qsizetype after = i + 1;
            while (after < plain.size() && plain.at(after) == 0)
                ++after;
            if (after >= plain.size())
                after = -1;
            QCOMPARE(store.lastReadBefore(i), before);
            QCOMPARE(store.firstReadAfter(i), after);
        }
        // Every place is compared, and a failure names the step and the change that caused it.
        for (qsizetype i = 0; i < plain.size(); ++i) {
            if (valueAt(store, i) != plain.at(i))
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): place %3 holds %4, expected %5")
                                     .arg(step)
                                     .arg(what)
                                     .arg(i)
                                     .arg(valueAt(store, i))
                                     .arg(plain.at(i))));
        }
    }
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "TestRowStore.moc"
