// The report engine without a database: value formats, pages and their
// counters, and the PDF file, read back with pdftotext.

#include "PdfText.h"

#include "common/Errors.h"
#include "reports/TReportLayouts.h"
#include "reports/engine/TReportFormat.h"
#include "reports/engine/TReportPdfStream.h"
#include "reports/engine/TReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// Builds a result set with one column per name, setting only the name, and takes the rows as
// given, so each row's values must follow the order of `names`.
TResultSet resultOf(const QStringList& names, const QList<QList<QVariant>>& rows)
{
    TResultSet r;
    for (const QString& name : names) {
        TDbColumn c;
        c.name = name;
        r.columns.append(c);
    }
    r.rows = rows;
    return r;
}

// The engine test finds Login after "Wykonał:" and DateTime after "Data i czas:" on every page;
// Date1 and Date2 joined by "do" and Company appear only on the first page.
TReportHeaderValues params()
{
    return {{u"Login"_s, u"kierownik"_s}, {u"DateTime"_s, u"2026-07-01 08:15"_s},
        {u"Company"_s, u"Zakład Stolarski Żuraw"_s}, {u"Date1"_s, u"2026-06-01"_s}, {u"Date2"_s, u"2026-06-30"_s}};
}

/// The collective layout with `count` workers named "Pracownik ą<n>".
TReportData collective(int count)
{
    QList<QList<QVariant>> rows;
    // The number is zero-padded to three digits, e.g. 7 gives "Pracownik ą007". For counts up to
    // 999 each name then has the same width, so no name is part of another and a per-name count of
    // 1 holds.
    for (int i = 1; i <= count; ++i)
        rows.append({u"Pracownik ą%1"_s.arg(i, 3, 10, QChar(u'0')), u"01:00:00"_s, u"01:00:00"_s, 100.0, 10.0,
            qlonglong(3600), qlonglong(3600)});
    // Column names follow the order of each row's values: one hour worked and one hour of norm,
    // 100.0, 10.0 as the amount, and the two times again as 3600 seconds.
    return {
        resultOf({u"Pracownik"_s, u"Czas"_s, u"ZNorm"_s, u"Wydajnosc"_s, u"kwota"_s, u"CzasS"_s, u"ZNormS"_s}, rows),
        {}, params(), u"Raport dzienny zbiorczy"_s};
}

/// Records the pages it hears of and stops (TAbort) at a chosen one.
class TRecordedProgress : public TReportProgress
{
public:
    // Every event in the order it was heard, including the one that throws.
    QStringList heard;
    // Only an exact match with a heard event throws.
    QString stopAt; ///< e.g. "print 2"

    void Preparing(qsizetype page) override { hear(u"prepare %1"_s.arg(page)); }
    void Printing(qsizetype page) override { hear(u"print %1"_s.arg(page)); }

private:
    void hear(const QString& what)
    {
        // Recording before the throw makes the stopping event the last one in `heard`.
        heard << what;
        if (what == stopAt)
            throw TAbort();
    }
};

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    // Hours are right-aligned in four characters, so every text is ten characters wide. For
    // example, 3725 s = 1·3600 + 2·60 + 5 gives "   1:02:05". Values above 838 hours use qlonglong
    // and still format, and a null value gives an empty text rather than zero.
    void hours_data()
    {
        QTest::addColumn<QVariant>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("null stays empty") << QVariant() << QString();
        QTest::newRow("zero") << QVariant(0) << u"   0:00:00"_s;
        QTest::newRow("3725 s") << QVariant(3725) << u"   1:02:05"_s;
        QTest::newRow("more than a day") << QVariant(160 * 3600) << u" 160:00:00"_s;
        QTest::newRow("beyond TIME's 838 h") << QVariant(qlonglong(839) * 3600 + 61) << u" 839:01:01"_s;
        QTest::newRow("four-digit hours") << QVariant(qlonglong(1000) * 3600 + 59) << u"1000:00:59"_s;
    }
    void hours()
    {
        QFETCH(QVariant, seconds);
        QFETCH(QString, text);
        QCOMPARE(TReportFormat::Hours(seconds), text);
    }

    // Polish forms: a space groups thousands and a comma separates decimals. Money adds " zł", and
    // -0.001 rounds to "0,00 zł" with no minus sign. A rate shows a third decimal only when it has
    // one. Unlike Hours, a row's time has no padding, and text beyond a day passes through
    // unchanged.
    void values_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("money grouped") << u"money"_s << QVariant(1234.5) << u"1 234,50 zł"_s;
        QTest::newRow("money millions rounded") << u"money"_s << QVariant(1234567.891) << u"1 234 567,89 zł"_s;
        QTest::newRow("money negative") << u"money"_s << QVariant(-1234.5) << u"-1 234,50 zł"_s;
        QTest::newRow("money rounding to zero") << u"money"_s << QVariant(-0.001) << u"0,00 zł"_s;
        QTest::newRow("amount without currency") << u"amount"_s << QVariant(5052.5) << u"5 052,50"_s;
        QTest::newRow("money zero") << u"money"_s << QVariant(0.0) << u"0,00 zł"_s;
        QTest::newRow("money null") << u"money"_s << QVariant() << QString();
        QTest::newRow("rate two decimals") << u"rate"_s << QVariant(0.35) << u"0,35"_s;
        QTest::newRow("rate keeps a third decimal") << u"rate"_s << QVariant(0.125) << u"0,125"_s;
        QTest::newRow("percent") << u"percent"_s << QVariant(95.7634) << u"95,76 %"_s;
        QTest::newRow("count grouped") << u"count"_s << QVariant(1030) << u"1 030"_s;
        QTest::newRow("count in millions") << u"count"_s << QVariant(1234567) << u"1 234 567"_s;
        QTest::newRow("time of a row") << u"time"_s << QVariant(QTime(8, 0)) << u"8:00:00"_s;
        QTest::newRow("time beyond a day as text") << u"time"_s << QVariant(u"839:00:00"_s) << u"839:00:00"_s;
    }
    void values()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        namespace F = TReportFormat;
        // Any kind not named above falls through to Time, so the "time" rows reach it only through
        // the last branch.
        const QString got = kind == u"money"_s ? F::Money(value)
            : kind == u"amount"_s              ? F::Amount(value)
            : kind == u"rate"_s                ? F::Rate(value)
            : kind == u"percent"_s             ? F::Percent(value)
            : kind == u"count"_s               ? F::Count(value)
                                               : F::Time(value);
        QCOMPARE(got, text);
    }

    // QTime 1:02:05 gives 3725 s, and "839:00:00" gives 839·3600 = 3020400 s. A fraction after the
    // seconds is dropped, a plain number is already seconds, and null gives 0 where Hours gives an
    // empty text.
    void secondsOfTimes_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qlonglong>("seconds");
        QTest::newRow("QTime") << QVariant(QTime(1, 2, 5)) << qlonglong(3725);
        QTest::newRow("text beyond 838 h") << QVariant(u"839:00:00"_s) << qlonglong(3020400);
        QTest::newRow("text with fraction") << QVariant(u"1:00:00.000000"_s) << qlonglong(3600);
        QTest::newRow("number") << QVariant(90) << qlonglong(90);
        QTest::newRow("null") << QVariant() << qlonglong(0);
    }
    void secondsOfTimes()
    {
        QFETCH(QVariant, value);
        QFETCH(qlonglong, seconds);
        QCOMPARE(TReportFormat::Seconds(value), seconds);
    }

    // Many rows: every page has its counter and the column labels, every row
    // is printed once, and the totals close the last page.
    void longReportPagesAndCounters()
    {
        // The temporary folder and everything written into it are removed when the test ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"zbiorczy.pdf"_s);
        const TReportDocument doc = TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(200));
        // At least three pages, so the counters cover a first, a middle and a last page.
        QVERIFY(doc.pages.size() >= 3);
        TReportRenderer::WritePdf({doc}, pdf);

        const QStringList pages = PdfText::Pages(pdf);
        // One PDF page for each laid-out page.
        QCOMPARE(pages.size(), doc.pages.size());
        const QString all = pages.join(u'\n');
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The counter is one-based against the page total, e.g. "str. 2 z 3". On failure the
            // whole page text is printed.
            QVERIFY2(pages[i].contains(u"str. %1 z %2"_s.arg(i + 1).arg(pages.size())), qPrintable(pages[i]));
            QVERIFY(pages[i].contains(u"Pracownik"_s));
            QVERIFY(pages[i].contains(u"Wykonał: kierownik"_s));
            QVERIFY(pages[i].contains(u"Data i czas: 2026-07-01 08:15"_s));
        }
        // The title block only on the first page.
        QVERIFY(pages.first().contains(u"Raport dzienny (wielodniowy) zbiorczy"_s));
        QVERIFY(pages.first().contains(u"2026-06-01 do 2026-06-30"_s));
        QVERIFY(pages.first().contains(u"Zakład Stolarski Żuraw"_s));
        QVERIFY(!pages.last().contains(u"Raport dzienny (wielodniowy) zbiorczy"_s));
        // Counting each name across all pages checks that no row is lost or repeated at a page
        // break.
        for (int i = 1; i <= 200; ++i)
            QCOMPARE(all.count(u"Pracownik ą%1"_s.arg(i, 3, 10, QChar(u'0'))), 1);
        const QString totals = PdfText::Simplified(pages.last());
        // Two hundred workers at 3600 s each make 200:00:00 in both time columns, and 200 × 10.0
        // makes "2 000,00 zł".
        QVERIFY2(totals.contains(u"200 200:00:00 200:00:00 2 000,00 zł"_s), qPrintable(totals));
    }

    // Every page is announced as it is laid out and again as it is painted.
    void progressHearsEveryPage()
    {
        QTemporaryDir dir;
        // One recorder is shared by Build and WritePdf, so `heard` holds both phases in order.
        TRecordedProgress progress;
        const TReportDocument doc = TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150), &progress);
        // 150 rows fill exactly three pages. With no stop set, nothing throws.
        QCOMPARE(doc.pages.size(), 3);
        TReportRenderer::WritePdf({doc}, dir.filePath(u"r.pdf"_s), &progress);
        QCOMPARE(progress.heard,
            QStringList({u"prepare 1"_s, u"prepare 2"_s, u"prepare 3"_s, u"print 1"_s, u"print 2"_s, u"print 3"_s}));
        QCOMPARE(PdfText::Pages(dir.filePath(u"r.pdf"_s)).size(), 3);
    }

    // A stop while the file is written leaves the report that was there before
    // untouched and no half-written file beside it.
    void stopWhilePrintingKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"r.pdf"_s);
        // A two-row report is written first, and its bytes are the reference the failed rewrite
        // must leave in place.
        TReportRenderer::WritePdf({TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(2))}, pdf);
        // If the file cannot be read, the lambda returns an empty array, which would make the
        // final comparison fail.
        const QByteArray before = [&] {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TRecordedProgress progress;
        progress.stopAt = u"print 2"_s;
        // The stop comes while page 2 is painted, after page 1 has already been printed.
        QVERIFY_THROWS_EXCEPTION(TAbort,
            TReportRenderer::WritePdf(
                {TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150))}, pdf, &progress));
        QCOMPARE(progress.heard.last(), u"print 2"_s);
        QFile after(pdf);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        // Only r.pdf remains, so no temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"r.pdf"_s});
    }

    void stopWhilePreparingMakesNoDocument()
    {
        TRecordedProgress progress;
        progress.stopAt = u"prepare 2"_s;
        // Build throws while laying out page 2. No "print" events follow because no document is
        // returned.
        QVERIFY_THROWS_EXCEPTION(TAbort, TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150), &progress));
        QCOMPARE(progress.heard, QStringList({u"prepare 1"_s, u"prepare 2"_s}));
    }

    // Reports streamed into one file read back exactly as the same reports
    // written at once.
    void streamWritesWhatWritePdfWrites()
    {
        QTemporaryDir dir;
        // 150, 2 and 70 rows lay out as 3, 1 and 2 pages.
        const QList<TReportDocument> docs {TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150)),
            TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(2)),
            TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(70))};
        TReportRenderer::WritePdf(docs, dir.filePath(u"razem.pdf"_s));
        {
            TReportPdfStream stream(dir.filePath(u"strumien.pdf"_s));
            for (const TReportDocument& doc : docs)
                stream.Add(doc);
            // Before Finish, nothing exists at the target path.
            QVERIFY(!QFile::exists(dir.filePath(u"strumien.pdf"_s)));
            stream.Finish();
        }
        const QStringList pages = PdfText::Pages(dir.filePath(u"strumien.pdf"_s));
        QCOMPARE(pages.size(), 3 + 1 + 2);
        QCOMPARE(pages, PdfText::Pages(dir.filePath(u"razem.pdf"_s)));
        // Page index 3 is the first page of the second report. Its counter counts only that
        // report's own pages, so it reads "str. 1 z 1", not "4 z 6".
        QVERIFY(pages[3].contains(u"str. 1 z 1"_s));
    }

    // A stream dropped before Finish (a report failed on the way) leaves the
    // older file as it was and nothing beside it.
    void unfinishedStreamLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"r.pdf"_s);
        TReportRenderer::WritePdf({TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(2))}, pdf);
        const QStringList before = PdfText::Pages(pdf);
        {
            // The stream goes out of scope without Finish.
            TReportPdfStream stream(pdf);
            stream.Add(TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150)));
        }
        QCOMPARE(PdfText::Pages(pdf), before);
        // Hidden is included so that a hidden leftover file would also be caught.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"r.pdf"_s});
        // The constructor throws TError for a missing folder, before any Add.
        QVERIFY_THROWS_EXCEPTION(TError, TReportPdfStream(dir.filePath(u"brak/r.pdf"_s)));
    }

    void unknownLayoutIsMissingReport()
    {
        try {
            // QFAIL is reached only if Build does not throw for an unknown layout name.
            TReportLayouts::Build(u"RaportNieznany"_s, collective(1));
            QFAIL("no error");
        } catch (const TError& e) {
            QCOMPARE(e.message(), u"Brak raportu"_s);
        }
    }

    void resultWithoutAColumnIsAnError()
    {
        TReportData data = collective(1);
        // Index 4 is "kwota". After the rename, Build must throw TError instead of laying out the
        // report.
        data.rows.columns[4].name = u"suma"_s;
        QVERIFY_THROWS_EXCEPTION(TError, TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, data));
    }

    // A file that cannot be written: a Polish message, and nothing is left in its folder.
    void unwritablePdfLeavesNothing_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << u"brak/raport.pdf"_s;
        QTest::newRow("a folder's name") << u"folder"_s;
    }
    void unwritablePdfLeavesNothing()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        // The folder is made for every row, so in the second row the path names an existing
        // directory.
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        const QString path = dir.filePath(relative);
        try {
            TReportRenderer::WritePdf({TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(3))}, path);
            QFAIL("no error");
        } catch (const TError& e) {
            QVERIFY2(e.message().startsWith(u"Nie można zapisać pliku PDF"_s), qPrintable(e.message()));
        }
        // With Files the listing leaves out directories, so "folder" does not count; only a
        // leftover file would.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // Writing over a report keeps the old file until the new one is complete.
    void rewriteReplacesWholeFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"r.pdf"_s);
        // A three-page file is replaced by a one-page file. A single page with "str. 1 z 1" shows
        // that none of the old pages were kept.
        TReportRenderer::WritePdf({TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(150))}, pdf);
        TReportRenderer::WritePdf({TReportLayouts::Build(u"RaportDziennyZbiorczy"_s, collective(2))}, pdf);
        const QStringList pages = PdfText::Pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(u"str. 1 z 1"_s));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {u"r.pdf"_s});
    }
};

QTEST_MAIN(TestReportEngine)
#include "TestReportEngine.moc"
