// The fixed reports' money totals are the sums of the amounts printed above
// them, to the grosz, with entries that a sum of doubles rounded once
// (ROUND(SUM(Value), 2)) would take one grosz away from: 1.125 (an exact
// half), 2.245 and 1.495 (doubles just below the half).
// Runs on the embedded database and again on the MariaDB server (@server).

#include "../database/DataModuleFixture.h"

#include "common/TDecimal.h"
#include "reports/TFixedReports.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// A printed amount ("1 234,50" or "1 234,50 zł") in grosze.
qlonglong groszeOf(QString text)
{
    text.remove(u" zł"_s).remove(u' ').replace(u',', u'.');
    const std::optional<TDecimal> number = TDecimal::FromText(text);
    if (!number)
        throw TError(u"not an amount: „%1”"_s.arg(text));
    return number->Units(2).value_or(-1);
}

struct TPrinted
{
    QString text;
    bool total = false;
};

/// The amounts printed in the column from `left` to `right` (inches), page by
/// page, top to bottom; a total is the one in a money form with " zł" where
/// rows print plain amounts, or else the last of the column.
QList<TPrinted> amountsIn(const TReportDocument& doc, double left, double right, bool rowsInMoneyForm)
{
    static const QRegularExpression amount(u"^-?\\d[\\d ]*,\\d\\d( zł)?$"_s);
    QList<TPrinted> out;
    for (const TReportPage& page : doc.pages)
        for (const TReportItem& item : page.items) {
            const double centre = item.rect.center().x();
            if (item.kind == TReportItem::Kind::Text && centre > left && centre < right
                && amount.match(item.text).hasMatch())
                out.append({item.text, !rowsInMoneyForm && item.text.endsWith(u" zł"_s)});
        }
    if (rowsInMoneyForm && !out.isEmpty())
        out.last().total = true;
    return out;
}

} // namespace

class TestReportTotals : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataModuleFixture> f;
    qlonglong jan = 0, zaneta = 0, product = 0;

    void entry(const QDate& day, qlonglong worker, qlonglong operation, double value)
    {
        f->my().Exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, ExpTime, Rate, Value)"
                     " VALUES (:d, :w, 'P', :o, '00:01:00', 1, '00:01:00', 1, :v)"_s,
            {{u"d"_s, day}, {u"w"_s, worker}, {u"o"_s, operation}, {u"v"_s, value}});
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<TDataModuleFixture>();
        f->dm->LoggedUser.Login = u"kierownik"_s;
        f->my().SetParamF(u"DTime"_s, 480);
        jan = f->addWorker(u"Jan"_s, u"Kowalski"_s);
        zaneta = f->addWorker(u"Żaneta"_s, u"Łęcka"_s);
        product = f->addProduct(u"Stół"_s, u"ST"_s);
        // One minute at these rates is worth as much as the rate (the product's card).
        const qlonglong a = f->addOperation(product, u"Cięcie"_s, QTime(0, 1), 1.125);
        const qlonglong b = f->addOperation(product, u"Szlif"_s, QTime(0, 1), 2.245);
        const qlonglong c = f->addOperation(product, u"Klejenie"_s, QTime(0, 1), 1.495);
        entry({2026, 6, 3}, jan, a, 1.125);
        entry({2026, 6, 3}, jan, b, 2.245);
        entry({2026, 6, 4}, jan, a, 1.125);
        entry({2026, 6, 3}, zaneta, c, 1.495);
    }
    void cleanupTestCase() { f.reset(); }

    void totalIsTheSumOfThePrintedAmounts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qlonglong>>("ids");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<bool>("rowsInMoneyForm");
        QTest::addColumn<QStringList>("totals");
        const QDate june3(2026, 6, 3);
        // 1,13 + 2,25 (the doubles' sum 3.37); with June 4: + 1,13.
        QTest::newRow("1 daily") << 1 << QList<qlonglong> {jan} << june3 << 4.60 << 5.23 << false
                                 << QStringList {u"3,38 zł"_s};
        QTest::newRow("2 monthly") << 2 << QList<qlonglong> {jan} << june3 << 4.90 << 5.53 << false
                                   << QStringList {u"4,51 zł"_s};
        // Rows per worker: 4,51 and 1,50.
        QTest::newRow("3 collective") << 3 << QList<qlonglong> {} << june3 << 4.84 << 5.67 << true
                                      << QStringList {u"6,01 zł"_s};
        // Rows per operation: 2,26, 2,25 and 1,50.
        QTest::newRow("4 product") << 4 << QList<qlonglong> {product} << june3 << 5.54 << 6.37 << true
                                   << QStringList {u"6,01 zł"_s};
        // Per operation, its workers' amounts.
        QTest::newRow("5 product in detail") << 5 << QList<qlonglong> {product} << june3 << 6.02 << 6.50 << false
                                             << QStringList {u"2,26 zł"_s, u"2,25 zł"_s, u"1,50 zł"_s};
        // One execution of each operation: 1,13 + 2,25 + 1,50.
        QTest::newRow("6 product card") << 6 << QList<qlonglong> {product} << june3 << 5.54 << 6.37 << true
                                        << QStringList {u"4,88 zł"_s};
    }

    void totalIsTheSumOfThePrintedAmounts()
    {
        QFETCH(int, kind);
        QFETCH(QList<qlonglong>, ids);
        QFETCH(QDate, day);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(bool, rowsInMoneyForm);
        QFETCH(QStringList, totals);
        TFixedReports reports(*f->dm);
        const QDate last = kind == 1 ? day : QDate(2026, 6, 30);
        const QDate first = kind == 1 ? day : QDate(2026, 6, 1);
        const QList<TFixedReports::TJob> jobs = reports.Jobs(kind, ids, first, last);
        QCOMPARE(jobs.size(), 1);
        const TReportDocument doc = reports.Build(kind, jobs.first(), first, last);
        QStringList printedTotals;
        qlonglong rows = 0;
        int rowCount = 0;
        for (const TPrinted& printed : amountsIn(doc, left, right, rowsInMoneyForm)) {
            if (!printed.total) {
                rows += groszeOf(printed.text);
                ++rowCount;
                continue;
            }
            QVERIFY2(rowCount > 0, qPrintable(printed.text));
            QCOMPARE(groszeOf(printed.text), rows);
            printedTotals << printed.text;
            rows = 0;
            rowCount = 0;
        }
        // The detailed report's operations share a number: their order is the server's.
        printedTotals.sort();
        totals.sort();
        QCOMPARE(printedTotals, totals);
    }
};

QTEST_GUILESS_MAIN(TestReportTotals)
#include "TestReportTotals.moc"
