/*
 * Exports a TExportTable into a one-sheet TXlsWriter workbook. Write checks the column limit, then
 * sets each column's width and bold caption in row 0. It places each record the table yields in
 * the next row, and writeCell picks a native cell kind from TExportTable::CellOf. The workbook is
 * saved to a memory buffer and only then copied to the device through TExportStream, so a limit
 * error thrown midway writes nothing to the device.
 */
#include "grid/export/TXlsExportWriter.h"

#include "common/Errors.h"
#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"
#include "grid/export/TXlsWriter.h"

#include <QBuffer>
#include <QDateTime>

using namespace Qt::StringLiterals;
using Format = TXlsWriter::NumberFormat;

namespace {

// The nearest of the workbook's formats to the grid's display format.
Format numberFormat(const TExportColumn& column)
{
    // Decimals and grouping map onto the few built-in formats. For example, 0 decimals grouped
    // gives Grouped0 and 2 ungrouped gives Fixed2; any other count, such as 3, falls back to
    // General.
    const TNumberLayout layout = TNumberLayout::Of(column.displayFormat);
    if (layout.decimals == 0)
        return layout.grouped ? Format::Grouped0 : Format::Integer;
    if (layout.decimals == 2)
        return layout.grouped ? Format::Grouped2 : Format::Fixed2;
    return Format::General;
}

void writeCell(TXlsWriter& book, int row, int c, const TExportColumn& column, const QVariant& value)
{
    switch (TExportTable::CellOf(column, value)) {
    case TExportCell::Empty:
        return;
    case TExportCell::Number:
        if (!TExportTable::FitsSheetNumber(value))
            break; // its digits as text: the sheet's double would change the last ones
        // The number takes the workbook format nearest to the column's display format.
        book.writeNumber(0, row, c, TExportTable::SheetNumber(column, value), numberFormat(column));
        return;
    case TExportCell::Date:
        book.writeDate(0, row, c, value.toDate());
        return;
    case TExportCell::Time:
        book.writeTime(0, row, c, value.toTime());
        return;
    case TExportCell::DateTime:
        book.writeDateTime(0, row, c, value.toDateTime());
        return;
    case TExportCell::Boolean:
        book.writeBool(0, row, c, value.toBool());
        return;
    case TExportCell::Text:
        break;
    }
    // Texts, and numbers whose digits the sheet cannot hold, end here as the grid's display text
    // passed through ExportSheetText.
    book.writeString(0, row, c, ExportSheetText(TExportTable::DisplayText(column, value)));
}

} // namespace

void TXlsExportWriter::Write(const TExportTable& table, QIODevice& device)
{
    const QList<TExportColumn>& columns = table.columns();
    // This is checked before any cell is added, so the error comes before any work is done.
    if (columns.size() > TXlsWriter::MaxColumns)
        throw TError(
            u"Arkusz MS Excel (*.xls) mieści najwyżej %1 kolumn, a tabela ma ich %2."_s.arg(TXlsWriter::MaxColumns)
                .arg(columns.size()),
            u"Wybierz format Arkusz MS Excel 2007 (*.xlsx)."_s);
    TXlsWriter book;
    book.addSheet(table.title());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        book.setColumnWidth(0, int(c), columns.at(c).sheetWidth());
        book.writeHeader(0, 0, int(c), ExportSheetText(columns.at(c).caption));
    }
    int row = 0;
    table.forEachRow([&](const QList<QVariant>& values) {
        // row counts the data rows already placed. Once 65535 are in, the next record throws,
        // which keeps the sheet at 65536 rows including the caption row.
        if (row == MaxDataRows)
            throw TError(u"Arkusz MS Excel (*.xls) mieści najwyżej %1 wierszy danych."_s.arg(MaxDataRows),
                u"Wybierz format Arkusz MS Excel 2007 (*.xlsx) albo zawęź dane filtrem."_s);
        // The counter is incremented first, so data begins in row 1, below the captions in row 0.
        ++row;
        for (qsizetype c = 0; c < columns.size(); ++c)
            writeCell(book, row, int(c), columns.at(c), values.at(c));
    });
    // Saved in memory first so that a failing device gives the same error,
    // naming the file, as the other formats.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    book.save(buffer);
    TExportStream out(device);
    out.writeBytes(buffer.data());
    out.finish();
}
