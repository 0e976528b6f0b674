/*
 * Writes a table into an xlsx workbook by driving libxlsxwriter in constant-memory mode. Write
 * checks the column limit first. It then switches this thread's number formatting to the C locale
 * for the whole call, opens the workbook under a guard that closes it if an exception escapes,
 * adds one sheet and hands it to TSheetWriter. TSheetWriter sets up formats and column widths and
 * writes the caption row 0 before data rows 1 onward, choosing for each cell a number, a date
 * serial, a boolean or text. The final close produces the file, and only its error is reported.
 */
#include "grid/export/TXlsxExportWriter.h"

#include "common/Errors.h"
#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"
#include "grid/export/TXlsWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>

#include <locale.h>

using namespace Qt::StringLiterals;

namespace {

// Paths in messages use the platform's separators, so "C:/out/a.xlsx" is shown as "C:\out\a.xlsx"
// on Windows.
QString fileForMessage(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

/// The library writes numbers with printf, which takes the decimal comma of a
/// Polish LC_NUMERIC (the program's locale): the sheet's XML needs the point,
/// or the file cannot be opened. Only this thread switches, while it writes.
class TPointNumbers
{
public:
    TPointNumbers()
    {
        // uselocale with a null argument only queries the thread's current locale; duplocale
        // copies it so that newlocale can consume the copy as its base and keep every category
        // except LC_NUMERIC.
        locale_t base = duplocale(uselocale(locale_t(nullptr)));
        // On success newlocale takes over base; on failure base is still owned here, which is why
        // the next step frees it.
        m_point = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        if (!m_point && base)
            freelocale(base);
        // Without a C-numeric locale nothing is switched and the destructor does nothing, so
        // numbers keep the thread's current formatting.
        if (m_point)
            m_previous = uselocale(m_point);
    }
    ~TPointNumbers()
    {
        if (!m_point)
            return;
        // The previous locale is restored before the temporary one is freed, because a locale must
        // not be freed while the thread still uses it.
        uselocale(m_previous);
        freelocale(m_point);
    }
    TPointNumbers(const TPointNumbers&) = delete;
    TPointNumbers& operator=(const TPointNumbers&) = delete;

private:
    // Owned here and freed in the destructor; null when the switch did not happen.
    locale_t m_point = nullptr;
    // The locale that was current before; it is only restored, never freed.
    locale_t m_previous = nullptr;
};

/// Closes (and so frees) the workbook when an exception leaves the writer early.
struct TWorkbookGuard
{
    // Write clears this before its own workbook_close, so the workbook is closed exactly once.
    lxw_workbook* book = nullptr;
    ~TWorkbookGuard()
    {
        if (book)
            workbook_close(book);
    }
};

// Excel refuses these characters, more than 31 characters and apostrophes at either end.
QString sheetName(const QString& title)
{
    // For example "Costs: A/B" becomes "Costs_ A_B".
    QString name = title;
    for (QChar& c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    if (name.size() > 31)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // Only the emptiness test trims; a name that is not blank keeps its outer spaces. A blank or
    // empty result gets the fixed default name.
    return name.trimmed().isEmpty() ? u"Arkusz1"_s : name;
}

/// Excel's code for the grid's number format: "# ##0.00" → "#,##0.00".
QByteArray numberCode(const QString& displayFormat)
{
    // An empty code means the column has no number format, and its cells are written without one.
    return TNumberLayout::Of(displayFormat).SheetCode();
}

double dayFraction(QTime time)
{
    // A day has 86400000 ms, so 12:00:00 gives 43200000 / 86400000 = 0.5, the fraction Excel
    // stores for noon.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// Creates the shared cell formats once per workbook and one number format per column, sets the
// column widths, and writes the caption row. It then writes rows cell by cell in column order. It
// keeps a reference to the column list, so that list must outlive it.
class TSheetWriter
{
public:
    TSheetWriter(lxw_workbook* book, lxw_worksheet* sheet, const QList<TExportColumn>& columns)
        : m_sheet(sheet)
        , m_columns(columns)
    {
        // A format with no settings, used for text cells and for text written in place of a value.
        m_text = workbook_add_format(book);
        m_date = workbook_add_format(book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_time = workbook_add_format(book);
        format_set_num_format(m_time, "hh:mm:ss");
        m_dateTime = workbook_add_format(book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const TExportColumn& column = columns.at(c);
            lxw_format* number = nullptr;
            const QByteArray code = numberCode(column.displayFormat);
            if (!code.isEmpty()) {
                number = workbook_add_format(book);
                format_set_num_format(number, code.constData());
            }
            // One entry is appended per column, null where there is no code, so index c in
            // m_numbers always matches column c in writeCell.
            m_numbers << number;
            // Widths are capped at 255, Excel's largest column width.
            check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(column.sheetWidth(), 255), nullptr));
        }
        // Constant memory wants whole rows in order, so the captions come first.
        for (qsizetype c = 0; c < columns.size(); ++c)
            writeText(0, c, columns.at(c).caption, bold);
    }

    // values is read at every column index, so it must hold at least as many entries as there are
    // columns.
    void writeRow(lxw_row_t row, const QList<QVariant>& values)
    {
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            writeCell(row, c, values.at(c));
    }

    // Every library call is checked here. Any failure becomes a TError that unwinds out of Write,
    // where the guard closes the workbook.
    static void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            throw TError(u"Błąd zapisu arkusza MS Excel 2007: %1"_s.arg(QString::fromUtf8(lxw_strerror(error))));
    }

private:
    void writeText(lxw_row_t row, qsizetype c, const QString& value, lxw_format* format)
    {
        QString text = ExportSheetText(value);
        // A cell holds at most MaxTextLength characters. As in sheetName, the cut drops one more
        // unit when it would split a surrogate pair.
        if (text.size() > TXlsxExportWriter::MaxTextLength)
            text.truncate(text.at(TXlsxExportWriter::MaxTextLength - 1).isHighSurrogate()
                    ? TXlsxExportWriter::MaxTextLength - 1
                    : TXlsxExportWriter::MaxTextLength);
        check(worksheet_write_string(m_sheet, row, lxw_col_t(c), text.toUtf8().constData(), format));
    }

    void writeNumber(lxw_row_t row, qsizetype c, double value, lxw_format* format)
    {
        // Excel has no value for NaN or infinity, so such a cell gets the text of its #NUM! error
        // instead.
        if (!std::isfinite(value)) {
            writeText(row, c, u"#NUM!"_s, m_text);
            return;
        }
        check(worksheet_write_number(m_sheet, row, lxw_col_t(c), value, format));
    }

    void writeDate(lxw_row_t row, qsizetype c, const QDateTime& value, bool withTime, lxw_format* format)
    {
        const QDate date = value.date();
        const double serial = TXlsWriter::serialDay(date);
        if (serial < 0) {
            // Excel has no serial numbers before 1900: the text keeps what the grid shows.
            writeText(row, c, value.toString(withTime ? u"yyyy-MM-dd hh:mm:ss"_s : u"yyyy-MM-dd"_s), m_text);
            return;
        }
        // Date-times add the time of day to the day serial; for example serial 45000 at 06:00:00
        // is written as 45000.25 with the date-time format.
        const double fraction = withTime ? dayFraction(value.time()) : 0;
        writeNumber(row, c, serial + fraction, format);
    }

    // Empty leaves the cell unwritten, which is how NULL shows as a blank. Text cells, and Number
    // cells whose value fails FitsSheetNumber, leave the switch and go to the text line at the
    // end.
    void writeCell(lxw_row_t row, qsizetype c, const QVariant& value)
    {
        const TExportColumn& column = m_columns.at(c);
        switch (TExportTable::CellOf(column, value)) {
        case TExportCell::Empty:
            return;
        case TExportCell::Number:
            if (!TExportTable::FitsSheetNumber(value))
                break; // its digits as text: the sheet's double would change the last ones
            return writeNumber(row, c, TExportTable::SheetNumber(column, value), m_numbers.at(c));
        case TExportCell::Date:
            // A plain date goes through writeDate at midnight, so the pre-1900 text fallback
            // covers dates too.
            return writeDate(row, c, QDateTime(value.toDate(), QTime(0, 0)), false, m_date);
        case TExportCell::Time:
            // A time is a bare day fraction between 0 and 1 and needs no serial check.
            return writeNumber(row, c, dayFraction(value.toTime()), m_time);
        case TExportCell::DateTime:
            return writeDate(row, c, value.toDateTime(), true, m_dateTime);
        case TExportCell::Boolean:
            check(worksheet_write_boolean(m_sheet, row, lxw_col_t(c), value.toBool() ? 1 : 0, nullptr));
            return;
        case TExportCell::Text:
            break;
        }
        // Reached only for Text cells and for numbers that must keep their exact digits.
        writeText(row, c, TExportTable::DisplayText(column, value), m_text);
    }

    lxw_worksheet* m_sheet;
    const QList<TExportColumn>& m_columns;
    QList<lxw_format*> m_numbers;
    lxw_format* m_text = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_time = nullptr;
    lxw_format* m_dateTime = nullptr;
};

} // namespace

// The column limit is checked before any file is created.
void TXlsxExportWriter::Write(const TExportTable& table, const QString& fileName)
{
    const QList<TExportColumn>& columns = table.columns();
    if (columns.size() > MaxColumns)
        throw TError(u"Arkusz MS Excel 2007 (*.xlsx) mieści najwyżej %1 kolumn, a tabela ma ich %2."_s.arg(MaxColumns)
                         .arg(columns.size()));
    const QByteArray encodedName = QFile::encodeName(fileName);
    // Declared before the guard, so on an exception the guard's close runs while the point is
    // still in effect. The switch also lasts through the final workbook_close.
    const TPointNumbers point;
    lxw_workbook_options options {};
    // In constant memory each row is flushed as the next one begins, which is why TSheetWriter
    // writes the captions first and rows must arrive in increasing order.
    options.constant_memory = LXW_TRUE;
    TWorkbookGuard guard;
    guard.book = workbook_new_opt(encodedName.constData(), &options);
    if (!guard.book)
        throw TError(u"Nie można utworzyć pliku \"%1\"."_s.arg(fileForMessage(fileName)));
    lxw_worksheet* sheet = workbook_add_worksheet(guard.book, sheetName(table.title()).toUtf8().constData());
    if (!sheet)
        throw TError(u"Nie można utworzyć pliku \"%1\"."_s.arg(fileForMessage(fileName)),
            u"Biblioteka arkuszy nie utworzyła arkusza (brak miejsca na pliki tymczasowe?)."_s);
    TSheetWriter writer(guard.book, sheet, columns);
    lxw_row_t row = 0;
    table.forEachRow([&](const QList<QVariant>& values) {
        // row counts the data rows written so far. The captions take row 0, so data fills rows
        // 1..MaxDataRows. The check comes before the increment, so the 1048576th data row throws.
        if (row == lxw_row_t(MaxDataRows))
            throw TError(u"Arkusz MS Excel 2007 (*.xlsx) mieści najwyżej %1 wierszy danych."_s.arg(MaxDataRows));
        writer.writeRow(++row, values);
    });
    // The workbook is taken out of the guard before closing, so a failed close is not followed by
    // a second close from the guard's destructor.
    lxw_workbook* book = guard.book;
    guard.book = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw TError(
            u"Nie można zapisać pliku \"%1\"."_s.arg(fileForMessage(fileName)), QString::fromUtf8(lxw_strerror(error)));
}
