#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>

/// What a column holds; decides how each format writes its cells.
enum class TExportKind
{
    Text,
    Integer,
    Float,
    Date,
    Time,
    DateTime,
    Boolean,
};

/// The name of a kind as the XML export writes it ("Text", "Integer", …).
QString ExportKindName(TExportKind kind);

/// The kind of a column whose values have this variant type: whole numbers
/// Integer, double and float Float, QDate Date, QTime Time, QDateTime
/// DateTime, bool Boolean, anything else Text.
TExportKind ExportKindOfType(int typeId);

/// How one cell is written: as a native value of the named sort, as the
/// grid's text (Text), or not at all (Empty, for NULL).
enum class TExportCell
{
    Empty,
    Number,
    Date,
    Time,
    DateTime,
    Boolean,
    Text,
};

/// One visible column of an exported grid.
struct TExportColumn
{
    QString caption;
    TExportKind kind = TExportKind::Text;
    /// The grid's number format ("# ##0.00", "0.00", "# ### ### ### ##0"); empty shows numbers plainly.
    QString displayFormat;
    /// In characters; 0 takes a width that suits the kind.
    int width = 0;
    /// Left or right; 0 puts numbers to the right and everything else to the left.
    Qt::Alignment alignment = {};

    int effectiveWidth() const;
    /// The width in a workbook: room for the caption too, and one character to spare.
    int sheetWidth() const;
    bool isRightAligned() const;
};

/// A grid's visible columns and a source of its rows, neutral of any file
/// format. The rows are not held: every export asks the source to stream them
/// again, so a table of a million rows costs no memory.
///
/// A row is a list of values in column order: a null variant for NULL, otherwise
/// a value of the column's kind (qlonglong/int, double, QDate, QTime, QDateTime,
/// bool, QString). A value of another type is written as its text.
class TExportTable
{
public:
    using TRowVisitor = std::function<void(const QList<QVariant>& row)>;
    /// Calls the visitor once per row, in order. Exceptions pass through.
    using TRowSource = std::function<void(const TRowVisitor& visit)>;

    TExportTable() = default;
    TExportTable(QList<TExportColumn> columns, TRowSource source, const QString& title = {});

    /// A table over rows already in memory (small grids, tests).
    static TExportTable FromRows(QList<TExportColumn> columns, QList<QList<QVariant>> rows, const QString& title = {});

    const QList<TExportColumn>& columns() const { return m_columns; }
    QList<TExportColumn>& columns() { return m_columns; }
    qsizetype columnCount() const { return m_columns.size(); }

    /// Names the sheet, the page and the XML root; empty lets the export take the file's name.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    /// Streams every row; a row shorter than the columns is padded with nulls.
    void forEachRow(const TRowVisitor& visit) const;

    /// Which native value the cell holds for its column: a number in a number
    /// column, a date or date-time in a date column, a date in a date-time
    /// column (Date), a time in a time column, a date-time in a date-time
    /// column, a bool or number in a boolean column. Any other value is Text,
    /// written as DisplayText.
    static TExportCell CellOf(const TExportColumn& column, const QVariant& value);
    /// The cell as the grid shows it: numbers by the display format exactly as
    /// the grid writes them (TNumberFormat; whole numbers keep every digit),
    /// dates "yyyy-MM-dd", times "hh:mm:ss", booleans "Tak"/"Nie", NULL as an
    /// empty text. A display format with more than six decimals throws TError.
    static QString DisplayText(const TExportColumn& column, const QVariant& value);
    /// The number a spreadsheet holds for a Number cell: a fractional value
    /// as the grid shows it, rounded in decimal to the display format's
    /// decimals, so that the sheet's own sums add the amounts shown.
    static double SheetNumber(const TExportColumn& column, const QVariant& value);
    /// False for a whole number a spreadsheet's double cannot hold exactly
    /// (beyond 2^53): it is written as its text (DisplayText) instead.
    static bool FitsSheetNumber(const QVariant& value);
    /// The cell in a locale-free form for machine readers: numbers with a dot,
    /// ISO dates and times, "true"/"false"; empty for NULL.
    static QString CanonicalText(const TExportColumn& column, const QVariant& value);

private:
    QList<TExportColumn> m_columns;
    TRowSource m_source;
    QString m_title;
};

/// Decimal places and thousands grouping that a grid number format asks for.
struct TNumberLayout
{
    int decimals = -1; ///< -1: as many as the value needs
    bool grouped = false;

    static TNumberLayout Of(const QString& displayFormat);
    /// The spreadsheet's code of the same layout ("# ##0.00" → "#,##0.00",
    /// "0" → "0"); empty for a format without fixed decimals.
    QByteArray SheetCode() const;
};
