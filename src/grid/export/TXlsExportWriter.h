#pragma once

class QIODevice;
class TExportTable;

/// Writes a table as an Excel 97–2003 workbook with one sheet named after the
/// table: a bold caption row, then the rows with native values (numbers as
/// numbers, dates, times and date-times as date serials with their formats,
/// booleans as booleans, NULL as an empty cell). Column widths follow the grid.
/// A workbook sheet holds 65536 rows with the captions, 256 columns: more
/// throws TError before anything is written. Throws TError when the device fails.
class TXlsExportWriter
{
public:
    static constexpr int MaxDataRows = 65535;

    static void Write(const TExportTable& table, QIODevice& device);
};
