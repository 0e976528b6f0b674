#include "../ReportFixtures.h"
#include "TestDatabase.h"
#include "reports/browser/TReportCatalog.h"
#include "reports/browser/TReportPrint.h"
#include "reports/browser/TReportResultModel.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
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

QTEST_MAIN(TestReportPrint)
#include "TestReportPrint.moc"
