#pragma once

class QIODevice;
class TExportTable;

/// Writes a table as one complete UTF-8 HTML page: the title, then a <table>
/// with a header row of captions and one row per record, cells as the grid
/// shows them, every text escaped. Throws TError when the device fails.
class THtmlExportWriter
{
public:
    static void Write(const TExportTable& table, QIODevice& device);
};
