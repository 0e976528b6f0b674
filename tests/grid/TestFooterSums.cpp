// Footers add up to the rows shown above them, to the grosz: on the operations'
// "Iloczyn" and the work register's "Koszt", with amounts that a sum of
// doubles rounded once (ROUND(SUM(x), 2)) takes elsewhere than the sum of the
// shown amounts; and whole numbers past 2^53 keep their last digit.
// Runs on the embedded database and again on the MariaDB server (@server).

#include "../database/DataModuleFixture.h"

#include "common/TDecimal.h"
#include "common/TMoney.h"
#include "grid/TFooterSums.h"

#include <QTest>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// A shown amount ("1 234,50") in hundredths.
qlonglong hundredthsOf(const QString& shown)
{
    QString text = shown;
    text.remove(u' ').replace(u',', u'.');
    const std::optional<TDecimal> number = TDecimal::FromText(text);
    if (!number)
        throw TError(u"not an amount: „%1”"_s.arg(shown));
    return number->Units(2).value_or(-1);
}

/// The sum of a column's texts as the grid shows them, every row loaded.
qlonglong shownSum(TDataSet& dataSet, const QString& field)
{
    dataSet.Last();
    qlonglong sum = 0;
    for (qsizetype row = 0; row < dataSet.RecordCount(); ++row)
        sum += hundredthsOf(dataSet.DisplayText(row, field));
    return sum;
}

} // namespace

class TestFooterSums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fx.emplace(); }
    void init() { fx->reset(); }

    void operationsProductAddsTheShownRows();
    void workValueAddsTheShownRows_data();
    void workValueAddsTheShownRows();
    void serverRoundsAsTheCells_data();
    void serverRoundsAsTheCells();
    void wholeNumbersPast53BitsStayExact();

private:
    std::optional<TDataModuleFixture> fx;
};

void TestFooterSums::operationsProductAddsTheShownRows()
{
    // One minute at these rates: 1.125 (an exact half), 2.245 and 1.495 (a
    // double just below the half). Rows 1,13 + 2,25 + 1,50 = 4,88.
    const qlonglong product = fx->addProduct(u"Stół"_s, u"ST"_s);
    for (const double rate : {1.125, 2.245, 1.495})
        fx->addOperation(product, u"Cięcie"_s, QTime(0, 1), rate);
    fx->refreshAll();
    TDataSet& operation = *fx->dm->mtOperation;
    const QStringList rows {
        operation.DisplayText(0, u"TxR"_s), operation.DisplayText(1, u"TxR"_s), operation.DisplayText(2, u"TxR"_s)};
    QCOMPARE(rows, (QStringList {u"1,13"_s, u"2,25"_s, u"1,50"_s}));
    // The server's ROUND of a DOUBLE (the footer's old way) lands elsewhere.
    const double old
        = fx->my().Query(u"SELECT SUM(ROUND(TIME_TO_SEC(Time) * Rate / 60, 2)) FROM Operation"_s).toDouble();
    QVERIFY2(std::abs(old - 4.88) > 0.005, qPrintable(QString::number(old)));

    TFooterSums footer;
    footer.set(u"TxR"_s, TAggregate::Sum, u"##0.00"_s); // as the operations window asks
    QCOMPARE(footer.refresh(operation), QString());
    QCOMPARE(footer.text(u"TxR"_s), u"4,88"_s);
    QCOMPARE(hundredthsOf(footer.text(u"TxR"_s)), shownSum(operation, u"TxR"_s));
}

void TestFooterSums::workValueAddsTheShownRows_data()
{
    QTest::addColumn<QString>("filter");
    // Unfiltered, the footer reads the day sums Work's triggers keep; limited
    // by a worker, it reads the entries.
    QTest::newRow("day sums") << QString();
    QTest::newRow("entries") << u"Worker_ID = 1"_s;
}

void TestFooterSums::workValueAddsTheShownRows()
{
    QFETCH(QString, filter);
    const qlonglong worker = fx->addWorker(u"Jan"_s, u"Kowalski"_s, 1);
    const QList<QPair<QDate, double>> entries {{{2026, 3, 2}, 1.125}, {{2026, 3, 2}, 2.245}, {{2026, 3, 3}, 1.495},
        {{2026, 3, 3}, 0.285}, {{2026, 3, 4}, 1234.005}};
    for (const auto& [day, value] : entries) {
        const qlonglong id = fx->addWork(day, worker, u"P"_s);
        fx->my().Exec(u"UPDATE Work SET Value = :v WHERE ID = :id"_s, {{u"v"_s, value}, {u"id"_s, id}});
    }
    TDataSet& work = *fx->dm->mtWork;
    work.setFilter(filter);
    work.setFiltered(!filter.isEmpty());
    work.Refresh();
    TFooterSums footer;
    footer.set(u"Value"_s, TAggregate::Sum, u"# ### ##0.00"_s); // as the work register asks
    QCOMPARE(footer.refresh(work), QString());
    // 1,13 + 2,25 + 1,50 + 0,29 + 1 234,01; the doubles' sum rounded once is 1 239,16.
    QCOMPARE(footer.text(u"Value"_s), u"1 239,18"_s);
    QCOMPARE(hundredthsOf(footer.text(u"Value"_s)), shownSum(work, u"Value"_s));
}

void TestFooterSums::serverRoundsAsTheCells_data()
{
    QTest::addColumn<double>("value");
    for (const double v : {1.125, 2.245, 1.495, 0.285, -2.675, 0.1 + 0.2, 1234.005, 10.0 / 3, 0.005, 99999.995,
             1.0000005, 1e-9, 7.0 / 60 * 0.45 * 11})
        QTest::addRow("%.17g", v) << v;
}

void TestFooterSums::serverRoundsAsTheCells()
{
    // The SQL a footer sums with rounds each value as the cell shows it.
    QFETCH(double, value);
    const QVariant server
        = fx->db()
              .connection()
              .execute(u"SELECT %1"_s.arg(TMoney::RoundedSql(u"CAST(:v AS DOUBLE)"_s)), {{u"v"_s, value}})
              .first()
              .value(0, 0);
    QCOMPARE(hundredthsOf(server.toString().replace(u'.', u',')), TMoney::Grosze(value));
}

void TestFooterSums::wholeNumbersPast53BitsStayExact()
{
    // 2^53 + 1 is no double: every path that went through one showed …992.
    TMyConnection& c = fx->db().connection();
    c.execute(u"DROP TABLE IF EXISTS BigCounts"_s);
    c.execute(u"CREATE TABLE BigCounts (ID INT PRIMARY KEY, N BIGINT)"_s);
    c.execute(u"INSERT INTO BigCounts VALUES (1, 9007199254740993)"_s);
    TDataSet counts(u"mtBigCounts"_s);
    counts.setConnection(&c);
    counts.setTableName(u"BigCounts"_s);
    TFieldDef id;
    id.name = u"ID"_s;
    id.kind = TFieldKind::Int64;
    counts.addField(id);
    TFieldDef n;
    n.name = u"N"_s;
    n.kind = TFieldKind::Int64;
    n.displayFormat = u"# ##0"_s;
    counts.addField(n);
    counts.Open();
    QCOMPARE(counts.DisplayText(0, u"N"_s), u"9 007 199 254 740 993"_s);
    TFooterSums footer;
    footer.set(u"N"_s, TAggregate::Sum);
    QCOMPARE(footer.refresh(counts), QString());
    QCOMPARE(footer.text(u"N"_s), u"9 007 199 254 740 993"_s);
    counts.Close();
    c.execute(u"DROP TABLE BigCounts"_s);
}

QTEST_GUILESS_MAIN(TestFooterSums)
#include "TestFooterSums.moc"
