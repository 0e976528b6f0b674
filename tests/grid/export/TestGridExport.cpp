/*
 * Checks how export values are shown and typed, and that each writer (HTML, XML, XLS, XLSX, text)
 * puts a fixed sample table into its file, read back through TExportReader and compared cell by
 * cell. DisplayText and CellOf are tested directly with data-driven rows. Tables come either from
 * lists via FromRows or from a producer callback that visits rows on demand; countingTable uses
 * the latter to stream very large tables without holding them. Further tests cover the XLS row and
 * column limits, device failures, unwritable or read-only targets, and a producer that throws half
 * way. Those failure tests check that the error names the file and that the old file survives with
 * nothing left beside it.
 */
#include "ErrorOf.h"
#include "ExportReader.h"
#include "grid/export/TExportFile.h"
#include "grid/export/TExportTable.h"
#include "grid/export/THtmlExportWriter.h"
#include "grid/export/TTextExportWriter.h"
#include "grid/export/TXlsExportWriter.h"
#include "grid/export/TXmlExportWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each column is {caption, kind, display format, width, last member empty}. A width of 0 lets the
// writers derive one; in the text layout that gives 10 for the date, 8 for the time and 7, the
// caption's length, for "Aktywny". The caption "Kwota <zł>" tests escaping in headers.
QList<TExportColumn> sampleColumns()
{
    return {
        {u"Nazwisko i imię"_s, TExportKind::Text, {}, 20, {}},
        {u"Ilość"_s, TExportKind::Integer, u"# ##0"_s, 8, {}},
        {u"Kwota <zł>"_s, TExportKind::Float, u"# ##0.00"_s, 12, {}},
        {u"Data"_s, TExportKind::Date, {}, 0, {}},
        {u"Czas"_s, TExportKind::Time, {}, 0, {}},
        {u"Aktywny"_s, TExportKind::Boolean, {}, 0, {}},
        {u"Uwagi"_s, TExportKind::Text, {}, 10, {}},
    };
}

// Row 2 mixes markup, quotes, a CRLF, a negative amount and a date before 1900. Row 3 is all NULL
// after the name. Row 4 uses a plain int, a leap day and a name longer than its column.
QList<QList<QVariant>> sampleRows()
{
    return {
        {u"Żółć Gęślą Jaźń"_s, qlonglong(1234), 1234567.891, QDate(2013, 5, 15), QTime(7, 30, 15), true,
            u"zażółć gęślą jaźń"_s},
        {u"<b>Tom & \"Jerry\"</b>"_s, qlonglong(-5), -0.5, QDate(1899, 12, 31), QTime(0, 0), false, u"dwie\r\nlinie"_s},
        {u"Pusty"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {u"Długi tekst ponad szerokość kolumny"_s, 7, 1e6, QDate(2000, 2, 29), QTime(23, 59, 59), true,
            u"'apostrof'"_s},
    };
}

TExportTable sampleTable()
{
    // The colon and angle brackets test the title: HTML and XML keep them, while the XLS and XLSX
    // sheet names get an underscore for the colon.
    return TExportTable::FromRows(sampleColumns(), sampleRows(), u"Pracownicy: maj <2013>"_s);
}

/// A table of `count` rows numbered from 1, produced on demand.
TExportTable countingTable(qint64 count, qint64* visits = nullptr)
{
    // The producer runs its whole loop on each call and overwrites one list for every row. The
    // optional visits counter records how many times a writer asked for the rows.
    return TExportTable({{u"Nr"_s, TExportKind::Integer, {}, 8, {}}}, [count, visits](const auto& visit) {
        if (visits)
            ++*visits;
        QList<QVariant> row(1);
        for (qint64 i = 1; i <= count; ++i) {
            row[0] = i;
            visit(row);
        }
    });
}

/// Counts what is written and keeps nothing.
class TCountingDevice : public QIODevice
{
public:
    qint64 written = 0;

protected:
    // Reads are refused. Each write is counted and reported as fully written, so a writer never
    // sees a short write here.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        written += length;
        return length;
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, which still compares unequal to any
    // expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

/// One row per export format, for the tests every format must pass alike.
void addFormatRows()
{
    QTest::addColumn<int>("format");
    // Formats are numbered from 1 to kExportFormatCount, and each data row is named after the
    // format's extension.
    for (int format = 1; format <= kExportFormatCount; ++format)
        QTest::newRow(qPrintable(ExportExtension(TExportFormat(format)))) << format;
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed as well, so a leftover temporary file from a failed export would
    // show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QJsonArray cell(const QJsonObject& book, int row, int column)
{
    return book.value(u"rows").toArray().at(row).toArray().at(column).toArray();
}

bool isEmptyCell(const QJsonObject& book, int row, int column)
{
    const QJsonArray cells = book.value(u"rows").toArray().at(row).toArray();
    // A cell counts as empty when the row ends before it or the reader gave null.
    return column >= cells.size() || cells.at(column).isNull();
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayText_data();
    void displayText();
    void cellOf_data();
    void cellOf();
    void html();
    void xml();
    void xls();
    void xlsx();
    void textIsLaidOutInColumns();
    void textOfAnEmptyTable();
    void textStreamsAMillionRows();
    void xlsRowLimit();
    void xlsColumnLimit();
    void xlsxBeyondTheXlsLimit();
    void deviceFailureNamesTheFile_data();
    void deviceFailureNamesTheFile();
    void unwritableTarget_data();
    void unwritableTarget();
    void failedExportKeepsTheOldFile_data();
    void failedExportKeepsTheOldFile();
    void readOnlyTargetIsRefused_data();
    void readOnlyTargetIsRefused();
    void titleDefaultsToTheFileName();
    void shownNumbersInEveryFormat_data();
    void shownNumbersInEveryFormat();

private:
    QString exportTo(const QString& name, TExportFormat format, const TExportTable& table = sampleTable());

    QTemporaryDir m_dir;
    std::unique_ptr<TExportReader> m_reader;
};

namespace {

// 2^53 + 1, which no double holds, and amounts whose doubles lie just below a
// half grosz (2.245, 1.495) or on it (1.125): the grid shows 1,13 + 2,25 + 1,50.
TExportTable shownNumbersTable()
{
    const QList<TExportColumn> columns {
        {u"Licznik"_s, TExportKind::Integer, u"# ##0"_s, 0, {}},
        {u"Kwota"_s, TExportKind::Float, u"# ##0.00"_s, 0, {}},
    };
    // Two integers lie past 2^53, one sits exactly on it, and the three amounts need rounding to
    // two decimals.
    return TExportTable::FromRows(columns,
        {{qlonglong(9007199254740993LL), 1.125}, {qlonglong(-9007199254740993LL), 2.245},
            {qlonglong(9007199254740992LL), 1.495}},
        u"Liczby"_s);
}

} // namespace

void TestGridExport::initTestCase()
{
    // The grids show a decimal comma, as on the Polish desktop the program runs on.
    QLocale::setDefault(QLocale(QLocale::Polish));
    QVERIFY(m_dir.isValid());
    m_reader = std::make_unique<TExportReader>(m_dir);
    QVERIFY2(m_reader->ready(), qPrintable(m_reader->whyNotReady()));
}

QString TestGridExport::exportTo(const QString& name, TExportFormat format, const TExportTable& table)
{
    // Writes into the shared temporary folder and returns the path for the reader.
    const QString path = m_dir.filePath(name);
    ExportTableToFile(table, path, format);
    return path;
}

void TestGridExport::displayText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    const int integer = int(TExportKind::Integer);
    const int real = int(TExportKind::Float);
    const QString money = u"# ##0.00"_s;
    // This pattern has a blank before every group of three, so it groups up to trillions. "#
    // ##0.00" groups only the last thousand, because blanks are copied where they stand.
    const QString sums = u"# ### ### ### ##0"_s;
    QTest::newRow("null") << real << money << QVariant() << QString();
    // The grid's patterns copy the blank where it stands, as the old grid did,
    // so "# ##0.00" groups only the last thousand; the report sums have room for more.
    QTest::newRow("money with thousands") << real << money << QVariant(1234567.891) << u"1 234 567,89"_s;
    // 999.994 rounds down to 999,99, below the first group.
    QTest::newRow("money below a thousand") << real << money << QVariant(999.994) << u"999,99"_s;
    // 999999.999 rounds to 1000000.00, which needs a group that the unrounded value did not have.
    QTest::newRow("money rounds up into a new group") << real << money << QVariant(999999.999) << u"1 000 000,00"_s;
    QTest::newRow("negative money") << real << money << QVariant(-1234.5) << u"-1 234,50"_s;
    // After rounding -0.001 is zero, so the minus sign is dropped.
    QTest::newRow("negative that rounds to zero has no sign") << real << money << QVariant(-0.001) << u"0,00"_s;
    // Without a blank in the pattern there is no grouping, only the decimal comma.
    QTest::newRow("plain two decimals") << real << u"0.00"_s << QVariant(1234.5) << u"1234,50"_s;
    QTest::newRow("report sum format, integer")
        << integer << sums << QVariant(qlonglong(1234567890123)) << u"1 234 567 890 123"_s;
    QTest::newRow("report sum format, float") << real << sums + u".00"_s << QVariant(-9876543.21) << u"-9 876 543,21"_s;
    QTest::newRow("integer with decimals in the format") << integer << u"0.00"_s << QVariant(5) << u"5,00"_s;
    // With no pattern the float keeps its shortest digits, 0,1, rather than a fixed count of
    // decimals.
    QTest::newRow("float without a format keeps its digits") << real << QString() << QVariant(0.1) << u"0,1"_s;
    QTest::newRow("integer without a format") << integer << QString() << QVariant(qlonglong(-42)) << u"-42"_s;
    // A value that is not a number passes through as it is, even in a number column.
    QTest::newRow("text in a number column stays") << integer << QString() << QVariant(u"n/d"_s) << u"n/d"_s;
    QTest::newRow("date") << int(TExportKind::Date) << QString() << QVariant(QDate(2013, 5, 15)) << u"2013-05-15"_s;
    QTest::newRow("time") << int(TExportKind::Time) << QString() << QVariant(QTime(7, 5, 3)) << u"07:05:03"_s;
    // A duration over 24 hours arrives as text and is shown unchanged.
    QTest::newRow("long time as text") << int(TExportKind::Time) << QString() << QVariant(u"30:00:00"_s)
                                       << u"30:00:00"_s;
    QTest::newRow("date and time") << int(TExportKind::DateTime) << QString()
                                   << QVariant(QDateTime(QDate(2013, 5, 15), QTime(6, 30))) << u"2013-05-15 06:30:00"_s;
    QTest::newRow("true") << int(TExportKind::Boolean) << QString() << QVariant(true) << u"Tak"_s;
    QTest::newRow("false") << int(TExportKind::Boolean) << QString() << QVariant(false) << u"Nie"_s;
    // A numeric zero in a boolean column reads as false.
    QTest::newRow("number as boolean") << int(TExportKind::Boolean) << QString() << QVariant(0) << u"Nie"_s;
}

void TestGridExport::displayText()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TExportColumn column {u"x"_s, TExportKind(kind), format, 0, {}};
    QCOMPARE(TExportTable::DisplayText(column, value), expected);
}

void TestGridExport::cellOf_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    const QDate day(2013, 5, 15);
    const QDateTime moment(day, QTime(6, 30));
    // Converts the enums to int so that the data columns stay plain ints.
    const auto row = [](const char* name, TExportKind kind, const QVariant& value, TExportCell cell) {
        QTest::newRow(name) << int(kind) << value << int(cell);
    };
    row("null number", TExportKind::Float, QVariant(), TExportCell::Empty);
    // A typed but null QString is empty, just like an invalid QVariant.
    row("null text", TExportKind::Text, QVariant(QMetaType::fromType<QString>()), TExportCell::Empty);
    row("whole number in a float column", TExportKind::Float, QVariant(qlonglong(7)), TExportCell::Number);
    row("float in an integer column", TExportKind::Integer, QVariant(2.5), TExportCell::Number);
    row("text in a number column", TExportKind::Integer, QVariant(u"n/d"_s), TExportCell::Text);
    row("number in a text column", TExportKind::Text, QVariant(5), TExportCell::Text);
    row("date", TExportKind::Date, QVariant(day), TExportCell::Date);
    // A date-time in a date column is written as a date. A plain date in a date-time column stays
    // a date instead of gaining midnight.
    row("date-time in a date column", TExportKind::Date, QVariant(moment), TExportCell::Date);
    row("date in a date-time column", TExportKind::DateTime, QVariant(day), TExportCell::Date);
    row("date-time", TExportKind::DateTime, QVariant(moment), TExportCell::DateTime);
    row("time", TExportKind::Time, QVariant(QTime(7, 5)), TExportCell::Time);
    // Text that cannot be a time of day, or a boolean, stays a text cell.
    row("long time as text", TExportKind::Time, QVariant(u"30:00:00"_s), TExportCell::Text);
    row("bool", TExportKind::Boolean, QVariant(true), TExportCell::Boolean);
    row("number as boolean", TExportKind::Boolean, QVariant(0), TExportCell::Boolean);
    row("text in a boolean column", TExportKind::Boolean, QVariant(u"tak"_s), TExportCell::Text);
}

void TestGridExport::cellOf()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    const TExportColumn column {u"x"_s, TExportKind(kind), {}, 0, {}};
    QCOMPARE(int(TExportTable::CellOf(column, value)), expected);
}

void TestGridExport::html()
{
    const QJsonObject page = m_reader->read(u"html"_s, exportTo(u"tabela.html"_s, TExportFormat::Html));
    QVERIFY(!page.isEmpty());
    // The reader reports the doctype and the declared charset as it found them; the comparison
    // ignores case.
    QCOMPARE(page.value(u"decl").toString().toLower(), u"doctype html"_s);
    QCOMPARE(page.value(u"charset").toString().toLower(), u"utf-8"_s);
    QCOMPARE(page.value(u"title").toString(), u"Pracownicy: maj <2013>"_s);
    // Escaped markup in the data must not turn into elements of the page.
    QVERIFY(!page.value(u"tags").toArray().contains(u"b"_s));

    const QList<QStringList> expected = {
        {u"Nazwisko i imię"_s, u"Ilość"_s, u"Kwota <zł>"_s, u"Data"_s, u"Czas"_s, u"Aktywny"_s, u"Uwagi"_s},
        {u"Żółć Gęślą Jaźń"_s, u"1 234"_s, u"1 234 567,89"_s, u"2013-05-15"_s, u"07:30:15"_s, u"Tak"_s,
            u"zażółć gęślą jaźń"_s},
        {u"<b>Tom & \"Jerry\"</b>"_s, u"-5"_s, u"-0,50"_s, u"1899-12-31"_s, u"00:00:00"_s, u"Nie"_s, u"dwie\nlinie"_s},
        {u"Pusty"_s, {}, {}, {}, {}, {}, {}},
        {u"Długi tekst ponad szerokość kolumny"_s, u"7"_s, u"1 000 000,00"_s, u"2000-02-29"_s, u"23:59:59"_s, u"Tak"_s,
            u"'apostrof'"_s},
    };
    const QJsonArray rows = page.value(u"rows").toArray();
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QJsonArray cells = rows.at(r).toArray();
        QCOMPARE(cells.size(), expected.at(r).size());
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QJsonObject read = cells.at(c).toObject();
            // Row 0 is the header of th cells; data rows use td.
            QCOMPARE(read.value(u"tag").toString(), r == 0 ? u"th"_s : u"td"_s);
            QCOMPARE(read.value(u"text").toString(), expected.at(r).at(c));
            if (r > 0)
                QCOMPARE(read.value(u"class").toString(), (c == 1 || c == 2) ? u"n"_s : QString());
        }
    }
}

void TestGridExport::xml()
{
    const QJsonObject doc = m_reader->read(u"xml"_s, exportTo(u"tabela.xml"_s, TExportFormat::Xml));
    QVERIFY(!doc.isEmpty());
    // The XML keeps raw values rather than shown text: a decimal point, no grouping,
    // "true"/"false", and the CRLF preserved.
    QCOMPARE(doc.value(u"root").toString(), u"Grid"_s);
    QCOMPARE(doc.value(u"title").toString(), u"Pracownicy: maj <2013>"_s);
    const QJsonArray columns = doc.value(u"columns").toArray();
    QCOMPARE(columns.size(), 7);
    const QStringList types = {u"Text"_s, u"Integer"_s, u"Float"_s, u"Date"_s, u"Time"_s, u"Boolean"_s, u"Text"_s};
    const QList<TExportColumn> defined = sampleColumns();
    for (int c = 0; c < 7; ++c) {
        const QJsonObject column = columns.at(c).toObject();
        // Column indexes start at 1. Widths are effectiveWidth, so zero-width columns show their
        // derived width.
        QCOMPARE(column.value(u"index").toString(), QString::number(c + 1));
        QCOMPARE(column.value(u"name").toString(), defined.at(c).caption);
        QCOMPARE(column.value(u"type").toString(), types.at(c));
        QCOMPARE(column.value(u"width").toString(), QString::number(defined.at(c).effectiveWidth()));
    }
    const QList<QStringList> expected = {
        {u"Żółć Gęślą Jaźń"_s, u"1234"_s, u"1234567.891"_s, u"2013-05-15"_s, u"07:30:15"_s, u"true"_s,
            u"zażółć gęślą jaźń"_s},
        {u"<b>Tom & \"Jerry\"</b>"_s, u"-5"_s, u"-0.5"_s, u"1899-12-31"_s, u"00:00:00"_s, u"false"_s,
            u"dwie\r\nlinie"_s},
        {u"Pusty"_s, {}, {}, {}, {}, {}, {}},
        {u"Długi tekst ponad szerokość kolumny"_s, u"7"_s, u"1000000"_s, u"2000-02-29"_s, u"23:59:59"_s, u"true"_s,
            u"'apostrof'"_s},
    };
    const QJsonArray rows = doc.value(u"rows").toArray();
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const QJsonArray cells = rows.at(r).toArray();
        QCOMPARE(cells.size(), 7);
        for (int c = 0; c < 7; ++c) {
            const QJsonObject read = cells.at(c).toObject();
            QCOMPARE(read.value(u"name").toString(), defined.at(c).caption);
            QCOMPARE(read.value(u"type").toString(), types.at(c));
            const bool isNull = expected.at(r).at(c).isNull();
            // A NULL cell has null="true" and empty text; other cells have no null attribute.
            QCOMPARE(read.value(u"null").toString(), isNull ? u"true"_s : QString());
            QCOMPARE(read.value(u"text").toString(), expected.at(r).at(c));
        }
    }
}

void TestGridExport::xls()
{
    const QJsonObject book = m_reader->read(u"xls"_s, exportTo(u"tabela.xls"_s, TExportFormat::Xls));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    QCOMPARE(book.value(u"sheet").toString(), u"Pracownicy_ maj <2013>"_s);
    // The caption row plus four data rows. Caption cells are the only ones whose last element, the
    // bold flag, is true.
    QCOMPARE(book.value(u"nrows").toInt(), 5);
    QCOMPARE(book.value(u"ncols").toInt(), 7);
    for (int c = 0; c < 7; ++c)
        QCOMPARE(cell(book, 0, c), (QJsonArray {u"s"_s, sampleColumns().at(c).caption, u"General"_s, true}));
    QCOMPARE(cell(book, 1, 0), (QJsonArray {u"s"_s, u"Żółć Gęślą Jaźń"_s, u"General"_s, false}));
    // "# ##0" keeps its grouping, as in the grid and the XLSX file.
    QCOMPARE(cell(book, 1, 1), (QJsonArray {u"n"_s, 1234, u"#,##0"_s, false}));
    // The amount as the grid shows it (1 234 567,89): the sheet's sums add what was shown.
    QCOMPARE(cell(book, 1, 2), (QJsonArray {u"n"_s, 1234567.89, u"#,##0.00"_s, false}));
    // 41409 is the sheet day number of 2013-05-15. XLS stores dates as numbers, while XLSX below
    // gives ISO text.
    QCOMPARE(cell(book, 1, 3), (QJsonArray {u"d"_s, 41409, u"yyyy-mm-dd"_s, false}));
    QCOMPARE(cell(book, 1, 4).at(0).toString(), u"d"_s);
    // A time is the fraction of a day: 7:30:15 is 27015 s out of 86400.
    QCOMPARE(cell(book, 1, 4).at(1).toDouble(), QTime(7, 30, 15).msecsSinceStartOfDay() / 86400000.0);
    QCOMPARE(cell(book, 1, 4).at(2).toString(), u"hh:mm:ss"_s);
    // XLS booleans read back as 1 and 0, XLSX ones as true and false.
    QCOMPARE(cell(book, 1, 5), (QJsonArray {u"b"_s, 1, u"General"_s, false}));
    QCOMPARE(cell(book, 1, 6), (QJsonArray {u"s"_s, u"zażółć gęślą jaźń"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 0), (QJsonArray {u"s"_s, u"<b>Tom & \"Jerry\"</b>"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 2), (QJsonArray {u"n"_s, -0.5, u"#,##0.00"_s, false}));
    // Excel has no day numbers before 1900.
    QCOMPARE(cell(book, 2, 3), (QJsonArray {u"s"_s, u"1899-12-31"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 4), (QJsonArray {u"d"_s, 0, u"hh:mm:ss"_s, false}));
    QCOMPARE(cell(book, 2, 5), (QJsonArray {u"b"_s, 0, u"General"_s, false}));
    // Excel breaks lines in a cell with LF alone.
    QCOMPARE(cell(book, 2, 6), (QJsonArray {u"s"_s, u"dwie\nlinie"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 3, 0), (QJsonArray {u"s"_s, u"Pusty"_s, u"General"_s, false}));
    for (int c = 1; c < 7; ++c)
        QVERIFY2(isEmptyCell(book, 3, c), qPrintable(u"NULL in column %1 is not empty"_s.arg(c)));
    QCOMPARE(cell(book, 4, 1), (QJsonArray {u"n"_s, 7, u"#,##0"_s, false}));
    // 36585 is 2000-02-29, so the leap day is kept.
    QCOMPARE(cell(book, 4, 3), (QJsonArray {u"d"_s, 36585, u"yyyy-mm-dd"_s, false}));
    // Width of a column: its width or caption in characters, plus one, in 1/256 of a character.
    const QJsonObject widths = book.value(u"widths").toObject();
    // Column 0 has width 20, giving 21 × 256. Column 5 has width 0 and the 7-letter caption
    // "Aktywny", giving 8 × 256.
    QCOMPARE(widths.value(u"0").toInt(), 21 * 256);
    QCOMPARE(widths.value(u"5").toInt(), 8 * 256);
}

void TestGridExport::xlsx()
{
    const QJsonObject book = m_reader->read(u"xlsx"_s, exportTo(u"tabela.xlsx"_s, TExportFormat::Xlsx));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"sheet").toString(), u"Pracownicy_ maj <2013>"_s);
    // Exactly one sheet is written.
    QCOMPARE(book.value(u"sheets").toInt(), 1);
    QCOMPARE(book.value(u"nrows").toInt(), 5);
    QCOMPARE(book.value(u"ncols").toInt(), 7);
    for (int c = 0; c < 7; ++c)
        QCOMPARE(cell(book, 0, c), (QJsonArray {u"s"_s, sampleColumns().at(c).caption, u"General"_s, true}));
    QCOMPARE(cell(book, 1, 0), (QJsonArray {u"s"_s, u"Żółć Gęślą Jaźń"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 1, 1), (QJsonArray {u"n"_s, 1234, u"#,##0"_s, false}));
    // The amount as the grid shows it (1 234 567,89): the sheet's sums add what was shown.
    QCOMPARE(cell(book, 1, 2), (QJsonArray {u"n"_s, 1234567.89, u"#,##0.00"_s, false}));
    QCOMPARE(cell(book, 1, 3), (QJsonArray {u"d"_s, u"2013-05-15T00:00:00"_s, u"yyyy-mm-dd"_s, false}));
    QCOMPARE(cell(book, 1, 4), (QJsonArray {u"d"_s, u"07:30:15"_s, u"hh:mm:ss"_s, false}));
    QCOMPARE(cell(book, 1, 5), (QJsonArray {u"b"_s, true, u"General"_s, false}));
    QCOMPARE(cell(book, 1, 6), (QJsonArray {u"s"_s, u"zażółć gęślą jaźń"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 0), (QJsonArray {u"s"_s, u"<b>Tom & \"Jerry\"</b>"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 1), (QJsonArray {u"n"_s, -5, u"#,##0"_s, false}));
    QCOMPARE(cell(book, 2, 3), (QJsonArray {u"s"_s, u"1899-12-31"_s, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 4), (QJsonArray {u"d"_s, u"00:00:00"_s, u"hh:mm:ss"_s, false}));
    QCOMPARE(cell(book, 2, 5), (QJsonArray {u"b"_s, false, u"General"_s, false}));
    QCOMPARE(cell(book, 2, 6), (QJsonArray {u"s"_s, u"dwie\nlinie"_s, u"General"_s, false}));
    for (int c = 1; c < 7; ++c)
        QVERIFY2(isEmptyCell(book, 3, c), qPrintable(u"NULL in column %1 is not empty"_s.arg(c)));
    QCOMPARE(cell(book, 4, 3), (QJsonArray {u"d"_s, u"2000-02-29T00:00:00"_s, u"yyyy-mm-dd"_s, false}));
    QCOMPARE(cell(book, 4, 6), (QJsonArray {u"s"_s, u"'apostrof'"_s, u"General"_s, false}));
}

void TestGridExport::textIsLaidOutInColumns()
{
    const QByteArray bytes = fileBytes(exportTo(u"tabela.txt"_s, TExportFormat::Text));
    // Widths: 20, 8, 12, 10 (date), 8 (time), 7 (caption "Aktywny"), 10; numbers to the right.
    const QString expected
        = u"\uFEFF"_s
          u"Nazwisko i imię         Ilość   Kwota <zł> Data       Czas     Aktywny Uwagi\r\n"
          u"Żółć Gęślą Jaźń         1 234 1 234 567,89 2013-05-15 07:30:15 Tak     zażółć gęślą jaźń\r\n"
          u"<b>Tom & \"Jerry\"</b>       -5        -0,50 1899-12-31 00:00:00 Nie     dwie  linie\r\n"
          u"Pusty\r\n"
          u"Długi tekst ponad szerokość kolumny        7 1 000 000,00 2000-02-29 23:59:59 Tak     'apostrof'\r\n"_s;
    QCOMPARE(bytes, expected.toUtf8());
}

void TestGridExport::textOfAnEmptyTable()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Only the caption line is written. "Nazwisko i imię" (15 characters) gets 5 blanks to reach
    // 20, then one separator, then 3 blanks that right-align the 5-letter "Ilość" in 8.
    TTextExportWriter::Write(TExportTable::FromRows(sampleColumns().mid(0, 2), {}), buffer);
    QCOMPARE(buffer.data(), QByteArray("\xEF\xBB\xBFNazwisko i imi\xC4\x99         Ilo\xC5\x9B\xC4\x87\r\n"));
}

void TestGridExport::textStreamsAMillionRows()
{
    constexpr qint64 rows = 1000000;
    qint64 visits = 0;
    TCountingDevice device;
    device.open(QIODevice::WriteOnly);
    TTextExportWriter::Write(countingTable(rows, &visits), device);
    // One visit means the writer asked for the rows once and streamed them without a second pass.
    QCOMPARE(visits, 1);
    // BOM, "      Nr\r\n", then every number right-aligned in 8 characters.
    QCOMPARE(device.written, 3 + 10 + rows * 10);
}

void TestGridExport::xlsRowLimit()
{
    // The caption row and 65535 rows fill a sheet exactly.
    const QJsonObject book = m_reader->read(
        u"xls"_s, exportTo(u"pelny.xls"_s, TExportFormat::Xls, countingTable(TXlsExportWriter::MaxDataRows)));
    // MaxDataRows is 65535, so with the caption row the sheet holds 65536 rows and the last number
    // is 65535.
    QCOMPARE(book.value(u"nrows").toInt(), 65536);
    QCOMPARE(book.value(u"last").toArray().at(0).toArray().at(1).toInt(), 65535);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(ErrorOf([&] { TXlsExportWriter::Write(countingTable(TXlsExportWriter::MaxDataRows + 1), buffer); }),
        u"Arkusz MS Excel (*.xls) mieści najwyżej 65535 wierszy danych."_s);
    // The over-limit table is refused before anything is written, so the buffer stays empty.
    QCOMPARE(buffer.size(), 0);
}

void TestGridExport::xlsColumnLimit()
{
    // 257 columns is one more than an XLS sheet allows. After resizing to 256 the write succeeds,
    // and ErrorOf returns an empty message.
    QList<TExportColumn> columns(257, TExportColumn {u"k"_s, TExportKind::Integer, {}, 0, {}});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(ErrorOf([&] { TXlsExportWriter::Write(TExportTable::FromRows(columns, {}), buffer); }),
        u"Arkusz MS Excel (*.xls) mieści najwyżej 256 kolumn, a tabela ma ich 257."_s);
    columns.resize(256);
    QCOMPARE(ErrorOf([&] { TXlsExportWriter::Write(TExportTable::FromRows(columns, {}), buffer); }), QString());
}

void TestGridExport::xlsxBeyondTheXlsLimit()
{
    const QJsonObject book
        = m_reader->read(u"xlsx"_s, exportTo(u"duzy.xlsx"_s, TExportFormat::Xlsx, countingTable(70000)));
    // XLSX takes more than the XLS limit: 70000 data rows plus the caption.
    QCOMPARE(book.value(u"nrows").toInt(), 70001);
    QCOMPARE(book.value(u"last").toArray().at(0).toArray().at(1).toInt(), 70000);
}

void TestGridExport::deviceFailureNamesTheFile_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(TExportFormat::Html);
    QTest::newRow("xml") << int(TExportFormat::Xml);
    QTest::newRow("xls") << int(TExportFormat::Xls);
    QTest::newRow("txt") << int(TExportFormat::Text);
}

void TestGridExport::deviceFailureNamesTheFile()
{
    QFETCH(int, format);
    // /dev/full opens for writing, but every write fails for lack of space, so each writer must
    // notice a failed write. The test is skipped where that device does not exist.
    if (!QFile::exists(u"/dev/full"_s))
        QSKIP("no /dev/full to fill");
    QFile full(u"/dev/full"_s);
    QVERIFY(full.open(QIODevice::WriteOnly));
    const TExportTable table = sampleTable();
    TError error(QString {});
    try {
        switch (TExportFormat(format)) {
        case TExportFormat::Html:
            THtmlExportWriter::Write(table, full);
            break;
        case TExportFormat::Xml:
            TXmlExportWriter::Write(table, full);
            break;
        case TExportFormat::Xls:
            TXlsExportWriter::Write(table, full);
            break;
        default:
            TTextExportWriter::Write(table, full);
            break;
        }
        QFAIL("a full disk went unnoticed");
    } catch (const TError& e) {
        error = e;
    }
    QCOMPARE(error.message(), u"Nie można zapisać pliku \"/dev/full\"."_s);
    // The footer's content is not checked, only that the error has one.
    QVERIFY(!error.footer().isEmpty());
}

void TestGridExport::unwritableTarget_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    for (int format = 1; format <= kExportFormatCount; ++format) {
        const QString extension = ExportExtension(TExportFormat(format));
        // Three targets fail in three ways: a folder that does not exist, a path below a regular
        // file, and a name that is an existing folder.
        QTest::addRow("missing folder %s", qPrintable(extension)) << format << u"brak/plik"_s + extension;
        QTest::addRow("folder under a file %s", qPrintable(extension)) << format << u"plik.dat/plik"_s + extension;
        QTest::addRow("name of a folder %s", qPrintable(extension)) << format << u"folder"_s;
    }
}

void TestGridExport::unwritableTarget()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QFile blocker(dir.filePath(u"plik.dat"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(name);
    QCOMPARE(ErrorOf([&] { ExportTableToFile(sampleTable(), path, TExportFormat(format)); }),
        u"Nie można utworzyć pliku \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    // Afterwards the folder still holds only the blocking file, and "folder" stays empty, so no
    // partial or temporary file is left behind.
    QCOMPARE(filesIn(dir.path()), QStringList {u"plik.dat"_s});
    QVERIFY(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    QCOMPARE(QDir(dir.filePath(u"folder"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

void TestGridExport::failedExportKeepsTheOldFile_data()
{
    addFormatRows();
}

void TestGridExport::failedExportKeepsTheOldFile()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wyniki"_s + ExportExtension(TExportFormat(format)));
    writeFile(path, "poprzedni eksport");
    // The rows stop with an error half way, as a lost connection would.
    const TExportTable broken(sampleColumns(), [](const TExportTable::TRowVisitor& visit) {
        for (const QList<QVariant>& row : sampleRows())
            visit(row);
        throw TError(u"Utracono połączenie z bazą danych."_s);
    });
    // The producer's error reaches the caller unchanged, and the previous file's bytes and name
    // stay as they were.
    QCOMPARE(ErrorOf([&] { ExportTableToFile(broken, path, TExportFormat(format)); }),
        u"Utracono połączenie z bazą danych."_s);
    QCOMPARE(fileBytes(path), QByteArray("poprzedni eksport"));
    QCOMPARE(filesIn(dir.path()), QStringList {QFileInfo(path).fileName()});

    // A good export then replaces it.
    ExportTableToFile(sampleTable(), path, TExportFormat(format));
    QVERIFY(fileBytes(path) != QByteArray("poprzedni eksport"));
    QCOMPARE(filesIn(dir.path()), QStringList {QFileInfo(path).fileName()});
    // The replacing file must be readable by others, not restricted to the owner.
    QVERIFY(QFileInfo(path).permissions() & QFile::ReadOther);
}

void TestGridExport::readOnlyTargetIsRefused_data()
{
    addFormatRows();
}

void TestGridExport::readOnlyTargetIsRefused()
{
    QFETCH(int, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"zablokowany"_s + ExportExtension(TExportFormat(format)));
    writeFile(path, "tylko do odczytu");
    QFile old(path);
    // Read-only for everyone, so the export must refuse to replace the file.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Every format refuses alike, even for root, and leaves nothing beside it.
    QCOMPARE(ErrorOf([&] { ExportTableToFile(sampleTable(), path, TExportFormat(format)); }),
        u"Nie można utworzyć pliku \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(fileBytes(path), QByteArray("tylko do odczytu"));
    QCOMPARE(filesIn(dir.path()), QStringList {QFileInfo(path).fileName()});
    // Gives the owner write access again so that QTemporaryDir can remove the file.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

void TestGridExport::titleDefaultsToTheFileName()
{
    TExportTable table = sampleTable();
    // With an empty title, the sheet name and the XML title come from the file name without its
    // extension.
    table.setTitle({});
    const QJsonObject book
        = m_reader->read(u"xlsx"_s, exportTo(u"Brenvik S_Praca_2013_05_15.xlsx"_s, TExportFormat::Xlsx, table));
    QCOMPARE(book.value(u"sheet").toString(), u"Brenvik S_Praca_2013_05_15"_s);
    const QJsonObject doc
        = m_reader->read(u"xml"_s, exportTo(u"Brenvik S_Praca_2013_05_15.xml"_s, TExportFormat::Xml, table));
    QCOMPARE(doc.value(u"title").toString(), u"Brenvik S_Praca_2013_05_15"_s);
}

void TestGridExport::shownNumbersInEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("html") << int(TExportFormat::Html) << u"liczby.html"_s;
    QTest::newRow("txt") << int(TExportFormat::Text) << u"liczby.txt"_s;
    QTest::newRow("xls") << int(TExportFormat::Xls) << u"liczby.xls"_s;
    QTest::newRow("xlsx") << int(TExportFormat::Xlsx) << u"liczby.xlsx"_s;
}

void TestGridExport::shownNumbersInEveryFormat()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    const QString path = exportTo(name, TExportFormat(format), shownNumbersTable());
    // The text and HTML formats show the counters with all their digits, grouped by blanks, and
    // the amounts rounded as the grid shows them.
    const QStringList counters {u"9 007 199 254 740 993"_s, u"-9 007 199 254 740 993"_s, u"9 007 199 254 740 992"_s};
    const QStringList amounts {u"1,13"_s, u"2,25"_s, u"1,50"_s};
    if (TExportFormat(format) == TExportFormat::Text) {
        const QStringList lines = ExportedTextLines(path);
        QCOMPARE(lines.size(), 4);
        for (int r = 0; r < 3; ++r) {
            QVERIFY2(lines.at(r + 1).contains(counters.at(r)), qPrintable(lines.at(r + 1)));
            QVERIFY2(lines.at(r + 1).endsWith(amounts.at(r)), qPrintable(lines.at(r + 1)));
        }
        return;
    }
    if (TExportFormat(format) == TExportFormat::Html) {
        const QJsonArray rows = m_reader->read(u"html"_s, path).value(u"rows").toArray();
        QCOMPARE(rows.size(), 4);
        for (int r = 0; r < 3; ++r) {
            const QJsonArray cells = rows.at(r + 1).toArray();
            QCOMPARE(cells.at(0).toObject().value(u"text").toString(), counters.at(r));
            QCOMPARE(cells.at(1).toObject().value(u"text").toString(), amounts.at(r));
        }
        return;
    }
    const QJsonObject book = m_reader->read(TExportFormat(format) == TExportFormat::Xls ? u"xls"_s : u"xlsx"_s, path);
    const QJsonArray rows = book.value(u"rows").toArray();
    QCOMPARE(rows.size(), 4);
    double sheetSum = 0;
    for (int r = 0; r < 3; ++r) {
        const QJsonArray counter = rows.at(r + 1).toArray().at(0).toArray();
        const QJsonArray amount = rows.at(r + 1).toArray().at(1).toArray();
        // A sheet's number is a double: past 2^53 the digits go as the grid's text.
        if (r < 2) {
            QCOMPARE(counter.at(0).toString(), u"s"_s);
            QCOMPARE(counter.at(1).toString(), counters.at(r));
        } else {
            QCOMPARE(counter.at(0).toString(), u"n"_s);
            QCOMPARE(counter.at(1).toDouble(), 9007199254740992.0);
        }
        // The amount the grid shows, so the sheet's own sum adds the shown amounts.
        QCOMPARE(amount.at(0).toString(), u"n"_s);
        QCOMPARE(QString::number(amount.at(1).toDouble(), 'f', 2).replace(u'.', u','), amounts.at(r));
        sheetSum += amount.at(1).toDouble();
    }
    // The sheet's own sum of the shown amounts, 1.13 + 2.25 + 1.50, is 4.88. The raw doubles would
    // sum to about 4.865.
    QCOMPARE(QString::number(sheetSum, 'f', 2), u"4.88"_s);
    // The first amount is stored as 1.13, not as the raw 1.125.
    QCOMPARE(rows.at(1).toArray().at(1).toArray().at(1).toDouble(), 1.13);
}

QTEST_GUILESS_MAIN(TestGridExport)
#include "TestGridExport.moc"
