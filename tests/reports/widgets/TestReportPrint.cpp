#include "../ReportFixtures.h"
#include "TestDatabase.h"
#include "reports/browser/TReportCatalog.h"
#include "reports/browser/TReportPrint.h"
#include "reports/browser/TReportResultModel.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The print of the browser's grid, read back from a PDF by pdftotext.
class TestReportPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageIsA4WithEqualMargins();
    void rowsSumsAndPageNumbers();
    void wideResultsTurnTheSheetAndCutNothing_data();
    void wideResultsTurnTheSheetAndCutNothing();

private:
    QString pdfText(const QString& path);

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
};

void TestReportPrint::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Polish));
    m_db = std::make_unique<TestDatabase>();
    FillReportEntries(*m_db);
}

QString TestReportPrint::pdfText(const QString& path)
{
    QProcess reader;
    reader.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!reader.waitForFinished(60000))
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

void TestReportPrint::pageIsA4WithEqualMargins()
{
    QPdfWriter pdf(m_dir.filePath(u"a.pdf"_s));
    TReportPrint::SetUpPage(pdf);
    const QPageLayout layout = pdf.pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));
}

void TestReportPrint::rowsSumsAndPageNumbers()
{
    // Enough rows for several pages: the working days of a year for two workers.
    TMyConnection& c = m_db->connection();
    c.execute(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, ExpTime, Value) "
              u"SELECT '2014-01-01' + INTERVAL seq DAY, 1 + seq % 2, 'P', 1, '01:00:00', 2, '01:00:00', 1.5 "
              u"FROM seq_0_to_199"_s);
    TReportResultModel model;
    model.setResult(TReportCatalog(c).Run(u"CALL RaportDniPracownika(:d1,:d2,:wr)"_s,
                        {{u"d1"_s, QDate(2014, 1, 1)}, {u"d2"_s, QDate(2014, 12, 31)}, {u"wr"_s, 1}}),
        true);
    QCOMPARE(model.rowCount(), 100);
    const QString path = m_dir.filePath(u"druk.pdf"_s);
    int pages = 0;
    {
        QPdfWriter pdf(path);
        TReportPrint::SetUpPage(pdf);
        pages = TReportPrint::Print(pdf, model, {0, 1, 3, 7}, u"RaportDniPracownika: dni pracy"_s);
    }
    QVERIFY(pages >= 2);
    const QString text = pdfText(path);
    QVERIFY2(text.contains(u"RaportDniPracownika: dni pracy"_s), qPrintable(text.left(400)));
    for (int p = 1; p <= pages; ++p)
        QVERIFY2(text.contains(u"str. %1 z %2"_s.arg(p).arg(pages)), qPrintable(u"page %1"_s.arg(p)));
    // Captions on every page, every row once, the sums at the end.
    QCOMPARE(text.count(u"Kwota [zł]"_s), pages);
    QCOMPARE(text.count(u"2014-"_s), 100);
    QVERIFY(text.contains(u"150,00"_s)); // 100 days of 1.50
    c.execute(u"DELETE FROM Work WHERE Date >= '2014-01-01'"_s);
}

void TestReportPrint::wideResultsTurnTheSheetAndCutNothing_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("four columns fit a portrait sheet") << QList<int> {0, 1, 4, 9} << false;
    QTest::newRow("all ten need a landscape sheet") << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << true;
    QTest::newRow("twenty need more: scaled down")
        << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << true;
}

// Monthly pay over ten columns: every caption and every sum is printed whole
// (no "…", no letter lost), on a landscape sheet where portrait is too narrow.
// BRENVIK_KEEP_TEST_FILES=1 keeps the PDFs to look at.
void TestReportPrint::wideResultsTurnTheSheetAndCutNothing()
{
    QFETCH(QList<int>, columns);
    QFETCH(bool, landscape);
    TMyConnection& c = m_db->connection();
    // Day wages large enough for sums wider than any of their cells.
    c.execute(u"INSERT INTO Work (Date, Worker_ID, State, Time, Quantity, Value) VALUES "
              u"('2013-05-20', 1, 'D', '08:00:00', 0, 27750.50), ('2013-05-21', 1, 'D', '08:00:00', 0, 27750.50),"
              u"('2013-05-22', 2, 'U', '08:00:00', 0, 0), ('2013-05-23', 2, 'C', '08:00:00', 0, 0)"_s);
    TReportResultModel model;
    model.setResult(TReportCatalog(c).Run(u"CALL RaportPlacMiesieczne(:d1,:d2)"_s,
                        {{u"d1"_s, QDate(2013, 5, 1)}, {u"d2"_s, QDate(2013, 6, 30)}}),
        true);
    c.execute(u"DELETE FROM Work WHERE State <> 'P'"_s);
    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(model.footerText(9), u"55 553,50"_s);

    if (!qEnvironmentVariableIsEmpty("BRENVIK_KEEP_TEST_FILES"))
        m_dir.setAutoRemove(false);
    const QString path = m_dir.filePath(u"szeroki%1.pdf"_s.arg(columns.size()));
    const QString title = u"RaportPlacMiesieczne: płace pracowników w kolejnych miesiącach"_s;
    {
        QPdfWriter pdf(path);
        TReportPrint::SetUpPage(pdf, model, columns);
        QCOMPARE(pdf.pageLayout().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QCOMPARE(pdf.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));
        QCOMPARE(TReportPrint::Print(pdf, model, columns, title), 1);
    }
    const QString text = pdfText(path);
    QVERIFY2(!text.contains(u"…"_s), qPrintable(text));
    // The title whole, though wrapped where it would reach the date of printing.
    QString flat = text;
    flat.remove(QRegularExpression(u"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"_s));
    QVERIFY2(flat.simplified().contains(title), qPrintable(text));
    for (int column : columns) {
        const QString caption = model.headerData(column, Qt::Horizontal).toString();
        QVERIFY2(text.contains(caption), qPrintable(caption + u"\n"_s + text));
        QVERIFY2(text.contains(model.footerText(column)), qPrintable(model.footerText(column) + u"\n"_s + text));
    }
    QVERIFY(text.contains(u"Kowalski Jan"_s));
    // The title and the date of printing do not run into each other.
    QVERIFY2(text.contains(QDate::currentDate().toString(u"yyyy-MM-dd"_s)), qPrintable(text));
}

QTEST_MAIN(TestReportPrint)
#include "TestReportPrint.moc"
