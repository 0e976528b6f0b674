#include "ExportReader.h"
#include "grid/export/TExportFile.h"
#include "grid/export/TExportTable.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Exports opened the way a user opens them: in LibreOffice Calc. Calc reads
// each file and saves it as a workbook, which openpyxl then reads, so the
// cell types and values below are what Calc made of the files.
class TestExportInSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsKeepTheirTypes_data();
    void cellsKeepTheirTypes();
    void textFileKeepsTextsAsTheyAre();

private:
    static TExportTable table();
    QString convertedByCalc(const QString& name, TExportFormat format);

    QTemporaryDir m_dir;
    std::unique_ptr<TExportReader> m_reader;
    QString m_soffice;
};

TExportTable TestExportInSpreadsheet::table()
{
    const QList<TExportColumn> columns {
        {u"Symbol"_s, TExportKind::Text, {}, 10, {}},
        {u"Ilość"_s, TExportKind::Integer, u"# ##0"_s, 10, {}},
        {u"Kwota"_s, TExportKind::Float, u"# ##0.00"_s, 10, {}},
        {u"Data"_s, TExportKind::Date, {}, 0, {}},
        {u"Chwila"_s, TExportKind::DateTime, {}, 0, {}},
    };
    return TExportTable::FromRows(columns,
        {
            {u"=1+1"_s, qlonglong(1234567), 1234.5, QDate(2013, 5, 15), QDateTime(QDate(2013, 5, 15), QTime(12, 30))},
            {u"00123"_s, qlonglong(-5), -0.25, QDate(2000, 2, 29), QDateTime(QDate(1899, 12, 30), QTime(6, 30))},
            {u"@SUM(1;2)"_s, qlonglong(0), 0.0, QDate(1999, 12, 31), QDateTime(QDate(2020, 1, 1), QTime(0, 0, 1))},
        },
        u"Arkusz"_s);
}

void TestExportInSpreadsheet::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Polish));
    QVERIFY(m_dir.isValid());
    m_reader = std::make_unique<TExportReader>(m_dir);
    QVERIFY2(m_reader->ready(), qPrintable(m_reader->whyNotReady()));
    m_soffice = QStandardPaths::findExecutable(u"soffice"_s);
    QVERIFY2(!m_soffice.isEmpty(), "soffice (libreoffice-calc-nogui, scripts/deps.sh) is needed");
}

QString TestExportInSpreadsheet::convertedByCalc(const QString& name, TExportFormat format)
{
    const QString source = m_dir.filePath(name);
    ExportTableToFile(table(), source, format);
    const QString out = m_dir.filePath(u"calc_"_s + name.section(u'.', -1));
    QDir().mkpath(out);
    QStringList args {u"-env:UserInstallation=file://"_s + m_dir.filePath(u"profile"_s), u"--headless"_s};
    // An HTML page opens in Calc only when asked to; the workbooks are recognised.
    if (format == TExportFormat::Html)
        args << u"--infilter=HTML (StarCalc)"_s;
    args << u"--convert-to"_s << u"xlsx"_s << u"--outdir"_s << out << source;
    QProcess calc;
    calc.start(m_soffice, args);
    if (!calc.waitForFinished(600000)) {
        calc.kill();
        qWarning("soffice did not finish");
        return {};
    }
    const QString converted = out + u'/' + name.section(u'.', 0, 0) + u".xlsx"_s;
    if (!QFile::exists(converted))
        qWarning("%s", calc.readAllStandardError().constData());
    return converted;
}

void TestExportInSpreadsheet::cellsKeepTheirTypes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("html") << int(TExportFormat::Html) << u"strona.html"_s;
    QTest::newRow("xls") << int(TExportFormat::Xls) << u"arkusz.xls"_s;
    QTest::newRow("xlsx") << int(TExportFormat::Xlsx) << u"arkusz2007.xlsx"_s;
}

void TestExportInSpreadsheet::cellsKeepTheirTypes()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    const QJsonObject book = m_reader->read(u"xlsx"_s, convertedByCalc(name, TExportFormat(format)));
    QVERIFY(!book.isEmpty());
    const QJsonArray rows = book.value(u"rows").toArray();
    QCOMPARE(rows.size(), 4);
    auto cell = [&](int r, int c) { return rows.at(r).toArray().at(c).toArray(); };

    // Texts stay texts: no formula, no number made of "00123".
    QCOMPARE(cell(1, 0).at(0).toString(), u"s"_s);
    QCOMPARE(cell(1, 0).at(1).toString(), u"=1+1"_s);
    QCOMPARE(cell(2, 0).at(0).toString(), u"s"_s);
    QCOMPARE(cell(2, 0).at(1).toString(), u"00123"_s);
    QCOMPARE(cell(3, 0).at(0).toString(), u"s"_s);
    QCOMPARE(cell(3, 0).at(1).toString(), u"@SUM(1;2)"_s);

    // Numbers are numbers, the whole ones grouped as in the grid.
    QCOMPARE(cell(1, 1).at(0).toString(), u"n"_s);
    QCOMPARE(cell(1, 1).at(1).toDouble(), 1234567.0);
    QCOMPARE(cell(1, 1).at(2).toString(), u"#,##0"_s);
    QCOMPARE(cell(2, 1).at(1).toDouble(), -5.0);
    QCOMPARE(cell(1, 2).at(0).toString(), u"n"_s);
    QCOMPARE(cell(1, 2).at(1).toDouble(), 1234.5);
    QCOMPARE(cell(2, 2).at(1).toDouble(), -0.25);

    // Dates are dates.
    QCOMPARE(cell(1, 3).at(0).toString(), u"d"_s);
    QCOMPARE(cell(1, 3).at(1).toString(), u"2013-05-15T00:00:00"_s);
    QCOMPARE(cell(2, 3).at(1).toString(), u"2000-02-29T00:00:00"_s);
    QCOMPARE(cell(1, 4).at(0).toString(), u"d"_s);
    QCOMPARE(cell(1, 4).at(1).toString(), u"2013-05-15T12:30:00"_s);
    QCOMPARE(cell(3, 4).at(1).toString(), u"2020-01-01T00:00:01"_s);

    // A date-time before 1900 keeps its time: a date in Calc where the file
    // can hold one, its full text in the Excel formats, which cannot.
    // (openpyxl reads a day number below 1, as 1899-12-30 06:30 is, as a time of day.)
    const QJsonArray early = cell(2, 4);
    if (early.at(0).toString() == u"d"_s)
        QVERIFY2(early.at(1).toString() == u"1899-12-30T06:30:00"_s || early.at(1).toString() == u"06:30:00"_s,
            qPrintable(early.at(1).toString()));
    else
        QCOMPARE(early.at(1).toString(), u"1899-12-30 06:30:00"_s);
}

void TestExportInSpreadsheet::textFileKeepsTextsAsTheyAre()
{
    // A text file is read as text (it opens in a text editor or a word
    // processor, never as formulas): "=1+1" stays "=1+1", with no mark added.
    const QString path = m_dir.filePath(u"tekst.txt"_s);
    ExportTableToFile(table(), path, TExportFormat::Text);
    const QStringList lines = ExportedTextLines(path);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(1).startsWith(u"=1+1 "_s), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).startsWith(u"00123 "_s), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).startsWith(u"@SUM(1;2) "_s), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(2).contains(u" -5 "_s), qPrintable(lines.at(2)));
}

QTEST_GUILESS_MAIN(TestExportInSpreadsheet)
#include "TestExportInSpreadsheet.moc"
