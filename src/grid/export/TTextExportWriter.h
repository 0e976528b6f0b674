#pragma once

class QIODevice;
class TExportTable;

/// Writes a table as plain text in fixed columns, for reading in any editor:
/// UTF-8 with a byte-order mark (so Windows editors take it for UTF-8 and the
/// Polish letters survive), lines ending in CR LF, first the captions, then one
/// line per row. Each column is as wide as its width or its caption, whichever
/// is more; numbers are right-aligned, other cells left-aligned; one blank
/// separates the columns and no line ends in blanks. A cell longer than its
/// column is written whole and pushes the rest of its line to the right.
/// Tabs and line breaks inside a cell become blanks; a text beginning with
/// "=", "+", "-" or "@" gets an apostrophe in front so that a spreadsheet
/// opening the file never runs it as a formula. Throws TError when the
/// device fails.
class TTextExportWriter
{
public:
    static void Write(const TExportTable& table, QIODevice& device);
};
