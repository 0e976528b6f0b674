#pragma once

class QIODevice;
class TExportTable;

/// Writes a table as one complete UTF-8 HTML page: the title, then a <table>
/// with a header row of captions and one row per record, cells as the grid
/// shows them, every text escaped. Each cell also carries its type and value
/// in the attributes LibreOffice and Excel read, so a spreadsheet that opens
/// the page takes numbers as numbers, dates and times as dates and times, and
/// texts as texts (leading zeros kept, never a formula). Throws TError when
/// the device fails.
class THtmlExportWriter
{
public:
    static void Write(const TExportTable& table, QIODevice& device);
};
