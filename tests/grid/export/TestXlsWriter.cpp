/*
 * Checks the XLS writer and its compound-file container by saving workbooks into a temporary
 * directory and reading them back with a Python script built on xlrd, whose JSON dump the tests
 * compare with what was written. initTestCase must run first: it finds python3, writes the script
 * next to the outputs and builds one shared workbook with every CellCase on its own row, which
 * cellValues and cellsOutsideTheTableStayEmpty then inspect. The other tests build their own
 * writer, save it through save() and read it through read(). bigSheet and
 * indexAndDbCellPointAtTheirRecords also walk the raw workbook stream record by record, to check
 * the offsets that the reader never follows.
 */
#include "ExportReader.h"
#include "common/Errors.h"
#include "grid/export/TCompoundFileWriter.h"
#include "grid/export/TXlsWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;
using Xls = TXlsWriter;
using Format = TXlsWriter::NumberFormat;

namespace {

// Reads a file back with xlrd, a reader that shares no code with the writer,
// and dumps what it sees as JSON: cell type, value, number format and boldness.
const char* const readerScript = R"PY(
import hashlib, io, json, sys
import xlrd
from xlrd import compdoc

mode, path = sys.argv[1], sys.argv[2]
log = io.StringIO()
data = open(path, 'rb').read()
if mode == 'cfb':
    doc = compdoc.CompDoc(data, logfile=log)
    stream = doc.get_named_stream('Workbook')
    out = {'size': len(stream), 'sha256': hashlib.sha256(stream).hexdigest()}
else:
    book = xlrd.open_workbook(file_contents=data, logfile=log, verbosity=1, formatting_info=True,
                              ragged_rows=True)
    sheets = []
    for sh in book.sheets():
        cells = []
        for r in range(sh.nrows):
            for c in range(sh.row_len(r)):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                cells.append([r, c, cell.ctype, cell.value, book.format_map[xf.format_key].format_str,
                              book.font_list[xf.font_index].weight == 700 and bool(book.font_list[xf.font_index].bold)])
        widths = {str(c): info.width for c, info in sh.colinfo_map.items()}
        sheets.append({'name': sh.name, 'nrows': sh.nrows, 'ncols': sh.ncols, 'widths': widths, 'cells': cells})
    out = {'datemode': book.datemode, 'codepage': book.codepage, 'sheets': sheets}
# verbosity 1 also reports what xlrd tolerates; keep only its complaints
out['log'] = '\n'.join(line for line in log.getvalue().splitlines() if 'WARNING' in line or '***' in line)
json.dump(out, sys.stdout)
)PY";

// xlrd's cell types
enum CellType
{
    // These are the ctype codes xlrd puts in the third slot of each dumped cell; Blank cells stay
    // in the dump because the script drops only empty ones.
    Text = 1,
    Number = 2,
    Date = 3,
    Bool = 4,
    Error = 5,
    Blank = 6
};

// This is the exact text that every out-of-sheet write and column width must throw; limits
// compares it verbatim.
const QString limitMessage = u"Arkusz XLS mieści najwyżej 65536 wierszy i 256 kolumn."_s;

// One dumped cell as read back, with fields in the order the script emits them after row and
// column: type, value, format string and boldness.
struct ReadCell
{
    // Stays 0 when cellAt finds no cell, and no CellType equals 0, so a missing cell fails the
    // type comparison.
    int type = 0;
    QJsonValue value;
    QString format;
    bool bold = false;
};

// Each call scans the sheet's whole cell list from the start and returns the first entry at that
// row and column, so lookup cost grows with the number of cells.
ReadCell cellAt(const QJsonObject& sheet, int row, int column)
{
    for (const QJsonValue& item : sheet.value(u"cells").toArray()) {
        const QJsonArray cell = item.toArray();
        if (cell.at(0).toInt() == row && cell.at(1).toInt() == column)
            return {cell.at(2).toInt(), cell.at(3), cell.at(4).toString(), cell.at(5).toBool()};
    }
    // A default ReadCell means the reader reported nothing at that position.
    return {};
}

/// One kind of cell: how it is written and what an independent reader must see.
struct CellCase
{
    // Also serves as the QTest row tag in cellValues_data.
    const char* name;
    // Writes into sheet 0, column 0, at the given row; initTestCase passes the case's index in
    // cellCases as the row.
    std::function<void(TXlsWriter&, int row)> write;
    int type;
    // Compared exactly when it is a double, sign of zero included; otherwise it is compared as
    // text.
    QJsonValue value;
    QString format;
    // True when the reader sees a font of weight 700 with its bold flag set.
    bool bold = false;
};

// Turns a time into the fraction of a day that is stored. For 13:45:30 that is 49,530,000 ms, and
// 49530000 / 86400000 ≈ 0.5733.
double dayFraction(QTime time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

const std::vector<CellCase>& cellCases()
{
    // Built once, and the order matters because each case's index is its row in the shared
    // workbook. Dates use the 1900 serial numbering: 1900-01-01 is 1, 1900-02-28 is 59 and
    // 1900-03-01 is 61, skipping 60 for the phantom 29 February, while 2013-05-15 is 41409. A
    // duration of 30 * 3600 s is 108000 / 86400 = 1.25 days.
    static const std::vector<CellCase> cases = {
        {"ascii text", [](Xls& x, int r) { x.writeString(0, r, 0, u"Plain text, 123"_s); }, Text, u"Plain text, 123"_s,
            u"General"_s},
        {"polish lower case", [](Xls& x, int r) { x.writeString(0, r, 0, u"ąćęłńóśźż"_s); }, Text, u"ąćęłńóśźż"_s,
            u"General"_s},
        {"polish upper case", [](Xls& x, int r) { x.writeString(0, r, 0, u"ĄĆĘŁŃÓŚŹŻ"_s); }, Text, u"ĄĆĘŁŃÓŚŹŻ"_s,
            u"General"_s},
        {"latin-1 above 127 stays compressed", [](Xls& x, int r) { x.writeString(0, r, 0, u"Óscar Zoë ß ÿ"_s); }, Text,
            u"Óscar Zoë ß ÿ"_s, u"General"_s},
        {"surrogate pair", [](Xls& x, int r) { x.writeString(0, r, 0, u"Zadanie ✓ 😀"_s); }, Text, u"Zadanie ✓ 😀"_s,
            u"General"_s},
        {"empty text", [](Xls& x, int r) { x.writeString(0, r, 0, QString()); }, Text, u""_s, u"General"_s},
        {"repeated text shares the table entry", [](Xls& x, int r) { x.writeString(0, r, 0, u"ąćęłńóśźż"_s); }, Text,
            u"ąćęłńóśźż"_s, u"General"_s},
        {"bold header", [](Xls& x, int r) { x.writeHeader(0, r, 0, u"Nazwisko i imię"_s); }, Text, u"Nazwisko i imię"_s,
            u"General"_s, true},
        {"fraction", [](Xls& x, int r) { x.writeNumber(0, r, 0, 3.25); }, Number, 3.25, u"General"_s},
        {"negative zero keeps its sign", [](Xls& x, int r) { x.writeNumber(0, r, 0, -0.0); }, Number, -0.0,
            u"General"_s},
        {"negative half", [](Xls& x, int r) { x.writeNumber(0, r, 0, -0.5); }, Number, -0.5, u"General"_s},
        {"hundredths of a short double", [](Xls& x, int r) { x.writeNumber(0, r, 0, 0.0125); }, Number, 0.0125,
            u"General"_s},
        {"pi needs the full double", [](Xls& x, int r) { x.writeNumber(0, r, 0, M_PI); }, Number, M_PI, u"General"_s},
        {"whole number", [](Xls& x, int r) { x.writeNumber(0, r, 0, 42, Format::Integer); }, Number, 42, u"0"_s},
        {"zero", [](Xls& x, int r) { x.writeNumber(0, r, 0, 0, Format::Integer); }, Number, 0, u"0"_s},
        {"negative whole number", [](Xls& x, int r) { x.writeNumber(0, r, 0, -123456789); }, Number, -123456789,
            u"General"_s},
        {"whole number beyond 30 bits", [](Xls& x, int r) { x.writeNumber(0, r, 0, 536870912.0); }, Number, 536870912.0,
            u"General"_s},
        {"large number", [](Xls& x, int r) { x.writeNumber(0, r, 0, 1e15 + 1); }, Number, 1e15 + 1, u"General"_s},
        {"tiny number", [](Xls& x, int r) { x.writeNumber(0, r, 0, 1e-300); }, Number, 1e-300, u"General"_s},
        {"cents", [](Xls& x, int r) { x.writeNumber(0, r, 0, 12.34, Format::Fixed2); }, Number, 12.34, u"0.00"_s},
        {"negative cents", [](Xls& x, int r) { x.writeNumber(0, r, 0, -0.07, Format::Fixed2); }, Number, -0.07,
            u"0.00"_s},
        {"one tenth", [](Xls& x, int r) { x.writeNumber(0, r, 0, 0.1); }, Number, 0.1, u"General"_s},
        {"money with thousands", [](Xls& x, int r) { x.writeNumber(0, r, 0, 1234567.89, Format::Grouped2); }, Number,
            1234567.89, u"#,##0.00"_s},
        {"money beyond cents range", [](Xls& x, int r) { x.writeNumber(0, r, 0, 98765432.1, Format::Grouped2); },
            Number, 98765432.1, u"#,##0.00"_s},
        {"bold sum", [](Xls& x, int r) { x.writeNumber(0, r, 0, 2.5, Format::Fixed2, Xls::Weight::Bold); }, Number, 2.5,
            u"0.00"_s, true},
        {"not a number", [](Xls& x, int r) { x.writeNumber(0, r, 0, std::nan("")); }, Error, 0x24, u"General"_s},
        {"infinity", [](Xls& x, int r) { x.writeNumber(0, r, 0, std::numeric_limits<double>::infinity()); }, Error,
            0x24, u"General"_s},
        {"date", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate(2013, 5, 15)); }, Date, 41409, u"yyyy-mm-dd"_s},
        {"first day of 1900", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate(1900, 1, 1)); }, Date, 1, u"yyyy-mm-dd"_s},
        {"last day before the phantom leap day", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate(1900, 2, 28)); }, Date,
            59, u"yyyy-mm-dd"_s},
        {"first day after the phantom leap day", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate(1900, 3, 1)); }, Date,
            61, u"yyyy-mm-dd"_s},
        {"date before 1900 as text", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate(1899, 12, 31)); }, Text,
            u"1899-12-31"_s, u"General"_s},
        {"invalid date is blank", [](Xls& x, int r) { x.writeDate(0, r, 0, QDate()); }, Blank, u""_s, u"General"_s},
        {"time", [](Xls& x, int r) { x.writeTime(0, r, 0, QTime(13, 45, 30)); }, Date, dayFraction(QTime(13, 45, 30)),
            u"hh:mm:ss"_s},
        {"midnight", [](Xls& x, int r) { x.writeTime(0, r, 0, QTime(0, 0)); }, Date, 0, u"hh:mm:ss"_s},
        {"duration above a day", [](Xls& x, int r) { x.writeDuration(0, r, 0, 30 * 3600); }, Date, 1.25,
            u"[hh]:mm:ss"_s},
        {"short duration", [](Xls& x, int r) { x.writeDuration(0, r, 0, 90); }, Date, 90 / 86400.0, u"[hh]:mm:ss"_s},
        {"date and time", [](Xls& x, int r) { x.writeDateTime(0, r, 0, QDateTime(QDate(2013, 5, 15), QTime(6, 30))); },
            Date, 41409 + dayFraction(QTime(6, 30)), u"yyyy-mm-dd hh:mm:ss"_s},
        {"number written with the date format", [](Xls& x, int r) { x.writeNumber(0, r, 0, 41409, Format::Date); },
            Date, 41409, u"yyyy-mm-dd"_s},
        {"true", [](Xls& x, int r) { x.writeBool(0, r, 0, true); }, Bool, 1, u"General"_s},
        {"false", [](Xls& x, int r) { x.writeBool(0, r, 0, false); }, Bool, 0, u"General"_s},
        {"blank", [](Xls& x, int r) { x.writeBlank(0, r, 0); }, Blank, u""_s, u"General"_s},
        {"bold blank", [](Xls& x, int r) { x.writeBlank(0, r, 0, Xls::Weight::Bold); }, Blank, u""_s, u"General"_s,
            true},
        {"last write wins",
            [](Xls& x, int r) {
                // The text goes in first and is then replaced in the same cell, so only the number
                // may reach the file.
                x.writeString(0, r, 0, u"nadpisane"_s);
                x.writeNumber(0, r, 0, 7);
            },
            Number, 7, u"General"_s},
    };
    return cases;
}

/// One BIFF record of a workbook stream, for checks of the stream's own
/// pointers (INDEX, DBCELL, EXTSST), which readers skip and Excel relies on.
struct Record
{
    // Byte offset of the record's four-byte header within the workbook stream; the EXTSST, INDEX
    // and DBCELL pointers are compared against it.
    qint64 at;
    quint16 type;
    // The payload only, without the type and length words.
    QByteArray body;
};

/// The records of one substream, from its BOF to its EOF.
std::vector<Record> substream(const QByteArray& stream, qint64 at)
{
    std::vector<Record> records;
    // Each record is a 16-bit type and a 16-bit length, both little endian, followed by the body;
    // the loop also stops once fewer than four bytes remain.
    while (at + 4 <= stream.size()) {
        const auto type = qFromLittleEndian<quint16>(stream.constData() + at);
        const auto length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // mid clips a body that would run past the end, so a truncated last record yields a
        // shorter body and never an overrun.
        records.push_back({at, type, stream.mid(at + 4, length)});
        at += 4 + length;
        // The EOF record is kept as the last entry, and it ends the walk.
        if (type == 0x000A)
            break;
    }
    return records;
}

// Little-endian readers for fixed-offset fields; the caller must keep at plus the field width
// inside bytes.
quint16 u16At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

// Each private slot is one QTest case, and each _data slot supplies the rows for the slot of the
// same name.
class TestXlsWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compoundFile_data();
    void compoundFile();
    void cellValues_data();
    void cellValues();
    void cellsOutsideTheTableStayEmpty();
    void severalSheetsWithPolishNames();
    void columnWidths();
    void longTexts_data();
    void longTexts();
    void limits_data();
    void limits();
    void cornersInsideTheLimits();
    void bigSheet();
    void indexAndDbCellPointAtTheirRecords();
    void workbookWithoutSheets();
    void saveFailures();
    void fileRecognisesTheFormat();

private:
    QString save(const TXlsWriter& writer, const QString& name);
    QJsonObject read(const QString& path, const QString& mode = u"book"_s);

    // Holds the reader script and every written file; it is removed together with the test object.
    QTemporaryDir m_dir;
    // The interpreter chosen in initTestCase, used by every read().
    QString m_python;
    // The dump of the shared workbook, one row per CellCase; it is empty if reading failed, which
    // cellValues reports.
    QJsonObject m_cellBook;
};

void TestXlsWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Debian's interpreter carries python3-xlrd; another python3 first on PATH may not.
    m_python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (m_python.isEmpty())
        m_python = QStandardPaths::findExecutable(u"python3"_s);
    QVERIFY2(!m_python.isEmpty(), "python3 is needed to read the workbooks back");
    // The script goes into the temporary directory so that read() can run it by path.
    QFile script(m_dir.filePath(u"read_xls.py"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(readerScript);
    script.close();
    // A failed check in initTestCase stops the whole run, so a missing xlrd is reported once here
    // rather than as an empty dump in every test.
    const int probe = QProcess::execute(m_python, {u"-c"_s, u"import xlrd"_s});
    QVERIFY2(probe == 0, "the reader needs the Debian package python3-xlrd");

    // The shared workbook is written and read only once, so all cellValues rows together cost a
    // single reader run.
    TXlsWriter writer;
    writer.addSheet(u"Komórki"_s);
    for (std::size_t i = 0; i < cellCases().size(); ++i)
        cellCases()[i].write(writer, int(i));
    m_cellBook = read(save(writer, u"cells.xls"_s));
}

// Returns the path of the written file, or an empty string if the file cannot be opened for
// writing. The QFile closes when it leaves scope, after writer.save has run.
QString TestXlsWriter::save(const TXlsWriter& writer, const QString& name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    writer.save(file);
    return path;
}

// Mode "book" dumps sheets and cells; mode "cfb" dumps only the size and SHA-256 of the Workbook
// stream taken out of the container.
QJsonObject TestXlsWriter::read(const QString& path, const QString& mode)
{
    return RunJsonReader(m_python, {m_dir.filePath(u"read_xls.py"_s), mode, path});
}

// The sizes straddle the 4096-byte mini-stream cutoff and the points where the FAT, and then its
// DIFAT extension, need one more sector.
void TestXlsWriter::compoundFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<quint32>("difatSectors");
    constexpr qint64 sector = TCompoundFileWriter::SectorSize;
    // Past 109 FAT sectors (109 * 128 sectors of 512 bytes) the FAT needs DIFAT sectors.
    constexpr qint64 headerFatLimit = 109 * 128 * sector;
    QTest::newRow("empty stream, padded to the cutoff") << qint64(0) << 0u;
    QTest::newRow("one byte") << qint64(1) << 0u;
    QTest::newRow("one byte below the cutoff") << qint64(4095) << 0u;
    QTest::newRow("exactly the cutoff") << qint64(4096) << 0u;
    QTest::newRow("one byte past the cutoff") << qint64(4097) << 0u;
    QTest::newRow("first FAT sector full") << 125 * sector << 0u;
    QTest::newRow("second FAT sector needed") << 126 * sector + 1 << 0u;
    QTest::newRow("largest without DIFAT") << headerFatLimit - 112 * sector << 0u;
    // At exactly 109 * 128 data sectors the header's list of FAT sectors is exceeded, so one DIFAT
    // sector is expected.
    QTest::newRow("first DIFAT sector") << headerFatLimit << 1u;
    // A DIFAT sector lists 127 more FAT sectors, so a stream of (109 + 127) * 128 sectors also
    // fills the first DIFAT sector and needs a second.
    QTest::newRow("second DIFAT sector") << (109 + 127) * 128 * sector << 2u;
}

void TestXlsWriter::compoundFile()
{
    QFETCH(qint64, size);
    QFETCH(quint32, difatSectors);

    // Random content seeded with the size makes each row reproducible, and it keeps repeated bytes
    // from hiding a misplaced sector.
    QByteArray stream(size, Qt::Uninitialized);
    QRandomGenerator random {quint32(size)};
    for (char& byte : stream)
        byte = char(random.bounded(256));
    const QString path = m_dir.filePath(u"stream.cfb"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        TCompoundFileWriter::write(file, u"Workbook"_s, stream);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const auto layout = TCompoundFileWriter::layoutFor(size);
    // The file must hold exactly the layout's sectors plus one more sector's worth of bytes.
    QCOMPARE(written.size(), qint64(layout.totalSectors() + 1) * TCompoundFileWriter::SectorSize);
    // The header field at byte 72 must carry the same DIFAT sector count that layoutFor reports.
    QCOMPARE(qFromLittleEndian<quint32>(written.constData() + 72), difatSectors);
    QCOMPARE(layout.difatSectors, difatSectors);

    const QJsonObject read = this->read(path, u"cfb"_s);
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.value(u"log").toString(), QString());
    QByteArray expected = stream;
    // A stream shorter than the cutoff comes back zero-padded to it: a 1-byte stream reads as 4096
    // bytes, the random byte followed by 4095 zeros.
    if (expected.size() < TCompoundFileWriter::MiniStreamCutoff)
        expected.append(QByteArray(TCompoundFileWriter::MiniStreamCutoff - expected.size(), '\0'));
    QCOMPARE(read.value(u"size").toInteger(), expected.size());
    QCOMPARE(read.value(u"sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
}

// The row datum is only the case index, which is also the row it was written to in initTestCase.
void TestXlsWriter::cellValues_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < cellCases().size(); ++i)
        QTest::newRow(cellCases()[i].name) << int(i);
}

void TestXlsWriter::cellValues()
{
    QFETCH(int, row);
    QVERIFY2(!m_cellBook.isEmpty(), "the workbook with every kind of cell could not be read");
    QCOMPARE(m_cellBook.value(u"log").toString(), QString());
    // Datemode 0 is the 1900 date system that the serial numbers in cellCases assume.
    QCOMPARE(m_cellBook.value(u"datemode").toInt(), 0);
    QCOMPARE(m_cellBook.value(u"codepage").toInt(), 1200);

    const CellCase& expected = cellCases()[std::size_t(row)];
    const ReadCell cell = cellAt(m_cellBook.value(u"sheets").toArray().at(0).toObject(), row, 0);
    QCOMPARE(cell.type, expected.type);
    // JSON carries doubles, so exact equality holds only if the full IEEE value was stored, as the
    // pi and one-tenth cases demand.
    if (expected.value.isDouble()) {
        const double value = cell.value.toDouble();
        QVERIFY2(value == expected.value.toDouble(),
            qPrintable(u"%1 != %2"_s.arg(value, 0, 'g', 17).arg(expected.value.toDouble(), 0, 'g', 17)));
        // -0.0 == 0.0 is true, so the sign bit is compared separately for the negative-zero case.
        QCOMPARE(std::signbit(value), std::signbit(expected.value.toDouble()));
    } else {
        // Text cases and blank cases, whose expected value is an empty string, are compared as
        // strings.
        QCOMPARE(cell.value.toString(), expected.value.toString());
    }
    QCOMPARE(cell.format, expected.format);
    QCOMPARE(cell.bold, expected.bold);
}

// The reader must see exactly one column and one row per case and no extra cells, for example a
// first write that was left behind by a later one in the same cell.
void TestXlsWriter::cellsOutsideTheTableStayEmpty()
{
    const QJsonObject sheet = m_cellBook.value(u"sheets").toArray().at(0).toObject();
    QCOMPARE(sheet.value(u"nrows").toInt(), int(cellCases().size()));
    QCOMPARE(sheet.value(u"ncols").toInt(), 1);
    QCOMPARE(sheet.value(u"cells").toArray().size(), qsizetype(cellCases().size()));
}

void TestXlsWriter::severalSheetsWithPolishNames()
{
    // Each pair is a requested name and the name the writer must give it. ':' and quotes become
    // '_', and names are cut to 31 characters, so 'Raport23_ karta pracy produktu ' is 31 long. An
    // empty name becomes 'Arkusz' plus its 1-based position. A name equal to an earlier one,
    // ignoring case, gets ' (2)', and the cut comes first: '…wypłaty 2' cut to 31 clashes with
    // '…wypłat', so it becomes 27 characters plus ' (2)'.
    const QList<std::pair<QString, QString>> names = {
        {u"Pracownicy ąćęłńóśźż"_s, u"Pracownicy ąćęłńóśźż"_s},
        {u"ĄĆĘŁŃÓŚŹŻ"_s, u"ĄĆĘŁŃÓŚŹŻ"_s},
        {u"Raport23: karta pracy produktu [2013]"_s, u"Raport23_ karta pracy produktu "_s},
        {QString(), u"Arkusz4"_s},
        {u"PRACOWNICY ĄĆĘŁŃÓŚŹŻ"_s, u"PRACOWNICY ĄĆĘŁŃÓŚŹŻ (2)"_s},
        {u"Zestawienie miesięczne – wypłaty"_s, u"Zestawienie miesięczne – wypłat"_s},
        {u"Zestawienie miesięczne – wypłaty 2"_s, u"Zestawienie miesięczne – wy (2)"_s},
        {u"'cytat'"_s, u"_cytat_"_s},
    };
    TXlsWriter writer;
    for (const auto& [name, expected] : names) {
        const int sheet = writer.addSheet(name);
        QCOMPARE(writer.sheetName(sheet), expected);
        // Something of its own on each sheet shows the sheet offsets are right.
        writer.writeString(sheet, 0, 0, expected);
        // The row equals the sheet index, so sheet i must report i + 1 rows, and a cell landing on
        // the wrong sheet would change that count.
        writer.writeNumber(sheet, sheet, 1, sheet);
    }
    const QJsonObject book = read(save(writer, u"sheets.xls"_s));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    const QJsonArray sheets = book.value(u"sheets").toArray();
    QCOMPARE(sheets.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QJsonObject sheet = sheets.at(i).toObject();
        QCOMPARE(sheet.value(u"name").toString(), names.at(i).second);
        QCOMPARE(cellAt(sheet, 0, 0).value.toString(), names.at(i).second);
        QCOMPARE(cellAt(sheet, i, 1).value.toDouble(), double(i));
        QCOMPARE(sheet.value(u"nrows").toInt(), std::max(i + 1, 1));
    }
    // names.size() is one past the last sheet and -1 is below the first, so both must throw.
    QVERIFY_THROWS_EXCEPTION(TError, writer.writeString(names.size(), 0, 0, u"x"_s));
    QVERIFY_THROWS_EXCEPTION(TError, writer.writeString(-1, 0, 0, u"x"_s));
}

void TestXlsWriter::columnWidths()
{
    TXlsWriter writer;
    writer.addSheet(u"Szerokości"_s);
    writer.setColumnWidth(0, 0, 25);
    writer.setColumnWidth(0, 3, 8.5);
    writer.setColumnWidth(0, 255, 400); // more than Excel allows
    writer.setColumnWidth(0, 3, 12); // the last width set counts
    writer.writeString(0, 0, 0, u"a"_s);
    const QJsonObject book = read(save(writer, u"widths.xls"_s));
    QVERIFY(!book.isEmpty());
    const QJsonObject widths = book.value(u"sheets").toArray().at(0).toObject().value(u"widths").toObject();
    // Only the three columns given a width appear; setting column 3 twice leaves a single entry.
    QCOMPARE(widths.size(), 3);
    // Widths are read back in 1/256 of a character, so 25 becomes 6400.
    QCOMPARE(widths.value(u"0").toInt(), 25 * 256);
    QCOMPARE(widths.value(u"3").toInt(), 12 * 256);
    // The width of 400 is clamped to 255 characters, which reads back as 65280.
    QCOMPARE(widths.value(u"255").toInt(), 255 * 256);
}

void TestXlsWriter::longTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // One record holds 8224 bytes, so these cross one or more CONTINUE records.
    const QString latin = QString(9000, u'x');
    // At one byte per character, 9000 characters already exceed the 8224 bytes of one record.
    QTest::newRow("latin text past one record") << latin << latin;
    // 4000 repeats of five characters make 20000 characters, which is more than two records at any
    // width.
    const QString polish = u"żółć "_s.repeated(4000);
    QTest::newRow("polish text over several records") << polish << polish;
    // Anything longer than MaxTextLength is cut to exactly that many characters.
    QTest::newRow("cut to the cell limit") << QString(40000, u'a') << QString(TXlsWriter::MaxTextLength, u'a');
    const QString pairAtCut = QString(TXlsWriter::MaxTextLength - 1, u'b') + u"😀 i dalej"_s;
    // The emoji's two UTF-16 units would start at the last allowed position, so cutting there
    // would split the pair; the whole pair is dropped, which leaves MaxTextLength - 1 characters.
    QTest::newRow("a cut surrogate pair is dropped") << pairAtCut << QString(TXlsWriter::MaxTextLength - 1, u'b');
}

void TestXlsWriter::longTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TXlsWriter writer;
    writer.addSheet(u"Teksty"_s);
    // Short neighbours on both sides catch a misplaced split.
    writer.writeString(0, 0, 0, u"przed ą"_s);
    writer.writeString(0, 1, 0, text);
    writer.writeString(0, 2, 0, u"po"_s);
    // This text shares its first 100 characters with row 1 but ends in a Polish letter, and it
    // must come back whole and separate from the long one.
    writer.writeString(0, 3, 0, text.left(100) + u"ę"_s);
    const QJsonObject book = read(save(writer, u"long.xls"_s));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    const QJsonObject sheet = book.value(u"sheets").toArray().at(0).toObject();
    QCOMPARE(cellAt(sheet, 0, 0).value.toString(), u"przed ą"_s);
    QCOMPARE(cellAt(sheet, 1, 0).value.toString(), expected);
    QCOMPARE(cellAt(sheet, 2, 0).value.toString(), u"po"_s);
    QCOMPARE(cellAt(sheet, 3, 0).value.toString(), text.left(100) + u"ę"_s);
}

void TestXlsWriter::limits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // MaxRows and MaxColumns are one past the last valid index.
    QTest::newRow("row past the last") << TXlsWriter::MaxRows << 0;
    QTest::newRow("column past the last") << 0 << TXlsWriter::MaxColumns;
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("negative column") << 0 << -1;
    QTest::newRow("far away") << 100000 << 1000;
}

void TestXlsWriter::limits()
{
    QFETCH(int, row);
    QFETCH(int, column);
    TXlsWriter writer;
    writer.addSheet(u"Granice"_s);
    // One entry for each cell-writing method; every one must refuse the same position with the
    // same message.
    const std::vector<std::function<void()>> writes = {
        [&] { writer.writeString(0, row, column, u"x"_s); },
        [&] { writer.writeHeader(0, row, column, u"x"_s); },
        [&] { writer.writeNumber(0, row, column, 1); },
        [&] { writer.writeDate(0, row, column, QDate(2013, 5, 15)); },
        [&] { writer.writeTime(0, row, column, QTime(1, 2)); },
        [&] { writer.writeDuration(0, row, column, 60); },
        [&] { writer.writeDateTime(0, row, column, QDateTime(QDate(2013, 5, 15), QTime(1, 2))); },
        [&] { writer.writeBool(0, row, column, true); },
        [&] { writer.writeBlank(0, row, column); },
    };
    for (const auto& write : writes) {
        try {
            write();
            // Reached only when the write did not throw.
            QFAIL("a cell outside the sheet was accepted");
        } catch (const TError& error) {
            QCOMPARE(error.message(), limitMessage);
        }
    }
    // A column width has no row, so it is checked only for rows whose column is out of range.
    if (column < 0 || column >= TXlsWriter::MaxColumns) {
        try {
            writer.setColumnWidth(0, column, 10);
            QFAIL("a column outside the sheet was accepted");
        } catch (const TError& error) {
            QCOMPARE(error.message(), limitMessage);
        }
    }
    // Refused cells leave no trace in the file.
    const QJsonObject book = read(save(writer, u"limits.xls"_s));
    QVERIFY(!book.isEmpty());
    // Sheet 0 must still be there, with no rows.
    QCOMPARE(book.value(u"sheets").toArray().at(0).toObject().value(u"nrows").toInt(), 0);
}

void TestXlsWriter::cornersInsideTheLimits()
{
    TXlsWriter writer;
    writer.addSheet(u"Narożniki"_s);
    // These are the last valid indexes, and writing there must pass the limit check.
    const int lastRow = TXlsWriter::MaxRows - 1;
    const int lastColumn = TXlsWriter::MaxColumns - 1;
    writer.writeString(0, lastRow, lastColumn, u"prawy dolny"_s);
    writer.writeNumber(0, lastRow, 0, 1);
    writer.writeNumber(0, 0, lastColumn, 2);
    writer.writeNumber(0, 0, 0, 3);
    writer.setColumnWidth(0, lastColumn, 20);
    const QJsonObject book = read(save(writer, u"corners.xls"_s));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    const QJsonObject sheet = book.value(u"sheets").toArray().at(0).toObject();
    // A cell in the last row and column makes the reader's sheet span the whole grid.
    QCOMPARE(sheet.value(u"nrows").toInt(), TXlsWriter::MaxRows);
    QCOMPARE(sheet.value(u"ncols").toInt(), TXlsWriter::MaxColumns);
    QCOMPARE(cellAt(sheet, lastRow, lastColumn).value.toString(), u"prawy dolny"_s);
    QCOMPARE(cellAt(sheet, lastRow, 0).value.toDouble(), 1.0);
    QCOMPARE(cellAt(sheet, 0, lastColumn).value.toDouble(), 2.0);
    QCOMPARE(cellAt(sheet, 0, 0).value.toDouble(), 3.0);
    // Exactly the four written cells, with nothing added between them.
    QCOMPARE(sheet.value(u"cells").toArray().size(), 4);
}

void TestXlsWriter::bigSheet()
{
    // A full sheet of unique texts: the string table spans many CONTINUE records
    // and the file outgrows the 109 FAT sectors the header can list.
    const auto text = [](int row) {
        // Odd rows give plain ASCII and even rows Polish text, so both string forms appear; the
        // row number makes every text unique.
        return row % 2 ? u"Row %1 written in plain ASCII, long enough to matter"_s.arg(row)
                       : u"Wiersz %1 – zażółć gęślą jaźń, pozycja robocza"_s.arg(row);
    };
    TXlsWriter writer;
    writer.addSheet(u"Praca"_s);
    writer.writeHeader(0, 0, 0, u"Opis"_s);
    writer.writeHeader(0, 0, 1, u"Kwota"_s);
    writer.writeHeader(0, 0, 2, u"Data"_s);
    // Rows 1 to MaxRows - 1 fill the sheet below the headers, with three cells each.
    for (int row = 1; row < TXlsWriter::MaxRows; ++row) {
        writer.writeString(0, row, 0, text(row));
        writer.writeNumber(0, row, 1, row * 1.01, Format::Grouped2);
        // row % 9000 keeps the dates within about 25 years after 2000.
        writer.writeDate(0, row, 2, QDate(2000, 1, 1).addDays(row % 9000));
    }

    // The raw stream, before it is wrapped in the compound file.
    const QByteArray stream = writer.workbookStream();
    const std::vector<Record> globals = substream(stream, 0);
    QSet<qint64> tableRecords;
    for (const Record& record : globals) {
        // The offsets of the string table and its CONTINUE records, the only places an EXTSST
        // entry may point into.
        if (record.type == 0x00FC || record.type == 0x003C)
            tableRecords.insert(record.at);
    }
    // More than 100 pieces shows the table really was split many times.
    QVERIFY2(tableRecords.size() > 100, qPrintable(QString::number(tableRecords.size())));
    // EXTSST: every bucket entry points at the header of the first string of its bucket.
    const auto extSst = std::find_if(globals.begin(), globals.end(), [](const Record& r) { return r.type == 0x00FF; });
    QVERIFY(extSst != globals.end());
    const QStringList headers = {u"Opis"_s, u"Kwota"_s, u"Data"_s};
    // Three header strings plus one string per data row, none of them repeated.
    const int uniqueTexts = headers.size() + TXlsWriter::MaxRows - 1;
    // The first two body bytes give the strings per bucket, and eight-byte entries follow.
    const int perBucket = u16At(extSst->body, 0);
    // The bucket count must be the ceiling of uniqueTexts / perBucket, and no more than 128.
    QCOMPARE((extSst->body.size() - 2) / 8, (uniqueTexts + perBucket - 1) / perBucket);
    QVERIFY((extSst->body.size() - 2) / 8 <= 128);
    for (qsizetype bucket = 0; 2 + bucket * 8 < extSst->body.size(); ++bucket) {
        // Each entry holds a string's stream offset and its offset inside the record that contains
        // it, so at - inRecord must land on the start of a table record.
        const quint32 at = u32At(extSst->body, 2 + bucket * 8);
        const quint16 inRecord = u16At(extSst->body, 6 + bucket * 8);
        QVERIFY(tableRecords.contains(at - inRecord));
        // String index i is a header when i < 3 and otherwise the text of row i - 2. The string's
        // first two bytes are its character count, so with perBucket n, bucket 1 must start with
        // the length of text(n - 2).
        const int first = int(bucket) * perBucket;
        QCOMPARE(u16At(stream, at), quint16(first < 3 ? headers.at(first).size() : text(first - 2).size()));
    }

    const QString path = save(writer, u"big.xls"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The DIFAT count at header byte 72 must be at least 1 for a file this large.
    QVERIFY(qFromLittleEndian<quint32>(file.read(512).constData() + 72) >= 1);
    file.close();

    const QJsonObject book = read(path);
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    const QJsonObject sheet = book.value(u"sheets").toArray().at(0).toObject();
    QCOMPARE(sheet.value(u"nrows").toInt(), TXlsWriter::MaxRows);
    QCOMPARE(sheet.value(u"ncols").toInt(), 3);
    const QJsonArray cells = sheet.value(u"cells").toArray();
    QCOMPARE(cells.size(), qsizetype(TXlsWriter::MaxRows) * 3);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QJsonArray cell = cells.at(i).toArray();
        const int row = cell.at(0).toInt();
        const int column = cell.at(1).toInt();
        // Ragged rows come back in row-major order with three cells each, so cell i sits at row i
        // / 3 and column i % 3.
        QCOMPARE(row, int(i / 3));
        QCOMPARE(column, int(i % 3));
        if (row == 0) {
            // Row 0 holds the bold headers, and only their weight is checked.
            QCOMPARE(cell.at(5).toBool(), true);
            continue;
        }
        switch (column) {
        case 0:
            QCOMPARE(cell.at(3).toString(), text(row));
            break;
        case 1:
            QCOMPARE(cell.at(2).toInt(), int(Number));
            // Exact equality holds because the product is written and read back as the same
            // double.
            QVERIFY(cell.at(3).toDouble() == row * 1.01);
            QCOMPARE(cell.at(4).toString(), u"#,##0.00"_s);
            break;
        case 2:
            QCOMPARE(cell.at(2).toInt(), int(Date));
            // serialDay gives the expected serial, using the same numbering that cellCases checks
            // for fixed dates.
            QCOMPARE(cell.at(3).toDouble(), TXlsWriter::serialDay(QDate(2000, 1, 1).addDays(row % 9000)));
            break;
        }
    }
}

void TestXlsWriter::indexAndDbCellPointAtTheirRecords()
{
    TXlsWriter writer;
    writer.addSheet(u"Bloki"_s);
    writer.setColumnWidth(0, 2, 15);
    // Full and partial row blocks of 32 rows, rows with gaps and of different lengths.
    for (int row : {3, 4, 5, 31, 32, 33, 70, 100, 101, 127, 128, 4000}) {
        // Each row gets 1 + row % 3 cells starting at column row % 4, written to even columns
        // only, so rows differ in length and have gaps. Row 5 writes columns 2, 4 and 6; row 4000
        // writes columns 0 and 2.
        for (int column = row % 4; column < row % 4 + 1 + row % 3; ++column)
            writer.writeNumber(0, row, column * 2, row + column / 10.0);
    }
    const QByteArray stream = writer.workbookStream();
    const std::vector<Record> globals = substream(stream, 0);
    const auto sheetEntry
        = std::find_if(globals.begin(), globals.end(), [](const Record& r) { return r.type == 0x0085; });
    QVERIFY(sheetEntry != globals.end());
    const std::vector<Record> sheet = substream(stream, u32At(sheetEntry->body, 0));
    // That offset must land on the sheet's BOF.
    QCOMPARE(sheet.front().type, quint16(0x0809));
    // Maps an offset to its record; the pointers stay valid because sheet is not changed
    // afterwards.
    std::map<qint64, const Record*> at;
    for (const Record& record : sheet)
        at[record.at] = &record;
    // 0 means no record starts at that position, and no type tested here is 0.
    const auto typeAt = [&at](qint64 position) { return at.count(position) ? at[position]->type : quint16(0); };
    const auto isCell = [](quint16 type) {
        return type == 0x0203 || type == 0x027E || type == 0x00FD || type == 0x0205 || type == 0x0201;
    };

    // INDEX must come directly after the BOF.
    const Record& index = sheet.at(1);
    QCOMPARE(index.type, quint16(0x020B));
    // Bytes 4 and 8 hold the first used row and one past the last, so rows 3 to 4000 give 3 and
    // 4001.
    QCOMPARE(u32At(index.body, 4), 3u);
    QCOMPARE(u32At(index.body, 8), 4001u);
    QCOMPARE(typeAt(u32At(index.body, 12)), quint16(0x0055)); // DEFCOLWIDTH
    std::vector<qint64> dbCells;
    for (const Record& record : sheet) {
        if (record.type == 0x00D7)
            dbCells.push_back(record.at);
    }
    // After 16 fixed bytes, INDEX lists one four-byte DBCELL offset per row block.
    QCOMPARE(qsizetype(dbCells.size()), (index.body.size() - 16) / 4);
    QCOMPARE(dbCells.size(), std::size_t(6)); // blocks 0, 1, 2, 3, 4 and 125

    int rowsSeen = 0;
    for (std::size_t b = 0; b < dbCells.size(); ++b) {
        // The b-th INDEX entry must equal the b-th DBCELL's own offset.
        QCOMPARE(qint64(u32At(index.body, 16 + qsizetype(b) * 4)), dbCells[b]);
        const Record& dbCell = *at[dbCells[b]];
        // A DBCELL's first four bytes are the distance back to the first ROW record of its block.
        const qint64 firstRow = dbCell.at - u32At(dbCell.body, 0);
        // The first cell offset counts from the second ROW record, which starts 20 bytes after the
        // first.
        qint64 cell = firstRow + 20;
        for (qsizetype r = 0; 4 + r * 2 < dbCell.body.size(); ++r, ++rowsSeen) {
            // ROW records sit back to back, 20 bytes each including their header, so the r-th one
            // is r * 20 past the first.
            const qint64 rowAt = firstRow + r * 20;
            QCOMPARE(typeAt(rowAt), quint16(0x0208));
            const quint16 row = u16At(at[rowAt]->body, 0);
            // Every row listed in a DBCELL must fall in the same 32-row block as its first row.
            QCOMPARE(row / 32, u16At(at[firstRow]->body, 0) / 32);
            // Each offset after the first is relative to the previous row's first cell, so they
            // accumulate.
            cell += u16At(dbCell.body, 4 + r * 2);
            QVERIFY2(isCell(typeAt(cell)), qPrintable(u"row %1"_s.arg(row)));
            QCOMPARE(u16At(at[cell]->body, 0), row);
            // ROW's first column is that of the row's first cell.
            QCOMPARE(u16At(at[rowAt]->body, 2), u16At(at[cell]->body, 2));
        }
    }
    // Twelve distinct rows were written, and every one must be reached through some DBCELL.
    QCOMPARE(rowsSeen, 12);
}

void TestXlsWriter::workbookWithoutSheets()
{
    // Saving with no sheet added must still give a readable workbook with one empty sheet named
    // Arkusz1.
    TXlsWriter writer;
    const QJsonObject book = read(save(writer, u"empty.xls"_s));
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"log").toString(), QString());
    const QJsonArray sheets = book.value(u"sheets").toArray();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets.at(0).toObject().value(u"name").toString(), u"Arkusz1"_s);
    QCOMPARE(sheets.at(0).toObject().value(u"nrows").toInt(), 0);
}

void TestXlsWriter::saveFailures()
{
    TXlsWriter writer;
    writer.addSheet(u"Błąd"_s);
    writer.writeString(0, 0, 0, u"dane"_s);

    // A QBuffer that was never opened cannot be written, so save must throw.
    QBuffer closed;
    QVERIFY_THROWS_EXCEPTION(TError, writer.save(closed));

    QFile readOnly(m_dir.filePath(u"readonly.xls"_s));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // Reopened read-only, so the writer is handed a device it cannot write to.
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QVERIFY_THROWS_EXCEPTION(TError, writer.save(readOnly));

    // A full disk: the kernel's /dev/full refuses every write.
    QFile full(u"/dev/full"_s);
    // QSKIP reports the whole test as skipped, even though the first two checks already passed.
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("/dev/full is not available");
    try {
        writer.save(full);
        QFAIL("writing to a full disk succeeded");
    } catch (const TError& error) {
        // Only the start of the message is compared.
        QVERIFY(error.message().startsWith(u"Nie można zapisać pliku XLS"_s));
    }
}

void TestXlsWriter::fileRecognisesTheFormat()
{
    TXlsWriter writer;
    writer.addSheet(u"Pracownicy"_s);
    writer.writeHeader(0, 0, 0, u"Nazwisko"_s);
    writer.writeString(0, 1, 0, u"Żółkiewski"_s);
    const QString path = save(writer, u"file.xls"_s);
    const auto describe = [&path](const QStringList& options) {
        QProcess file;
        // waitForFinished(-1) waits without a timeout for the file utility to describe the saved
        // workbook.
        file.start(u"file"_s, options + QStringList {path});
        file.waitForFinished(-1);
        return QString::fromUtf8(file.readAllStandardOutput()).trimmed();
    };
    // Older libmagic names the container only, newer one names Excel too.
    const QString description = describe({u"-b"_s});
    QVERIFY2(
        description.startsWith(u"Composite Document File V2"_s) || description.startsWith(u"CDFV2 Microsoft Excel"_s),
        qPrintable(description));
    // The MIME type must be the XLS one for both libmagic versions.
    QCOMPARE(describe({u"-b"_s, u"--mime-type"_s}), u"application/vnd.ms-excel"_s);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestXlsWriter)
#include "TestXlsWriter.moc"
