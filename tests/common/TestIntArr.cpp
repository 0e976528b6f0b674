/*
 * Checks TIntArr as a growable list of integers: Add returns the index of the new item, px reads
 * by index and throws TError outside 0..Count()-1, and Implode and ImplodeSQL join the items in
 * the order they were added.
 */
#include "common/Errors.h"
#include "common/TIntArr.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestIntArr : public QObject
{
    Q_OBJECT

private slots:
    void addCountHas();
    void px();
    void implode_data();
    void implode();
};

void TestIntArr::addCountHas()
{
    TIntArr arr;
    QCOMPARE(arr.Count(), 0);
    // Add returns the index of the new item: 0 for the first, 1 for the second.
    QCOMPARE(arr.Add(12), 0);
    QCOMPARE(arr.Add(5), 1);
    QCOMPARE(arr.Count(), 2);
    QVERIFY(arr.Has(5));
    QVERIFY(!arr.Has(7));
    arr.Clear();
    QCOMPARE(arr.Count(), 0);
}

void TestIntArr::px()
{
    TIntArr arr;
    arr.Add(3);
    arr.Add(-7);
    QCOMPARE(arr.px(1), -7);
    // Index 2 is one past the end for two items; -1 is below the start; both must throw TError.
    QVERIFY_THROWS_EXCEPTION(TError, arr.px(2));
    QVERIFY_THROWS_EXCEPTION(TError, arr.px(-1));
}

void TestIntArr::implode_data()
{
    QTest::addColumn<QList<qint32>>("items");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("sql");

    // An empty list gives an empty string from both joins, not "()" or a stray separator.
    QTest::newRow("empty") << QList<qint32>() << QString() << QString();
    QTest::newRow("one") << QList<qint32> {40} << u"40"_s << u"(ID=40)"_s;
    // ImplodeSQL wraps each item as (ID=v) and joins them with " OR ": {12, 5, 40} gives three
    // terms in that order.
    QTest::newRow("in list order") << QList<qint32> {12, 5, 40} << u"12,5,40"_s << u"(ID=12) OR (ID=5) OR (ID=40)"_s;
}

void TestIntArr::implode()
{
    QFETCH(QList<qint32>, items);
    QFETCH(QString, plain);
    QFETCH(QString, sql);
    TIntArr arr;
    for (qint32 v : items)
        arr.Add(v);
    QCOMPARE(arr.Implode(u","_s), plain);
    QCOMPARE(arr.ImplodeSQL(u"ID"_s), sql);
}

QTEST_GUILESS_MAIN(TestIntArr)
#include "TestIntArr.moc"
