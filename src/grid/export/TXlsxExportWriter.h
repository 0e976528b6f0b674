#pragma once

class QString;
class TExportTable;

/// Writes a table as an Excel 2007 workbook through libxlsxwriter, row by row
/// in constant memory: one sheet named after the table, a bold caption row,
/// native values (numbers with the grid's number format, dates "yyyy-mm-dd",
/// times "hh:mm:ss", booleans), NULL as an empty cell, column widths from the
/// grid. The library writes only to a named file, so this writes straight to
/// `fileName`; ExportTableToFile gives it a private temporary one. More
/// than 1048575 rows or 16384 columns, or any failure of the library, throws
/// TError.
class TXlsxExportWriter
{
public:
    static constexpr int MaxDataRows = 1048575;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;

    static void Write(const TExportTable& table, const QString& fileName);
};
