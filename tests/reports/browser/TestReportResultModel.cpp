/*
 * Runs the browser's result model on a test database filled once by FillReportEntries. Each slot
 * gets a TResultSet from TReportCatalog::Run, hands it to TReportResultModel::setResult with sums
 * on or off, and reads headers, cells, footers, group rows and column formats. Some slots create a
 * throwaway procedure, run it and drop it again. The Polish default locale set first drives the
 * decimal commas and spaced thousands every expected text relies on.
 */
#include "../ReportFixtures.h"
#include "TestDatabase.h"
#include "database/TMyConnection.h"
#include "database/TUserData.h"
#include "reports/browser/TReportCatalog.h"
#include "reports/browser/TReportOutput.h"
#include "reports/browser/TReportResultModel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QTest>

// The browser's table on the real report procedures: sums by column type,
// groups with their sums, sorting, and what copies and charts take.
class TestReportResultModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sumsFollowTheColumnTypes();
    void plainFieldNamesGetCaptions_data();
    void plainFieldNamesGetCaptions();
    void groupsShowTheirOwnSums();
    void sortingKeepsGroupsAndSums();
    void moneyGetsAFooterSumOnly();
    void onlyMoneyIsInZlotyAndCellsAreGroupedAsTheirSums();
    void sumsAddTheShownCellsExactly();
    void copiesAndChartTakeTheShownOrder();
    void lookupListsOfferInactiveOnesMarked();
    void lastValuesAreStoredOnlyWithTheWriteRight();

private:
    // Runs the efficiency procedure for May and June 2013, the three-row, eight-column result
    // several slots share.
    TResultSet efficiency();

    // Created once for the whole case; every slot borrows its connection.
    std::unique_ptr<TestDatabase> m_db;
};

void TestReportResultModel::initTestCase()
{
    // Set before any model is built, since expected texts such as "255,88" use the comma and space
    // separators of the Polish locale.
    QLocale::setDefault(QLocale(QLocale::Polish));
    m_db = std::make_unique<TestDatabase>();
    FillReportEntries(*m_db);
}

TResultSet TestReportResultModel::efficiency()
{
    TReportCatalog catalog(m_db->connection());
    return catalog.Run(
        u"CALL RaportWydajnosc(:d1,:d2)"_s, {{u"d1"_s, QDate(2013, 5, 1)}, {u"d2"_s, QDate(2013, 6, 30)}});
}

void TestReportResultModel::sumsFollowTheColumnTypes()
{
    TReportResultModel model;
    // The tester checks the model's signals and indexes against the item-model rules on every
    // change and fails the test on a breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setResult(efficiency(), true);
    QCOMPARE(model.rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
        (QStringList {u"Pracownik"_s, u"Miesiąc"_s, u"Wpisów"_s, u"Wykonań"_s, u"Czas pracy"_s, u"Czas wg normy"_s,
            u"Wydajność [%]"_s, u"Kwota [zł]"_s}));
    // Whole numbers "# ### ### ### ##0", floats with two decimals, texts and times none.
    QCOMPARE(model.footerText(0), QString());
    QCOMPARE(model.footerText(1), QString());
    // Integer sums count up the column: 4 entries over the three rows.
    QCOMPARE(model.footerText(2), u"4"_s);
    QCOMPARE(model.footerText(3), u"38"_s);
    QCOMPARE(model.footerText(4), QString());
    // The efficiency column is a float, so its sum shows two decimals with a comma.
    QCOMPARE(model.footerText(6), u"255,88"_s);
    QCOMPARE(model.footerText(7), u"52,50"_s);
    QCOMPARE(model.columns().at(3).view.displayFormat, u"# ### ### ### ##0"_s);
    QCOMPARE(model.columns().at(6).view.displayFormat, u"# ### ### ### ##0.00"_s);
    // Summed numeric columns are right-aligned; the text column 0 is not.
    QVERIFY(model.columns().at(3).view.isRightAligned());
    QVERIFY(!model.columns().at(0).view.isRightAligned());
    QCOMPARE(model.data(model.index(0, 6)).toString(), u"105,88"_s);
    QCOMPARE(model.data(model.index(2, 7)).toString(), u"4,75"_s);

    // Without sums nothing is summed and the server's values show plainly.
    model.setResult(efficiency(), false);
    QCOMPARE(model.footerText(2), QString());
    QCOMPARE(model.data(model.index(0, 6)).toString(), u"105,88"_s);
}

// The procedures the printed reports read keep their plain field names; the
// browser's header says them as words, the rest of a result as it is named.
void TestReportResultModel::plainFieldNamesGetCaptions_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("headers");
    // The dates are literals in the statement, so it runs with an empty parameter map.
    QTest::newRow("collective") << u"CALL Raport03('2013-05-01', '2013-06-30')"_s
                                << QStringList {u"Pracownik"_s, u"Czas"_s, u"Czas oczekiwany"_s, u"Wydajność [%]"_s,
                                       u"Kwota"_s, u"Czas [s]"_s, u"Czas oczekiwany [s]"_s};
    QTest::newRow("worker's operations") << u"CALL Raport24('2013-05-01', '2013-06-30', 1)"_s
                                         << QStringList {u"Suma operacji"_s, u"Data"_s, u"Dzień tygodnia"_s,
                                                u"Status"_s, u"Czynność"_s, u"Czas"_s, u"Ilość"_s, u"Stawka"_s,
                                                u"Kwota"_s, u"Uwagi"_s};
}

void TestReportResultModel::plainFieldNamesGetCaptions()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, headers);
    TReportCatalog catalog(m_db->connection());
    TReportResultModel model;
    model.setResult(catalog.Run(statement, {}), true);
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    // The amount is still summed under its new caption.
    QVERIFY(!model.footerText(int(headers.indexOf(u"Kwota"_s))).isEmpty());
}

void TestReportResultModel::groupsShowTheirOwnSums()
{
    TReportResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setResult(efficiency(), true);
    // Grouping by the worker column makes two groups of the three rows.
    model.setGroupColumn(0);
    QCOMPARE(model.groupCount(), 2);
    // Groups start collapsed: one header row each.
    QCOMPARE(model.rowCount(), 2);
    // A header row shows the caption, the value and the row count in its Polish plural: "wiersz"
    // for 1, "wiersze" for 2.
    QCOMPARE(model.data(model.index(0, 0)).toString(), u"Pracownik: Kowalski Jan (1 wiersz)"_s);
    QCOMPARE(model.data(model.index(1, 0)).toString(), u"Pracownik: Nowak Anna (2 wiersze)"_s);

    // Expanding group 1 adds its two data rows and a footer after its header: 2 headers + 2 rows +
    // 1 footer = 5.
    model.setGroupExpanded(1, true);
    QCOMPARE(model.rowCount(), 5); // header, header, two rows, footer
    QCOMPARE(model.rowKind(4), TReportResultModel::RowKind::GroupFooter);
    // The group footer holds only Nowak Anna's two rows: 2 entries, 8 executions, 150,00 and
    // 14,75.
    QCOMPARE(model.data(model.index(4, 2)).toString(), u"2"_s);
    QCOMPARE(model.data(model.index(4, 3)).toString(), u"8"_s);
    QCOMPARE(model.data(model.index(4, 6)).toString(), u"150,00"_s);
    QCOMPARE(model.data(model.index(4, 7)).toString(), u"14,75"_s);
    // The grouped column itself gets no value in the footer row.
    QCOMPARE(model.data(model.index(4, 0)).toString(), QString());
    // The grand total stays the same.
    QCOMPARE(model.footerText(3), u"38"_s);

    model.setAllGroupsExpanded(true);
    // Both groups open: 2 headers, 3 data rows and 2 footers make 7.
    QCOMPARE(model.rowCount(), 7);
    // Column -1 ends grouping and the plain three rows return.
    model.setGroupColumn(-1);
    QCOMPARE(model.rowCount(), 3);
}

void TestReportResultModel::sortingKeepsGroupsAndSums()
{
    TReportResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setResult(efficiency(), true);
    // Descending by efficiency gives 105,88, then 100,00, then 50,00.
    model.sort(6, Qt::DescendingOrder);
    QCOMPARE(model.data(model.index(0, 6)).toString(), u"105,88"_s);
    QCOMPARE(model.data(model.index(1, 6)).toString(), u"100,00"_s);
    QCOMPARE(model.data(model.index(2, 6)).toString(), u"50,00"_s);
    model.setGroupColumn(0);
    model.setAllGroupsExpanded(true);
    // Inside a group the sorted order holds.
    QCOMPARE(model.data(model.index(4, 1)).toString(), u"2013-06"_s);
    QCOMPARE(model.data(model.index(5, 1)).toString(), u"2013-05"_s);
    // Re-sorting keeps which groups are expanded.
    model.sort(1, Qt::AscendingOrder);
    QVERIFY(model.isGroupExpanded(1));
    QCOMPARE(model.data(model.index(4, 1)).toString(), u"2013-05"_s);
    // Polish letters sort as the alphabet has them, without regard to case.
    QVERIFY(CompareReportValues(u"łąka"_s, u"Mąka"_s) < 0);
    QVERIFY(CompareReportValues(u"Lato"_s, u"łąka"_s) < 0);
    // A null value sorts before any number, and an integer and a double compare by value.
    QVERIFY(CompareReportValues(QVariant(), qlonglong(1)) < 0);
    QVERIFY(CompareReportValues(qlonglong(10), 9.5) > 0);
}

void TestReportResultModel::moneyGetsAFooterSumOnly()
{
    TMyConnection& c = m_db->connection();
    c.execute(u"DROP PROCEDURE IF EXISTS RaportKwotTestowy"_s);
    // A throwaway procedure with a DECIMAL amount and a SUM column, dropped first in case an
    // earlier run left it.
    c.execute(u"CREATE PROCEDURE RaportKwotTestowy() COMMENT 'kwoty' "
              u"SELECT 'a' Grupa, CAST(1234.5 AS DECIMAL(10,2)) Kwota, SUM(1) Sztuk "
              u"UNION ALL SELECT 'a', 0.25, 2"_s);
    TReportCatalog catalog(c);
    TReportResultModel model;
    model.setResult(catalog.Run(u"CALL RaportKwotTestowy()"_s, {}), true);
    // The DECIMAL column named Kwota is summed as currency, the SUM(1) column as an integer.
    QCOMPARE(model.columns().at(1).sum, TSumKind::Currency);
    QCOMPARE(model.columns().at(2).sum, TSumKind::Integer);
    // 1234.50 + 0.25 = 1234.75, with the zloty sign in the footer.
    QCOMPARE(model.footerText(1), u"1 234,75 zł"_s);
    QCOMPARE(model.footerText(2), u"3"_s);
    model.setGroupColumn(0);
    model.setAllGroupsExpanded(true);
    // Row 3 is group a's footer after its header and two rows: its currency cell stays empty, the
    // integer one holds 1 + 2 = 3.
    QCOMPARE(model.data(model.index(3, 1)).toString(), QString());
    QCOMPARE(model.data(model.index(3, 2)).toString(), u"3"_s);
    c.execute(u"DROP PROCEDURE RaportKwotTestowy"_s);
}

void TestReportResultModel::onlyMoneyIsInZlotyAndCellsAreGroupedAsTheirSums()
{
    TMyConnection& c = m_db->connection();
    c.execute(u"DROP PROCEDURE IF EXISTS RaportWagTestowy"_s);
    // One DECIMAL value under different names, so the name decides the sum kind: Kwota and a
    // "[zł]" caption are currency, Waga is a float, and AVG gives a float.
    c.execute(u"CREATE PROCEDURE RaportWagTestowy() COMMENT 'wagi' "
              u"SELECT CAST(1234.5 AS DECIMAL(10,2)) Kwota, CAST(1234.5 AS DECIMAL(10,2)) Waga, "
              u"CAST(1234.5 AS DECIMAL(10,2)) `Koszt [zł]`, AVG(1234) `Średnio`"_s);
    TReportCatalog catalog(c);
    TReportResultModel model;
    model.setResult(catalog.Run(u"CALL RaportWagTestowy()"_s, {}), true);
    QCOMPARE(model.columns().at(0).sum, TSumKind::Currency);
    QCOMPARE(model.columns().at(1).sum, TSumKind::Float);
    QCOMPARE(model.columns().at(2).sum, TSumKind::Currency);
    QCOMPARE(model.columns().at(3).sum, TSumKind::Float);
    QCOMPARE(model.footerText(0), u"1 234,50 zł"_s);
    QCOMPARE(model.footerText(1), u"1 234,50"_s);
    QCOMPARE(model.footerText(2), u"1 234,50 zł"_s);
    QCOMPARE(model.footerText(3), u"1 234,00"_s);
    // Each cell grouped and rounded as its sum is.
    for (int column = 0; column < 3; ++column) {
        // Cells show grouped digits and two decimals but no zloty sign, even in currency columns.
        QCOMPARE(model.data(model.index(0, column)).toString(), u"1 234,50"_s);
        QVERIFY(model.columns().at(column).view.isRightAligned());
    }
    QCOMPARE(model.data(model.index(0, 3)).toString(), u"1 234,00"_s);
    c.execute(u"DROP PROCEDURE RaportWagTestowy"_s);
}

void TestReportResultModel::sumsAddTheShownCellsExactly()
{
    // Amounts whose doubles lie on or below a half grosz, and whole numbers
    // past 2^53 (which no double holds), in the cells, the footer and a group.
    TMyConnection& c = m_db->connection();
    c.execute(u"DROP PROCEDURE IF EXISTS RaportLiczbTestowy"_s);
    // Three doubles whose decimal texts end in 5, and a signed integer of 2^53 + 1.
    c.execute(u"CREATE PROCEDURE RaportLiczbTestowy() COMMENT 'liczby' "
              u"SELECT 'a' Grupa, CAST(1.125 AS DOUBLE) Kwota, CAST(9007199254740993 AS SIGNED) Licznik "
              u"UNION ALL SELECT 'a', CAST(2.245 AS DOUBLE), 2 UNION ALL SELECT 'b', CAST(1.495 AS DOUBLE), 0"_s);
    TReportCatalog catalog(c);
    TReportResultModel model;
    model.setResult(catalog.Run(u"CALL RaportLiczbTestowy()"_s, {}), true);
    QCOMPARE(model.columns().at(1).sum, TSumKind::Float);
    QCOMPARE(model.columns().at(2).sum, TSumKind::Integer);
    QStringList cells;
    for (int row = 0; row < 3; ++row)
        cells << model.data(model.index(row, 1)).toString();
    // Each cell rounds half up as its decimal text reads, even where the double lies just below:
    // 1.125 to 1,13, 2.245 to 2,25, 1.495 to 1,50.
    QCOMPARE(cells, (QStringList {u"1,13"_s, u"2,25"_s, u"1,50"_s}));
    // The footer adds the shown cells, 1,13 + 2,25 + 1,50 = 4,88, not the rounded raw total 4.865.
    QCOMPARE(model.footerText(1), u"4,88"_s);
    QCOMPARE(model.data(model.index(0, 2)).toString(), u"9 007 199 254 740 993"_s);
    // 9007199254740993 + 2 + 0 = 9007199254740995, exact only when added as integers.
    QCOMPARE(model.footerText(2), u"9 007 199 254 740 995"_s);
    model.setGroupColumn(0);
    model.setAllGroupsExpanded(true);
    QCOMPARE(model.rowKind(3), TReportResultModel::RowKind::GroupFooter);
    // Group a adds its shown cells: 1,13 + 2,25 = 3,38.
    QCOMPARE(model.data(model.index(3, 1)).toString(), u"3,38"_s);
    QCOMPARE(model.data(model.index(3, 2)).toString(), u"9 007 199 254 740 995"_s);
    c.execute(u"DROP PROCEDURE RaportLiczbTestowy"_s);
}

void TestReportResultModel::copiesAndChartTakeTheShownOrder()
{
    TReportResultModel model;
    model.setResult(efficiency(), true);
    // Ascending by executions: 3, 5, 30.
    model.sort(3, Qt::AscendingOrder);
    // Columns 0 and 3 in the model's data order, a header line first, then one tab-separated line
    // per row.
    QCOMPARE(TReportOutput::TableText(model, {0, 3}, model.dataOrder()),
        u"Pracownik\tWykonań\nNowak Anna\t3\nNowak Anna\t5\nKowalski Jan\t30\n"_s);
    // Cells are row and column pairs. Column 1 has no selected cell and is left out, and row 0
    // selects only column 3, so its line starts with an empty field.
    QCOMPARE(TReportOutput::SelectionText(model, {0, 1, 3}, {{0, 3}, {2, 0}, {2, 3}}), u"\t3\nKowalski Jan\t30\n"_s);

    // One marked column: categories and no series; a repeated one is one point.
    TReportOutput::TChartData chart = TReportOutput::ChartData(model, {1}, 1000);
    QCOMPARE(chart.categoryTitle, u"Miesiąc"_s);
    QCOMPARE(chart.categories, (QStringList {u"2013-06"_s, u"2013-05"_s}));
    QCOMPARE(chart.rowsSummed, 1);
    QVERIFY(chart.series.isEmpty());
    // A worker over several months: each worker once, with the sums of his
    // rows, never another worker's values under his name.
    chart = TReportOutput::ChartData(model, {0, 3, 4}, 2);
    QCOMPARE(chart.categories, (QStringList {u"Nowak Anna"_s, u"Kowalski Jan"_s}));
    QCOMPARE(chart.rowsSummed, 1);
    QCOMPARE(chart.rowsLeftOut, 0);
    QCOMPARE(chart.series.size(), 2);
    QCOMPARE(chart.series.at(0).name, u"Wykonań"_s);
    // Nowak Anna's two rows add 3 + 5 = 8; Kowalski Jan has 30.
    QCOMPARE(chart.series.at(0).values, (QList<double> {3 + 5, 30}));
    // Times count in hours.
    QCOMPARE(chart.series.at(1).values, (QList<double> {1 + 0.5, 3}));
    // The point limit counts categories; the rows of the others are left out.
    chart = TReportOutput::ChartData(model, {0, 3}, 1);
    QCOMPARE(chart.categories, QStringList {u"Nowak Anna"_s});
    QCOMPARE(chart.series.at(0).values, QList<double> {8});
    QCOMPARE(chart.rowsSummed, 1);
    // Kowalski Jan's one row falls outside the limit.
    QCOMPARE(chart.rowsLeftOut, 1);
    QVERIFY(TReportOutput::ChartData(model, {}, 1000).categories.isEmpty());
    QCOMPARE(TReportOutput::PiePercentText(1, 4), u"25,0%"_s);
    // A zero total gives 0,0% rather than a division by zero.
    QCOMPARE(TReportOutput::PiePercentText(0, 0), u"0,0%"_s);
}

void TestReportResultModel::lookupListsOfferInactiveOnesMarked()
{
    TReportCatalog catalog(m_db->connection());
    // Describe looks up a parameter name's description: wr gets the caption Pracownik and a
    // lookup.
    const TParamDesc worker = catalog.Describe(u"wr"_s);
    QCOMPARE(worker.Name, u"Pracownik"_s);
    QStringList texts;
    for (const auto& row : catalog.LookupRows(worker.Lookup))
        texts << row.second;
    // Inactive entries stay in the list, marked "(nieaktywny)".
    QCOMPARE(texts, (QStringList {u"Kowalski Jan"_s, u"Nowak Anna"_s, u"Stary Piotr (nieaktywny)"_s}));
    texts.clear();
    for (const auto& row : catalog.LookupRows(catalog.Describe(u"pr"_s).Lookup))
        texts << row.second;
    QCOMPARE(texts, (QStringList {u"ST: Stół"_s, u"LA: Ława (nieaktywny)"_s}));
    // A name without a row describes itself.
    const TParamDesc other = catalog.Describe(u"xyz"_s);
    QCOMPARE(other.Name, u"xyz"_s);
    QVERIFY(other.Lookup.isEmpty());
}

void TestReportResultModel::lastValuesAreStoredOnlyWithTheWriteRight()
{
    TReportCatalog catalog(m_db->connection());
    // Empty rights text, unlike the "U" of the user below.
    TUserData reader {9, u"czytelnik"_s, u""_s};
    catalog.StoreLastValues(reader, {{u"d1"_s, u"2001-01-01"_s}});
    // Without the right nothing is stored, so the value read back differs.
    QVERIFY(catalog.Describe(u"d1"_s).LastVal != u"2001-01-01"_s);
    TUserData user {8, u"kierownik"_s, u"U"_s};
    catalog.StoreLastValues(user, {{u"d1"_s, u"2001-01-01"_s}, {u"brak"_s, u"1"_s}});
    QCOMPARE(catalog.Describe(u"d1"_s).LastVal, u"2001-01-01"_s);
    // An unknown name such as "brak" is not stored and gets no helper row.
    QVERIFY(!catalog.HasHelperRow(u"brak"_s));
}

QTEST_GUILESS_MAIN(TestReportResultModel)
#include "TestReportResultModel.moc"
