// The seven fixed reports on the real database: each kind's PDF, read back by
// pdftotext, holds the titles, labels, rows and totals worked out by hand from
// the fixture's entries, and "str. N z M" on every page.
// Runs on the embedded database and again on the MariaDB server (@server).

#include "PdfText.h"
#include "ReportFixture.h"

#include "database/TDbError.h"
#include "reports/TFixedReports.h"
#include "reports/engine/TReportRenderer.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using TPages = QList<QStringList>;

// One report fixture serves the whole test case: it is built in initTestCase, not per test, so
// every test reads the same June entries. detailedExecutionRepeatsTheOperationOnTheNextPage adds
// only July entries, and failingProcedureWritesNoPdf drops a procedure and so runs last.
class TestFixedReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<TReportFixture> f;
    // Holds the written PDFs; removed at the end unless the environment variable keeps it.
    QTemporaryDir dir;

    // Splits the request into jobs, builds one document per job and writes them all into one PDF
    // named after the kind, so a later print of the same kind replaces the earlier file.
    QString print(int kind, const QList<qlonglong>& ids, const QDate& from, const QDate& to)
    {
        TFixedReports reports(*f->dm);
        QList<TReportDocument> docs;
        for (const TFixedReports::TJob& job : reports.Jobs(kind, ids, from, to))
            docs.append(reports.Build(kind, job, from, to));
        const QString pdf = dir.filePath(u"kind%1.pdf"_s.arg(kind));
        TReportRenderer::WritePdf(docs, pdf);
        return pdf;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<TReportFixture>();
        // To look at the pages: BRENVIK_KEEP_TEST_FILES=1 keeps the PDFs.
        if (!qEnvironmentVariableIsEmpty("BRENVIK_KEEP_TEST_FILES")) {
            // Turning off auto-removal must happen before the directory object is destroyed.
            dir.setAutoRemove(false);
            qInfo() << "PDFs kept in" << dir.path();
        }
    }
    void cleanupTestCase() { f.reset(); }

    void kindOneRunsDayByDayThenWorkerByWorker()
    {
        TFixedReports reports(*f->dm);
        // Jobs are ordered day by day, and within each day worker by worker.
        const auto jobs = reports.Jobs(1, {f->jan, f->zaneta}, {2026, 6, 3}, {2026, 6, 4});
        QStringList lines;
        for (const auto& job : jobs)
            lines << job.logLine;
        QCOMPARE(lines,
            QStringList({u"2026-06-03: Kowalski Jan"_s, u"2026-06-03: Łęcka Żaneta"_s, u"2026-06-04: Kowalski Jan"_s,
                u"2026-06-04: Łęcka Żaneta"_s}));
        // The title comes from the first job, the first worker's day.
        const TReportData data = reports.Data(1, jobs.first(), QDate(2026, 6, 3), QDate(2026, 6, 4));
        QCOMPARE(data.jobTitle, u"Raport dzienny pracownika_Kowalski Jan"_s);
        // Each day's report proposes a file of its own.
        QStringList files;
        for (const auto& job : jobs)
            files << reports.Build(1, job, QDate(2026, 6, 3), QDate(2026, 6, 4)).fileName;
        QCOMPARE(files,
            QStringList({u"Raport dzienny pracownika_Kowalski Jan_2026-06-03"_s,
                u"Raport dzienny pracownika_Łęcka Żaneta_2026-06-03"_s,
                u"Raport dzienny pracownika_Kowalski Jan_2026-06-04"_s,
                u"Raport dzienny pracownika_Łęcka Żaneta_2026-06-04"_s}));
    }

    void logLinesAndTitlesOfTheOtherKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("files"); // proposed, one per report
        QTest::newRow("2 per worker") << 2 << QStringList {u"2026-06-01: Kowalski Jan"_s, u"2026-06-01: Łęcka Żaneta"_s}
                                      << u"Raport miesięczny pracownika_Kowalski Jan"_s
                                      << QStringList {
                                             u"Raport miesięczny pracownika_Kowalski Jan_2026-06-01_2026-06-30"_s,
                                             u"Raport miesięczny pracownika_Łęcka Żaneta_2026-06-01_2026-06-30"_s};
        QTest::newRow("3 once, whatever is ticked")
            << 3 << QStringList {u"2026-06-01"_s} << u"Raport dzienny zbiorczy"_s
            << QStringList {u"Raport dzienny zbiorczy_2026-06-01_2026-06-30"_s};
        QTest::newRow("4 per product") << 4 << QStringList {u"2026-06-01: Stół dębowy"_s, u"2026-06-01: Krzesło"_s}
                                       << u"Raport wykonania produktu"_s
                                       << QStringList {u"Raport wykonania produktu_STD_2026-06-01_2026-06-30"_s,
                                              u"Raport wykonania produktu_KRZ_2026-06-01_2026-06-30"_s};
        QTest::newRow("5 per product") << 5 << QStringList {u"2026-06-01: Stół dębowy"_s, u"2026-06-01: Krzesło"_s}
                                       << u"Raport wykonania produktu - szczegółowy"_s
                                       << QStringList {
                                              u"Raport wykonania produktu - szczegółowy_STD_2026-06-01_2026-06-30"_s,
                                              u"Raport wykonania produktu - szczegółowy_KRZ_2026-06-01_2026-06-30"_s};
        QTest::newRow("6 the product's name")
            << 6 << QStringList {u"Stół dębowy"_s, u"Krzesło"_s} << u"Raport - karta produktu"_s
            << QStringList {u"Raport - karta produktu_STD"_s, u"Raport - karta produktu_KRZ"_s};
    }
    void logLinesAndTitlesOfTheOtherKinds()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        // The kind decides whether the ids are workers or products.
        const bool workers = TFixedReports::Kind(kind).workers;
        const QList<qlonglong> ids
            = workers ? QList<qlonglong> {f->jan, f->zaneta} : QList<qlonglong> {f->table, f->chair};
        TFixedReports reports(*f->dm);
        const auto jobs = reports.Jobs(kind, ids, {2026, 6, 1}, {2026, 6, 30});
        QStringList got;
        for (const auto& job : jobs)
            got << job.logLine;
        QCOMPARE(got, lines);
        const TReportData data = reports.Data(kind, jobs.first(), QDate(2026, 6, 1), QDate(2026, 6, 30));
        QCOMPARE(data.jobTitle, title);
        QFETCH(QStringList, files);
        QStringList proposed;
        // FileTitle is called without building the report and must give the same names.
        for (const auto& job : jobs)
            proposed << TFixedReports::FileTitle(kind, job, QDate(2026, 6, 1), QDate(2026, 6, 30));
        QCOMPARE(proposed, files);
    }

    void everyKindPrints_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qlonglong>>("ids");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<TPages>("pages");

        // Carries the login that the fixture sets as the logged user.
        const QString footer = u"Wykonał: kierownik"_s;
        // The first worker's June 3 is 8:00 plus 2:00, 600 minutes against the 480-minute day, so
        // 125 %; the second worker's 7:30 is 450 minutes, and 450/480 = 93.75 % prints as 94 %.
        QTest::newRow("1 daily, two workers, two days")
            << 1 << QList<qlonglong> {f->jan, f->zaneta} << QDate(2026, 6, 3) << QDate(2026, 6, 4)
            << TPages {
                   {u"Raport dzienny pracownika str. 1 z 1"_s, u"Kowalski Jan"_s,
                       u"2026-06-03 Zakład Stolarski Żuraw"_s, u"St. Produkt: Czynność Czas Ilość Stawka Kwota Uwagi"_s,
                       u"P STD: Cięcie 8:00:00 50 0,50 250,00 ok"_s,
                       u"P STD: Szlifowanie 2:00:00 30 0,35 52,50 Uwaga ąę"_s, u"2 10:00:00 80 302,50 zł"_s,
                       u"czas pracy / czas wg normy: 600 min / 480 min ułamek [%]: 125 %"_s, footer},
                   {u"Łęcka Żaneta"_s, u"2026-06-03"_s, u"P KRZ: Montaż 7:30:00 20 1,25 500,00"_s,
                       u"1 7:30:00 20 500,00 zł"_s, u"450 min / 480 min ułamek [%]: 94 %"_s, u"str. 1 z 1"_s},
                   {u"Kowalski Jan"_s, u"2026-06-04"_s, u"1 8:00:00 50 250,00 zł"_s,
                       u"480 min / 480 min ułamek [%]: 100 %"_s},
                   {u"Łęcka Żaneta"_s, u"2026-06-04"_s, u"P STD: Cięcie 8:00:00 40 0,50 200,00"_s,
                       u"1 8:00:00 40 200,00 zł"_s}};
        // Twenty weekdays of cutting plus one sanding entry make 21 entries and 162:00:00, printed
        // past 24 hours without wrapping; 20 × 50 + 30 = 1 030 pieces.
        QTest::newRow("2 monthly, over 24 hours")
            << 2 << QList<qlonglong> {f->jan} << QDate(2026, 6, 1) << QDate(2026, 6, 30)
            << TPages {{u"Raport miesięczny pracownika str. 1 z 1"_s, u"Kowalski Jan"_s,
                   u"2026-06-01 do 2026-06-30 Zakład Stolarski Żuraw"_s,
                   u"St. Data Produkt: Czynność Czas Ilość Stawka Kwota Uwagi"_s,
                   u"P 2026-06-01 Pn STD: Cięcie 8:00:00 50 0,50 250,00 ok"_s,
                   u"P 2026-06-03 Śr STD: Szlifowanie 2:00:00 30 0,35 52,50 Uwaga ąę"_s,
                   u"P 2026-06-26 Pi STD: Cięcie 8:00:00 50 0,50 250,00 ok"_s, u"21 162:00:00 1 030 5 052,50 zł"_s,
                   footer}};
        // Each operation's total row carries the sums of its time, quantity and
        // value, and neither a rate nor a note of one of its entries.
        QTest::newRow("7 monthly with sums: total rows sum, the grand totals add the day rows only")
            << 7 << QList<qlonglong> {f->jan} << QDate(2026, 6, 1) << QDate(2026, 6, 30)
            << TPages {{u"Raport miesięczny pracownika str. 1 z 1"_s,
                   u"P 2026-06-26 Pi STD: Cięcie 8:00:00 50 0,50 250,00 ok\nSTD: Cięcie 160:00:00 1 000 5 000,00\nP "_s,
                   u"P 2026-06-03 Śr STD: Szlifowanie 2:00:00 30 0,35 52,50 Uwaga ąę\nSTD: Szlifowanie 2:00:00 30 52,50\n21 "_s,
                   u"21 162:00:00 1 030 5 052,50 zł"_s}};
        // An empty id list still covers every worker; 162:00 against a norm of 20 × 8:20 + 2:30 =
        // 169:10 gives 95,76 %, and 16:30 against 14:10 gives 116,47 %.
        QTest::newRow("3 collective") << 3 << QList<qlonglong> {} << QDate(2026, 6, 1) << QDate(2026, 6, 30)
                                      << TPages {{u"Raport dzienny (wielodniowy) zbiorczy str. 1 z 1"_s,
                                             u"2026-06-01 do 2026-06-30 Zakład Stolarski Żuraw"_s,
                                             u"Pracownik Czas Z norm Wydajność Kwota"_s,
                                             u"Kowalski Jan 162:00:00 169:10:00 95,76 % 5 052,50 zł"_s,
                                             u"Łęcka Żaneta 16:30:00 14:10:00 116,47 % 717,50 zł"_s,
                                             u"2 178:30:00 183:20:00 5 770,00 zł"_s, footer}};
        // Cutting across both workers is 1 000 + 40 pieces and 160 + 8 hours against 166:40 + 6:40
        // of norm, so 168/173:20 gives 96,92 %.
        QTest::newRow("4 execution") << 4 << QList<qlonglong> {f->table} << QDate(2026, 6, 1) << QDate(2026, 6, 30)
                                     << TPages {{u"Raport wykonania produktu str. 1 z 1"_s, u"Stół dębowy"_s,
                                            u"2026-06-01 do 2026-06-30"_s,
                                            u"# Czynność Ilość Czas Z norm Wydajność Kwota"_s,
                                            u"1 Cięcie 1 040 168:00:00 173:20:00 96,92 % 5 200,00 zł"_s,
                                            u"2 Szlifowanie 40 3:00:00 3:20:00 90,00 % 70,00 zł"_s,
                                            u"2 171:00:00 176:40:00 5 270,00 zł"_s}};
        // Here Prod. [%] is norm over time: 166:40 against 160:00 gives 104 and 6:40 against 8:00
        // gives 83.
        QTest::newRow("5 detailed execution")
            << 5 << QList<qlonglong> {f->table} << QDate(2026, 6, 1) << QDate(2026, 6, 30)
            << TPages {{u"Raport wykonania produktu - szczegółowy str. 1 z 1"_s, u"Stół dębowy"_s,
                   u"Numer Czynność Norma Stawka"_s, u"1 Cięcie 0:10:00 0,50"_s,
                   u"Pracownik Czas Z norm Stawka Ilość Prod. [%] Kwota"_s,
                   u"Kowalski Jan 160:00:00 166:40:00 0,50 1 000 104 5 000,00"_s,
                   u"Łęcka Żaneta 8:00:00 6:40:00 0,50 40 83 200,00"_s, u"168:00:00 173:20:00 1 040 5 200,00 zł"_s,
                   u"2 Szlifowanie 0:05:00 0,35"_s, u"Kowalski Jan 2:00:00 2:30:00 0,35 30 125 52,50"_s,
                   u"Łęcka Żaneta 1:00:00 0:50:00 0,35 10 83 17,50"_s, u"3:00:00 3:20:00 40 70,00 zł"_s}};
        // No date range is used; each amount matches rate times norm minutes, 0,50 × 10 = 5,00 and
        // 0,35 × 5 = 1,75.
        QTest::newRow("6 product card") << 6 << QList<qlonglong> {f->table} << QDate() << QDate()
                                        << TPages {{u"Raport - karta produktu str. 1 z 1"_s, u"Stół dębowy"_s,
                                               u"2026-01-05"_s, u"# Operacja Stawka Czas Kwota"_s,
                                               u"1 Cięcie 0,50 0:10:00 5,00 zł"_s,
                                               u"2 Szlifowanie 0,35 0:05:00 1,75 zł"_s, u"2 0:15:00 6,75 zł"_s}};
    }
    void everyKindPrints()
    {
        QFETCH(int, kind);
        QFETCH(QList<qlonglong>, ids);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(TPages, pages);
        const QStringList got = PdfText::Pages(print(kind, ids, from, to));
        // The page count must match exactly, while each page only needs to contain every expected
        // fragment.
        QCOMPARE(got.size(), pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // Lines are trimmed and joined again so that fragments with "\n", as in kind 7, match
            // across line breaks.
            QStringList lines = PdfText::Simplified(got[i]).split(u'\n');
            for (QString& line : lines)
                line = line.trimmed();
            const QString text = lines.join(u'\n');
            for (const QString& expected : pages[i])
                QVERIFY2(
                    text.contains(expected), qPrintable(u"page %1 lacks \"%2\":\n%3"_s.arg(i + 1).arg(expected, text)));
        }
    }

    void badRanges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        // The message names both dates in the order the user gave them.
        QTest::newRow("end before start")
            << 2 << QDate(2026, 6, 30) << QDate(2026, 6, 1)
            << u"Data końcowa 2026-06-01 jest wcześniejsza niż data początkowa 2026-06-30."_s;
        QTest::newRow("empty range") << 3 << QDate() << QDate() << u"Proszę podać datę początkową i końcową zakresu."_s;
    }
    void badRanges()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        TFixedReports reports(*f->dm);
        // QFAIL runs only when Jobs returns without throwing, and any TError's message is
        // compared.
        try {
            reports.Jobs(kind, {f->jan}, from, to);
            QFAIL("no error");
        } catch (const TError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Kind 5 with more workers on one operation than a page holds: the page
    // they go on to starts with the operation's heading again (marked as
    // continued) and the workers' column labels, and the totals follow them.
    void detailedExecutionRepeatsTheOperationOnTheNextPage()
    {
        // July 2026 only: the June figures of the other tests stay as they are.
        for (int i = 1; i <= 100; ++i) {
            // The number is zero-padded to three digits, so the rows sort and read as "Lipcowy
            // 001" to "Lipcowy 100".
            const qlonglong worker = f->addWorker(u"Pracownik"_s, u"Lipcowy %1"_s.arg(i, 3, 10, QChar(u'0')));
            // Each entry is one hour of six pieces at a one-hour norm, so each row shows 100 % and
            // 30,00, and a hundred of them total 100:00:00, 600 pieces and 3 000,00.
            f->work({2026, 7, 1}, worker, f->cutting, u"01:00:00"_s, 6, u"01:00:00"_s, 0.5, 30, {});
        }
        const QStringList pages = PdfText::Pages(print(5, {f->table}, {2026, 7, 1}, {2026, 7, 31}));
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        const QString first = PdfText::Simplified(pages[0]);
        QVERIFY(first.contains(u"1 Cięcie 0:10:00 0,50"_s));
        QVERIFY(!first.contains(u"(cd.)"_s));
        // Worker rows print the last name before the first name.
        QVERIFY(first.contains(u"Lipcowy 001 Pracownik 1:00:00 1:00:00 0,50 6 100 30,00"_s));
        const QString second = PdfText::Simplified(pages[1]);
        QStringList lines = second.split(u'\n');
        for (QString& line : lines)
            line = line.trimmed();
        // Blank lines are dropped so the heading, labels and first row follow one another
        // directly.
        lines.removeAll(QString());
        // The title block (every page), then the operation's heading, then its labels, then the rows.
        const qsizetype labels = lines.indexOf(u"Numer Czynność Norma Stawka"_s);
        QVERIFY2(labels > 0, qPrintable(second));
        // The repeated heading is marked as continued, and the worker labels come right after it.
        QCOMPARE(lines.value(labels + 1), u"1 Cięcie (cd.) 0:10:00 0,50"_s);
        QCOMPARE(lines.value(labels + 2), u"Pracownik Czas Z norm Stawka Ilość Prod. [%] Kwota"_s);
        QVERIFY2(lines.value(labels + 3).startsWith(u"Lipcowy "_s), qPrintable(lines.value(labels + 3)));
        // Every worker once, and the operation's totals after the last of them.
        int rows = 0;
        // Counting over all pages checks that no worker is lost or printed twice at the page
        // break.
        for (const QString& page : pages)
            rows += int(page.count(u"Lipcowy "_s));
        QCOMPARE(rows, 100);
        QVERIFY(PdfText::Simplified(pages.join(u'\n')).contains(u"100:00:00 100:00:00 600 3 000,00 zł"_s));
    }

    // Runs last: it takes a procedure away.
    void failingProcedureWritesNoPdf()
    {
        // With the procedure gone, printing kind 2 has to fail with a database error.
        f->my().Exec(u"DROP PROCEDURE Raport22"_s);
        const QString pdf = dir.filePath(u"kind2.pdf"_s);
        // Any earlier kind-2 PDF is removed so that the existence check below proves nothing was
        // written.
        QFile::remove(pdf);
        QVERIFY_THROWS_EXCEPTION(TDbError, print(2, {f->jan}, {2026, 6, 1}, {2026, 6, 30}));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestFixedReports)
#include "TestFixedReports.moc"
