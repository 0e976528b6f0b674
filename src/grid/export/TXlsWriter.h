#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>

#include <vector>

class QIODevice;
class TBiffStream;

/// Builds an Excel 97–2003 workbook (BIFF8 records in an OLE2 compound file)
/// in memory and writes it with save().
///
/// Cells are written in any order; writing a cell twice keeps the last value.
/// Texts go into the shared string table (Latin-1 texts one byte per character,
/// others as UTF-16). Dates and times are numbers with a date format, counted
/// in the 1900 date system, so spreadsheet programs and readers treat them as
/// dates. A workbook holds at most 65536 rows and 256 columns per sheet: cells
/// beyond that, or a column width beyond it, throw TError.
class TXlsWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    /// Longer cell texts are cut to the most Excel can hold.
    static constexpr int MaxTextLength = 32767;
    static constexpr int MaxSheetNameLength = 31;

    enum class NumberFormat
    {
        General,
        Integer, ///< "0"
        Fixed2, ///< "0.00"
        /// "#,##0.00": the comma stands for the reader's thousands separator,
        /// a blank on a Polish desktop.
        Grouped2,
        Grouped0, ///< "#,##0": whole numbers with the thousands separator
        Date, ///< "yyyy-mm-dd"
        Time, ///< "hh:mm:ss"
        Duration, ///< "[hh]:mm:ss": hours keep counting past 24
        DateTime, ///< "yyyy-mm-dd hh:mm:ss"
    };
    enum class Weight
    {
        Normal,
        Bold
    };

    TXlsWriter();
    ~TXlsWriter();
    TXlsWriter(const TXlsWriter&) = delete;
    TXlsWriter& operator=(const TXlsWriter&) = delete;

    /// Adds a sheet and returns its index (0, 1, …). The name is made valid for
    /// Excel: characters : \ / ? * [ ] become "_", it is cut to 31 characters,
    /// an empty name becomes "Arkusz<n>" and a repeated one gets " (2)", " (3)" ….
    int addSheet(const QString& name);
    int sheetCount() const;
    QString sheetName(int sheet) const;

    /// Width in characters of the default font's digits (up to 255).
    void setColumnWidth(int sheet, int column, double widthInChars);

    void writeString(int sheet, int row, int column, const QString& text, Weight weight = Weight::Normal);
    /// A bold text, for the header row.
    void writeHeader(int sheet, int row, int column, const QString& text)
    {
        writeString(sheet, row, column, text, Weight::Bold);
    }
    /// NaN and infinities become the #NUM! error, which is what Excel shows for them.
    void writeNumber(int sheet, int row, int column, double value, NumberFormat format = NumberFormat::General,
        Weight weight = Weight::Normal);
    /// Dates before 1900 have no serial number in Excel and are written as "yyyy-MM-dd" text;
    /// an invalid date leaves a blank cell.
    void writeDate(int sheet, int row, int column, QDate date, Weight weight = Weight::Normal);
    void writeTime(int sheet, int row, int column, QTime time, Weight weight = Weight::Normal);
    /// A length of time; shown as "[hh]:mm:ss" so 30 hours read "30:00:00".
    void writeDuration(int sheet, int row, int column, double seconds, Weight weight = Weight::Normal);
    /// The wall-clock date and time as the QDateTime shows them (no time zone conversion).
    void writeDateTime(int sheet, int row, int column, const QDateTime& dateTime, Weight weight = Weight::Normal);
    void writeBool(int sheet, int row, int column, bool value, Weight weight = Weight::Normal);
    void writeBlank(int sheet, int row, int column, Weight weight = Weight::Normal);

    /// Writes the workbook file to `device` (open for writing). A workbook
    /// without sheets gets one empty sheet "Arkusz1". Throws TError when the
    /// device refuses the data (full disk, no rights, closed device).
    void save(QIODevice& device) const;

    /// The BIFF8 "Workbook" stream that save() puts into the compound file.
    QByteArray workbookStream() const;

    /// Excel's 1900-system serial day number of `date` (1900-01-01 is 1), or -1 before 1900.
    static double serialDay(QDate date);

private:
    struct Cell;
    struct Sheet;

    void checkSheet(int sheet) const;
    void put(int sheet, int row, int column, Cell cell);
    static void writeSheet(TBiffStream& stream, const Sheet& sheet, const std::vector<Cell>& cells,
        const std::vector<quint32>& sstIndex, bool active);

    std::vector<Sheet> m_sheets;
    std::vector<QString> m_texts;
    QHash<QString, quint32> m_textIndex;
};
