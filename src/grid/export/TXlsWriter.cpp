/*
 * Collects cells in memory per sheet and turns them into a BIFF8 workbook stream, which save()
 * hands to TCompoundFileWriter. The write methods check the sheet and position and convert the
 * value: dates become serial days, and texts go into m_texts, deduplicated through m_textIndex.
 * Each then appends a Cell whose key orders it by row and column. workbookStream sorts and
 * deduplicates each sheet's cells, builds the shared string table from the texts still in use, and
 * writes the globals with fonts, formats, XFs and one BOUNDSHEET per sheet. It then writes each
 * sheet, patching the sheet offsets and each sheet's INDEX once their positions are known.
 */
#include "TXlsWriter.h"

#include "TBiffStream.h"
#include "TCompoundFileWriter.h"
#include "common/Errors.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Kind selects how writeCell encodes a Cell: Text as a shared-string reference, Number as RK or
// NUMBER, Bool and Error through BOOLERR, and Blank with only its XF.
enum class Kind : quint8
{
    Text,
    Number,
    Bool,
    Error,
    Blank
};

constexpr quint8 NumError = 0x24; // #NUM!
// This is the count of XFs written before the per-format pairs; xfFor counts from here.
constexpr int StyleXfCount = 21;
// This is the index of the plain cell XF, which writeGlobalsFormatting writes after the Normal
// style and the 14 outline styles.
constexpr quint16 DefaultCellXf = 15;
// There is one formats entry and one XF pair per NumberFormat value, which relies on DateTime
// being the last enumerator.
constexpr int FormatCount = int(TXlsWriter::NumberFormat::DateTime) + 1;
constexpr quint16 BoldFont = 5; // font index 4 does not exist in BIFF
// Rows are grouped into blocks of this size, and each block is closed by a DBCELL that INDEX
// points at.
constexpr int RowsPerBlock = 32;

struct FormatInfo
{
    quint16 index; // built-in below 164
    const char16_t* code; // written as a FORMAT record when custom
};

// The entries follow NumberFormat order, because xfFor and writeGlobalsFormatting index them by
// the enum's value.
constexpr FormatInfo formats[FormatCount] = {
    {0, u"General"},
    {1, u"0"},
    {2, u"0.00"},
    {4, u"#,##0.00"},
    {3, u"#,##0"},
    {164, u"yyyy-mm-dd"},
    {165, u"hh:mm:ss"},
    {166, u"[hh]:mm:ss"},
    {167, u"yyyy-mm-dd hh:mm:ss"},
};

// Each format has a normal XF followed by a bold one, after the 21 style XFs. For example, Fixed2
// (2) in bold gives 21 + 4 + 1 = 26.
quint16 xfFor(TXlsWriter::NumberFormat format, TXlsWriter::Weight weight)
{
    return quint16(StyleXfCount + int(format) * 2 + (weight == TXlsWriter::Weight::Bold ? 1 : 0));
}

[[noreturn]] void throwLimit()
{
    throw TError(u"Arkusz XLS mieści najwyżej 65536 wierszy i 256 kolumn."_s);
}

void checkCell(int row, int column)
{
    // Rows run from 0 to 65535 and columns from 0 to 255, so the key row * 256 + column stays
    // below 2^24.
    if (row < 0 || row >= TXlsWriter::MaxRows || column < 0 || column >= TXlsWriter::MaxColumns)
        throwLimit();
}

/// The 30-bit RK form saves four bytes a cell for whole numbers, cents and
/// doubles whose low mantissa bits are zero; nullopt when it would lose precision.
std::optional<quint32> rkFor(double value)
{
    // RK integers are signed 30-bit values, so whole numbers and cent counts must stay within
    // ±2^29.
    constexpr double limit = 1 << 29;
    const auto ieee = [](double v) -> std::optional<quint32> {
        const auto bits = std::bit_cast<quint64>(v);
        // The IEEE form keeps only the top 30 bits of the double, so its low 34 bits must be zero.
        // The two bits below those 30 then carry the flags.
        if ((bits & 0x3FFFFFFFFull) != 0)
            return std::nullopt;
        return quint32(bits >> 32);
    };
    if (!std::isfinite(value))
        return std::nullopt;
    // Only the IEEE form keeps the sign of -0.0.
    if (value == 0 && std::signbit(value))
        return ieee(value);
    // Flag 2 marks an integer; for example, 5 becomes (5 << 2) | 2 = 22.
    if (value == std::floor(value) && std::abs(value) < limit)
        return (quint32(qint32(value)) << 2) | 2;
    const double cents = std::round(value * 100);
    // Flag 3 marks an integer count of hundredths, so 12.34 gives 1234 and then (1234 << 2) | 3.
    // The division check rejects values that only round, such as 0.125.
    if (std::abs(cents) < limit && cents / 100 == value)
        return (quint32(qint32(cents)) << 2) | 3;
    if (auto rk = ieee(value))
        return rk;
    // Flag 1 alone marks an IEEE value scaled by 100. It is used only when dividing the truncated
    // form by 100 gives the value back exactly.
    if (auto rk = ieee(value * 100); rk && std::bit_cast<double>(quint64(*rk) << 32) / 100 == value)
        return *rk | 1;
    return std::nullopt;
}

QString validSheetName(QString name, int number, const std::vector<QString>& taken)
{
    // Characters Excel refuses in sheet names become underscores, and so does an apostrophe at
    // either end.
    for (QChar& c : name) {
        if (QStringView(u":\\/?*[]").contains(c))
            c = u'_';
    }
    if (name.startsWith(u'\''))
        name[0] = u'_';
    // This cuts to a length without leaving half of a surrogate pair at the end.
    const auto cut = [](QString text, qsizetype length) {
        if (text.size() > length) {
            text.truncate(length);
            if (text.back().isHighSurrogate())
                text.chop(1);
        }
        return text;
    };
    name = cut(name, TXlsWriter::MaxSheetNameLength);
    // This is checked after cutting, because the cut can expose an apostrophe at the new end.
    if (name.endsWith(u'\''))
        name.back() = u'_';
    if (name.isEmpty())
        name = u"Arkusz%1"_s.arg(number);
    const auto isTaken = [&taken](const QString& candidate) {
        return std::any_of(taken.begin(), taken.end(),
            [&candidate](const QString& other) { return other.compare(candidate, Qt::CaseInsensitive) == 0; });
    };
    QString candidate = name;
    // Names compare case-insensitively. The base is shortened to leave room for the suffix, so a
    // taken 31-character name becomes its first 27 characters plus " (2)".
    for (int copy = 2; isTaken(candidate); ++copy) {
        const QString suffix = u" (%1)"_s.arg(copy);
        candidate = cut(name, TXlsWriter::MaxSheetNameLength - suffix.size()) + suffix;
    }
    return candidate;
}

} // namespace

struct TXlsWriter::Cell
{
    quint32 key = 0; // row * 256 + column: sorts cells as the records must appear
    quint32 text = 0; // index into m_texts
    double number = 0;
    // A cell starts with the default cell XF, and each write method sets its own.
    quint16 xf = DefaultCellXf;
    Kind kind = Kind::Blank;
};

struct TXlsWriter::Sheet
{
    QString name;
    std::vector<Cell> cells;
    // Maps a column index to its width in characters; being ordered, the map puts the COLINFO
    // records out by column.
    std::map<int, double> widths;
};

TXlsWriter::TXlsWriter() = default;
TXlsWriter::~TXlsWriter() = default;

int TXlsWriter::addSheet(const QString& name)
{
    std::vector<QString> taken;
    for (const Sheet& sheet : m_sheets)
        taken.push_back(sheet.name);
    // The existing names are passed so that a duplicate gets a numbered suffix; the fallback name
    // counts sheets from 1.
    m_sheets.push_back(Sheet {validSheetName(name, sheetCount() + 1, taken), {}, {}});
    return sheetCount() - 1;
}

int TXlsWriter::sheetCount() const
{
    return int(m_sheets.size());
}

QString TXlsWriter::sheetName(int sheet) const
{
    checkSheet(sheet);
    return m_sheets[std::size_t(sheet)].name;
}

void TXlsWriter::checkSheet(int sheet) const
{
    // The message gives the sheet number 1-based.
    if (sheet < 0 || sheet >= sheetCount())
        throw TError(u"Skoroszyt XLS nie ma arkusza nr %1."_s.arg(sheet + 1));
}

void TXlsWriter::put(int sheet, int row, int column, Cell cell)
{
    checkSheet(sheet);
    checkCell(row, column);
    // Later writes to the same key are appended as well, and workbookStream keeps only the last of
    // them.
    cell.key = quint32(row) * MaxColumns + quint32(column);
    m_sheets[std::size_t(sheet)].cells.push_back(cell);
}

void TXlsWriter::setColumnWidth(int sheet, int column, double widthInChars)
{
    checkSheet(sheet);
    checkCell(0, column);
    // Only the column is checked, since row 0 is always in range. Widths outside 0..255 are
    // clamped rather than refused.
    m_sheets[std::size_t(sheet)].widths[column] = std::clamp(widthInChars, 0.0, 255.0);
}

void TXlsWriter::writeString(int sheet, int row, int column, const QString& text, Weight weight)
{
    // Refuse before the text enters the pool.
    checkSheet(sheet);
    // The position is checked here so that a refused cell never adds its text to the pool.
    checkCell(row, column);
    QString stored = text;
    // The text is cut to 32767 UTF-16 units, dropping a high surrogate left alone at the end.
    if (stored.size() > MaxTextLength) {
        stored.truncate(MaxTextLength);
        if (stored.back().isHighSurrogate())
            stored.chop(1);
    }
    // Equal texts share one pool entry, so a repeated value is stored once.
    auto found = m_textIndex.constFind(stored);
    if (found == m_textIndex.cend()) {
        found = m_textIndex.insert(stored, quint32(m_texts.size()));
        m_texts.push_back(stored);
    }
    Cell cell;
    cell.kind = Kind::Text;
    cell.text = *found;
    cell.xf = xfFor(NumberFormat::General, weight);
    put(sheet, row, column, cell);
}

void TXlsWriter::writeNumber(int sheet, int row, int column, double value, NumberFormat format, Weight weight)
{
    Cell cell;
    // NaN and infinities keep their value in the cell but are written as #NUM!.
    cell.kind = std::isfinite(value) ? Kind::Number : Kind::Error;
    cell.number = value;
    cell.xf = xfFor(format, weight);
    put(sheet, row, column, cell);
}

double TXlsWriter::serialDay(QDate date)
{
    // Excel counts the non-existent 1900-02-29, so serials from March 1900 on are one higher.
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    // -1 is the value writeDate and writeDateTime test for to fall back to text.
    if (!date.isValid() || date.year() < 1900)
        return -1;
    // For example, 1900-03-01 lies 61 days after the base and gives 61. 1900-02-28 lies 60 days
    // after it and gives 59 after the correction, leaving 60 for the missing leap day.
    return double(date.toJulianDay() - base - (date < QDate(1900, 3, 1) ? 1 : 0));
}

void TXlsWriter::writeDate(int sheet, int row, int column, QDate date, Weight weight)
{
    if (!date.isValid())
        writeBlank(sheet, row, column, weight);
    else if (serialDay(date) < 0)
        writeString(sheet, row, column, date.toString(u"yyyy-MM-dd"), weight);
    else
        writeNumber(sheet, row, column, serialDay(date), NumberFormat::Date, weight);
}

void TXlsWriter::writeTime(int sheet, int row, int column, QTime time, Weight weight)
{
    if (!time.isValid())
        writeBlank(sheet, row, column, weight);
    else
        writeNumber(sheet, row, column, time.msecsSinceStartOfDay() / 86400000.0, NumberFormat::Time, weight);
}

void TXlsWriter::writeDuration(int sheet, int row, int column, double seconds, Weight weight)
{
    // The value is stored in days: 108000 seconds is 1.25 days, shown as 30:00:00.
    writeNumber(sheet, row, column, seconds / 86400.0, NumberFormat::Duration, weight);
}

void TXlsWriter::writeDateTime(int sheet, int row, int column, const QDateTime& dateTime, Weight weight)
{
    // The value is the serial day plus the time's fraction of a day. An invalid date-time gets -1
    // here, but the validity check comes first.
    const double day = serialDay(dateTime.date());
    if (!dateTime.isValid())
        writeBlank(sheet, row, column, weight);
    else if (day < 0)
        writeString(sheet, row, column, dateTime.toString(u"yyyy-MM-dd HH:mm:ss"), weight);
    else
        writeNumber(sheet, row, column, day + dateTime.time().msecsSinceStartOfDay() / 86400000.0,
            NumberFormat::DateTime, weight);
}

void TXlsWriter::writeBool(int sheet, int row, int column, bool value, Weight weight)
{
    Cell cell;
    cell.kind = Kind::Bool;
    // The value is kept as 1 or 0, and writeCell emits it as a BOOLERR value with the boolean
    // flag.
    cell.number = value ? 1 : 0;
    cell.xf = xfFor(NumberFormat::General, weight);
    put(sheet, row, column, cell);
}

void TXlsWriter::writeBlank(int sheet, int row, int column, Weight weight)
{
    Cell cell;
    cell.kind = Kind::Blank;
    cell.xf = xfFor(NumberFormat::General, weight);
    put(sheet, row, column, cell);
}

void TXlsWriter::save(QIODevice& device) const
{
    // The whole stream is built in memory and handed over under the name "Workbook".
    TCompoundFileWriter::write(device, u"Workbook"_s, workbookStream());
}

// ---- the BIFF8 stream --------------------------------------------------------

namespace {

void writeBof(TBiffStream& stream, quint16 substream)
{
    stream.record(BiffRecord::Bof, TBiffBody().u16(0x0600).u16(substream).u16(0x0DBB).u16(1996).u32(0).u32(6));
}

void writeFont(TBiffStream& stream, bool bold)
{
    TBiffBody body;
    // Bit 0 of the options marks bold for readers of older BIFF versions.
    body.u16(200).u16(bold ? 1 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(2).u8(0xEE).u8(0);
    stream.record(BiffRecord::Font, body.shortString(u"Arial"_s));
}

/// `usedAttributes`: in a cell XF, the parts it sets itself instead of taking them
/// from its style (number format 0x04, font 0x08); style XFs use Excel's defaults.
void writeXf(TBiffStream& stream, quint16 font, quint16 format, bool style, quint8 usedAttributes)
{
    const quint16 protection = style ? 0xFFF5 : 0x0001; // locked; styles have no parent
    TBiffBody body;
    body.u16(font).u16(format).u16(protection).u8(0x20).u8(0).u8(0).u8(usedAttributes);
    body.u32(0).u32(0).u16(0x20C0); // no borders, automatic pattern colours
    stream.record(BiffRecord::Xf, body);
}

void writeGlobalsFormatting(TBiffStream& stream)
{
    for (int i = 0; i < 4; ++i)
        writeFont(stream, false);
    // Four regular fonts come first, so the bold one lands at index 5, which is BoldFont.
    writeFont(stream, true);
    for (const FormatInfo& format : formats) {
        // Built-in formats need no FORMAT record; only indices from 164 up are declared.
        if (format.index >= 164)
            stream.record(BiffRecord::Format, TBiffBody().u16(format.index).string(QString::fromUtf16(format.code)));
    }
    // The 21 XFs every Excel workbook starts with: Normal, 14 outline styles,
    // the default cell format, then Comma, Comma [0], Currency, Currency [0], Percent.
    writeXf(stream, 0, 0, true, 0);
    for (int i = 1; i < 15; ++i)
        writeXf(stream, 0, 0, true, 0xF4);
    writeXf(stream, 0, 0, false, 0);
    for (quint16 format : {43, 41, 44, 42, 9})
        writeXf(stream, 0, format, true, 0xF8);
    for (const FormatInfo& format : formats) {
        // General leaves the number format to the style, and the bold XFs also mark the font as
        // their own.
        writeXf(stream, 0, format.index, false, format.index ? 0x04 : 0);
        writeXf(stream, BoldFont, format.index, false, format.index ? 0x0C : 0x08);
    }
    // These STYLE records name XF 0 and XFs 16 to 20 as the built-in styles listed above.
    const struct
    {
        quint16 xf;
        quint8 builtIn;
    } styles[] = {{0, 0}, {16, 3}, {17, 6}, {18, 4}, {19, 7}, {20, 5}};
    for (const auto& style : styles)
        stream.record(BiffRecord::Style, TBiffBody().u16(0x8000 | style.xf).u8(style.builtIn).u8(0xFF));
}

void writeCell(TBiffStream& stream, quint16 row, quint16 column, quint16 xf, Kind kind, double number, quint32 sstIndex)
{
    TBiffBody body;
    body.u16(row).u16(column).u16(xf);
    switch (kind) {
    case Kind::Text:
        // A text cell refers to the shared string table by index.
        stream.record(BiffRecord::LabelSst, body.u32(sstIndex));
        break;
    case Kind::Number:
        // RK stores the value in 4 bytes instead of NUMBER's 8 whenever rkFor finds an exact form.
        if (const auto rk = rkFor(number))
            stream.record(BiffRecord::Rk, body.u32(*rk));
        else
            stream.record(BiffRecord::Number, body.f64(number));
        break;
    case Kind::Bool:
        stream.record(BiffRecord::BoolErr, body.u8(number != 0 ? 1 : 0).u8(0));
        break;
    case Kind::Error:
        // Flag 1 marks the byte as an error code rather than a boolean.
        stream.record(BiffRecord::BoolErr, body.u8(NumError).u8(1));
        break;
    case Kind::Blank:
        stream.record(BiffRecord::Blank, body);
        break;
    }
}

} // namespace

QByteArray TXlsWriter::workbookStream() const
{
    std::vector<const Sheet*> sheets;
    for (const Sheet& sheet : m_sheets)
        sheets.push_back(&sheet);
    // The empty sheet lives on this frame, which outlasts every use of the pointer below.
    const Sheet emptySheet {u"Arkusz1"_s, {}, {}};
    if (sheets.empty())
        sheets.push_back(&emptySheet);

    // Sorted by position; of cells written twice the later one wins.
    std::vector<std::vector<Cell>> cells;
    TSharedStrings strings;
    std::vector<quint32> sstIndex(m_texts.size());
    for (const Sheet* sheet : sheets) {
        std::vector<Cell> sorted = sheet->cells;
        // Suppose A and then B are written to the same cell: sorting gives [A, B]. unique over the
        // reversed range keeps B and moves the kept cells to the back, and erase drops the rest at
        // the front.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
        const auto last
            = std::unique(sorted.rbegin(), sorted.rend(), [](const Cell& a, const Cell& b) { return a.key == b.key; });
        sorted.erase(sorted.begin(), last.base());
        for (const Cell& cell : sorted) {
            // Only texts of surviving cells enter the table, so overwritten texts are not stored.
            // sstIndex maps a pool index to its index in the table.
            if (cell.kind == Kind::Text)
                sstIndex[cell.text] = strings.add(m_texts[cell.text]);
        }
        cells.push_back(std::move(sorted));
    }

    TBiffStream stream;
    writeBof(stream, 0x0005);
    stream.record(BiffRecord::CodePage, TBiffBody().u16(1200)); // UTF-16
    stream.record(BiffRecord::Window1,
        TBiffBody().u16(0x0168).u16(0x010E).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    stream.record(BiffRecord::DateMode, TBiffBody().u16(0)); // 1900 date system
    writeGlobalsFormatting(stream);
    std::vector<qint64> sheetOffsetAt;
    for (const Sheet* sheet : sheets) {
        // This remembers where the BOUNDSHEET offset field sits, past the record's four-byte
        // header, so it can be patched later with the sheet's BOF position.
        sheetOffsetAt.push_back(stream.position() + 4);
        stream.record(BiffRecord::BoundSheet, TBiffBody().u32(0).u8(0).u8(0).shortString(sheet->name));
    }
    // The string table comes after the BOUNDSHEET records, by which point every sheet's texts have
    // been added.
    strings.write(stream);
    stream.record(BiffRecord::Eof, TBiffBody());

    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // The sheet's BOF starts at the current position, so its offset is known only now.
        stream.patch32(sheetOffsetAt[s], quint32(stream.position()));
        // Only the first sheet is written as the active one.
        writeSheet(stream, *sheets[s], cells[s], sstIndex, s == 0);
    }
    return stream.data();
}

void TXlsWriter::writeSheet(TBiffStream& stream, const Sheet& sheet, const std::vector<Cell>& cells,
    const std::vector<quint32>& sstIndex, bool active)
{
    const auto rowOf = [](const Cell& cell) { return quint16(cell.key / MaxColumns); };
    const auto columnOf = [](const Cell& cell) { return quint16(cell.key % MaxColumns); };

    // Rows that hold cells: [begin, end) ranges into `cells`.
    struct RowSpan
    {
        quint16 row;
        std::size_t begin, end;
    };
    std::vector<RowSpan> rows;
    quint16 firstColumn = MaxColumns - 1, lastColumn = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells arrive sorted by key, so each row's cells are contiguous, and a new span starts
        // whenever the row changes.
        if (rows.empty() || rows.back().row != rowOf(cells[i]))
            rows.push_back({rowOf(cells[i]), i, i});
        rows.back().end = i + 1;
        firstColumn = std::min(firstColumn, columnOf(cells[i]));
        lastColumn = std::max(lastColumn, columnOf(cells[i]));
    }
    std::vector<std::pair<std::size_t, std::size_t>> blocks; // ranges into `rows`, 32 rows per block
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Blocks follow fixed 32-row bands, not row counts: rows 0, 5 and 40 form two blocks, {0,
        // 5} and {40}.
        if (blocks.empty() || rows[blocks.back().first].row / RowsPerBlock != rows[r].row / RowsPerBlock)
            blocks.push_back({r, r});
        blocks.back().second = r + 1;
    }
    const quint32 firstRow = rows.empty() ? 0 : rows.front().row;
    // The end row is exclusive, as INDEX and DIMENSIONS store it; both values are 0 on an empty
    // sheet.
    const quint32 rowEnd = rows.empty() ? 0 : rows.back().row + 1u;

    writeBof(stream, 0x0010);
    // INDEX points at the DBCELL of each row block; the offsets are filled in below.
    const qint64 indexAt = stream.position() + 4;
    TBiffBody index;
    // The body holds a zero field, the first row and the end row, then the DEFCOLWIDTH offset
    // patched at indexAt + 12. It is followed by one DBCELL offset per block, patched at indexAt +
    // 16 + 4 * b.
    index.u32(0).u32(firstRow).u32(rowEnd).u32(0);
    for (std::size_t b = 0; b < blocks.size(); ++b)
        index.u32(0);
    stream.record(BiffRecord::Index, index);

    stream.patch32(indexAt + 12, quint32(stream.position()));
    stream.record(BiffRecord::DefColWidth, TBiffBody().u16(8));
    // There is one COLINFO per set column, with the width in 1/256 of a character, so 10.5 becomes
    // 2688.
    for (const auto& [column, width] : sheet.widths) {
        stream.record(BiffRecord::ColInfo,
            TBiffBody()
                .u16(quint16(column))
                .u16(quint16(column))
                .u16(quint16(std::lround(width * 256)))
                .u16(DefaultCellXf)
                .u16(0)
                .u16(0));
    }
    TBiffBody dimensions;
    dimensions.u32(firstRow).u32(rowEnd);
    // The last column is stored one past the end, like rowEnd.
    dimensions.u16(rows.empty() ? 0 : firstColumn).u16(rows.empty() ? 0 : lastColumn + 1).u16(0);
    stream.record(BiffRecord::Dimensions, dimensions);

    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Each block writes all its ROW records first, then the cells of those rows, then its
        // DBCELL.
        const qint64 firstRowAt = stream.position();
        for (std::size_t r = blocks[b].first; r < blocks[b].second; ++r) {
            const RowSpan& span = rows[r];
            // The row's column range comes from its first and last sorted cell, with the end
            // exclusive.
            stream.record(BiffRecord::Row,
                TBiffBody()
                    .u16(span.row)
                    .u16(columnOf(cells[span.begin]))
                    .u16(columnOf(cells[span.end - 1]) + 1)
                    .u16(0x00FF)
                    .u16(0)
                    .u16(0)
                    .u32(0x000F0100));
        }
        TBiffBody dbCell;
        // A ROW record is 20 bytes, a 4-byte header and a 16-byte body, so firstRowAt + 20 is
        // where the second one begins.
        qint64 previousCellsAt = firstRowAt + 20; // the first offset counts from the second ROW record
        std::vector<qint64> cellsAt;
        for (std::size_t r = blocks[b].first; r < blocks[b].second; ++r) {
            cellsAt.push_back(stream.position());
            for (std::size_t i = rows[r].begin; i < rows[r].end; ++i) {
                const Cell& cell = cells[i];
                writeCell(stream, rowOf(cell), columnOf(cell), cell.xf, cell.kind, cell.number,
                    cell.kind == Kind::Text ? sstIndex[cell.text] : 0);
            }
        }
        const qint64 dbCellAt = stream.position();
        // This is the distance back from this DBCELL to the block's first ROW record.
        dbCell.u32(quint32(dbCellAt - firstRowAt));
        for (qint64 at : cellsAt) {
            // Each following offset counts from the first cell of the previous row.
            dbCell.u16(quint16(at - previousCellsAt));
            previousCellsAt = at;
        }
        stream.record(BiffRecord::DbCell, dbCell);
        // This fills the block's slot in INDEX with the position of its DBCELL.
        stream.patch32(indexAt + 16 + qint64(b) * 4, quint32(dbCellAt));
    }

    // Grid lines, headers, zeros and outline symbols shown; the first sheet selected and active.
    const quint16 window = active ? 0x06B6 : 0x00B6;
    stream.record(BiffRecord::Window2, TBiffBody().u16(window).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0));
    stream.record(BiffRecord::Eof, TBiffBody());
}
