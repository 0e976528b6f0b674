/*
 * Values and columns are classified here, and each cell is turned into the text or number that the
 * formats write. ExportKindOfType sets a column's kind from a variant type. CellOf compares that
 * kind with each value's type to choose how the cell is written, and DisplayText, SheetNumber,
 * FitsSheetNumber and CanonicalText render it for the grid view, for spreadsheets and for machine
 * readers. TNumberLayout reads decimals and grouping from a grid format to build spreadsheet
 * number codes. The table stores no rows: forEachRow pulls them from the source on every call.
 */
#include "grid/export/TExportTable.h"

#include "common/TNumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isInteger(const QVariant& value)
{
    return ExportKindOfType(value.typeId()) == TExportKind::Integer;
}

bool isNumber(const QVariant& value)
{
    const TExportKind kind = ExportKindOfType(value.typeId());
    return kind == TExportKind::Integer || kind == TExportKind::Float;
}

// This is called only for Number cells, so the value is an integer or floating variant.
QString formatNumber(const QVariant& value, const QString& displayFormat)
{
    // Whole numbers stay exact: without a pattern as they are, with one by their digits.
    if (isInteger(value))
        return displayFormat.isEmpty() ? value.toString() : TNumberFormat::FormatValue(value, displayFormat);
    const double number = value.toDouble();
    // Infinities and NaN get fixed symbols before TNumberFormat sees them, so negative infinity is
    // shown as "-∞".
    if (!std::isfinite(number))
        return std::isnan(number) ? u"NaN"_s : (number > 0 ? u"∞"_s : u"-∞"_s);
    return TNumberFormat::Format(number, displayFormat);
}

// The largest run of whole numbers a double holds without a gap.
constexpr qlonglong kExactInDouble = 9007199254740992LL; // 2^53

} // namespace

QString ExportKindName(TExportKind kind)
{
    switch (kind) {
    case TExportKind::Text:
        return u"Text"_s;
    case TExportKind::Integer:
        return u"Integer"_s;
    case TExportKind::Float:
        return u"Float"_s;
    case TExportKind::Date:
        return u"Date"_s;
    case TExportKind::Time:
        return u"Time"_s;
    case TExportKind::DateTime:
        return u"DateTime"_s;
    case TExportKind::Boolean:
        return u"Boolean"_s;
    }
    // This is reached only for a value outside the enumerators, such as a cast int, and it falls
    // back to Text.
    return u"Text"_s;
}

TExportKind ExportKindOfType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TExportKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TExportKind::Float;
    case QMetaType::QDate:
        return TExportKind::Date;
    case QMetaType::QTime:
        return TExportKind::Time;
    case QMetaType::QDateTime:
        return TExportKind::DateTime;
    case QMetaType::Bool:
        return TExportKind::Boolean;
    default:
        return TExportKind::Text;
    }
}

int TExportColumn::effectiveWidth() const
{
    // An explicit width wins. Otherwise the kind's default fits its display text: 19 for
    // "yyyy-MM-dd HH:mm:ss", 10 for a date, 8 for a time, 3 for "Tak"/"Nie".
    if (width > 0)
        return width;
    switch (kind) {
    case TExportKind::Text:
        return 20;
    case TExportKind::Integer:
        return 10;
    case TExportKind::Float:
        return 12;
    case TExportKind::Date:
        return 10;
    case TExportKind::Time:
        return 8;
    case TExportKind::DateTime:
        return 19;
    case TExportKind::Boolean:
        return 3;
    }
    return 10;
}

int TExportColumn::sheetWidth() const
{
    // A Date column captioned "Data wystawienia" (16 characters) gets max(10, 16) + 1 = 17.
    return std::max(effectiveWidth(), int(caption.size())) + 1;
}

bool TExportColumn::isRightAligned() const
{
    // Right takes priority when several horizontal flags are set. Only when no horizontal flag is
    // set (for example AlignVCenter alone) does the kind decide.
    if (alignment & Qt::AlignRight)
        return true;
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignJustify))
        return false;
    return kind == TExportKind::Integer || kind == TExportKind::Float;
}

TNumberLayout TNumberLayout::Of(const QString& displayFormat)
{
    TNumberLayout layout;
    if (displayFormat.isEmpty())
        return layout;
    // For "# ##0.00" the point is at index 5 and the whole part "# ##0" holds a space, so the
    // format is grouped, and the two zeros after the point give 2 decimals.
    const qsizetype point = displayFormat.indexOf(u'.');
    const QString whole = point < 0 ? displayFormat : displayFormat.left(point);
    layout.grouped = whole.contains(u' ') || whole.contains(u',');
    // A non-empty format fixes the decimals, so "0" (no point) gives 0 rather than -1. Counting
    // stops at the first character that is not '0' or '#', so "0.00%" gives 2.
    layout.decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < displayFormat.size(); ++i) {
            const QChar c = displayFormat.at(i);
            if (c != u'0' && c != u'#')
                break;
            ++layout.decimals;
        }
    }
    return layout;
}

QByteArray TNumberLayout::SheetCode() const
{
    if (decimals < 0)
        return {};
    // The spreadsheet code always groups with a comma, whether the grid format grouped with a
    // space or a comma.
    QByteArray code = grouped ? "#,##0" : "0";
    if (decimals > 0)
        code += '.' + QByteArray(decimals, '0');
    return code;
}

TExportTable::TExportTable(QList<TExportColumn> columns, TRowSource source, const QString& title)
    : m_columns(std::move(columns))
    , m_source(std::move(source))
    , m_title(title)
{ }

TExportTable TExportTable::FromRows(QList<TExportColumn> columns, QList<QList<QVariant>> rows, const QString& title)
{
    // The list is implicitly shared, so the copy in the source costs nothing.
    return TExportTable(
        std::move(columns),
        [rows = std::move(rows)](const TRowVisitor& visit) {
            // The lambda owns the rows and replays them on every call, so the table can be
            // exported more than once.
            for (const QList<QVariant>& row : rows)
                visit(row);
        },
        title);
}

void TExportTable::forEachRow(const TRowVisitor& visit) const
{
    // A default-constructed table has no source and streams no rows.
    if (!m_source)
        return;
    const qsizetype count = m_columns.size();
    m_source([&](const QList<QVariant>& row) {
        // Rows at least as long as the columns pass through unchanged, extra values included. Only
        // short rows are copied and resized with null variants: with 3 columns, the row {1}
        // becomes {1, null, null}.
        if (row.size() >= count) {
            visit(row);
            return;
        }
        QList<QVariant> padded = row;
        padded.resize(count);
        visit(padded);
    });
}

TExportCell TExportTable::CellOf(const TExportColumn& column, const QVariant& value)
{
    // NULL is checked before the kind, so it is Empty in every column.
    if (value.isNull())
        return TExportCell::Empty;
    const int type = value.typeId();
    switch (column.kind) {
    case TExportKind::Integer:
    case TExportKind::Float:
        // Integer and Float columns both accept any numeric variant, so an int in a Float column
        // is a Number.
        if (isNumber(value))
            return TExportCell::Number;
        break;
    case TExportKind::Date:
        if (type == QMetaType::QDate || type == QMetaType::QDateTime)
            return TExportCell::Date;
        break;
    case TExportKind::Time:
        if (type == QMetaType::QTime)
            return TExportCell::Time;
        break;
    case TExportKind::DateTime:
        if (type == QMetaType::QDateTime)
            return TExportCell::DateTime;
        if (type == QMetaType::QDate)
            return TExportCell::Date;
        break;
    case TExportKind::Boolean:
        // A number in a boolean column counts as Boolean and is shown through toBool, where any
        // nonzero value is true.
        if (type == QMetaType::Bool || isNumber(value))
            return TExportCell::Boolean;
        break;
    case TExportKind::Text:
        break;
    }
    // Every mismatch, such as a QString in an Integer column, is written as Text.
    return TExportCell::Text;
}

QString TExportTable::DisplayText(const TExportColumn& column, const QVariant& value)
{
    switch (CellOf(column, value)) {
    case TExportCell::Empty:
        return {};
    case TExportCell::Number:
        return formatNumber(value, column.displayFormat);
    case TExportCell::Date:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case TExportCell::Time:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case TExportCell::DateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case TExportCell::Boolean:
        return value.toBool() ? u"Tak"_s : u"Nie"_s;
    case TExportCell::Text:
        break;
    }
    return value.toString();
}

double TExportTable::SheetNumber(const TExportColumn& column, const QVariant& value)
{
    const double number = value.toDouble();
    // Whole numbers, unformatted columns and non-finite values pass through unchanged. Other
    // values are rounded through TDecimal to the number of decimals that TNumberFormat::Decimals
    // reads from the display format.
    if (isInteger(value) || column.displayFormat.isEmpty() || !std::isfinite(number))
        return number;
    return TDecimal::FromDouble(number).Rounded(TNumberFormat::Decimals(column.displayFormat)).ToDouble();
}

bool TExportTable::FitsSheetNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Long: {
        const qlonglong v = value.toLongLong();
        // The limit is 2^53 inclusive on both sides: 9007199254740993 (2^53 + 1) fails and is
        // written as text.
        return v >= -kExactInDouble && v <= kExactInDouble;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned values need only the upper bound.
        return value.toULongLong() <= qulonglong(kExactInDouble);
    default:
        // Int, UInt and the smaller types always fit, and floating values are already doubles.
        return true;
    }
}

QString TExportTable::CanonicalText(const TExportColumn& column, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // A whole double in an Integer column below 1e15 is written without a fraction, so 42.0
        // gives "42".
        if (column.kind == TExportKind::Integer && std::isfinite(number) && number == std::trunc(number)
            && std::abs(number) < 1e15)
            return QString::number(qlonglong(number));
        // Plain digits where they stay short; exponents only for the extremes.
        const double magnitude = std::abs(number);
        // Magnitudes from 1e-6 up to below 1e15, and zero, use plain digits, so 0.000001 stays
        // "0.000001". Values such as 1e-7 or 1e15, and non-finite ones, use the 'g' form.
        const bool plain = std::isfinite(number) && (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e15));
        return QString::number(number, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QDateTime:
        // The result has seconds but no milliseconds and no time zone.
        return value.toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        // An integer in a Boolean column gives "true" when nonzero and "false" for zero, matching
        // CellOf's Boolean case.
        if (column.kind == TExportKind::Boolean && isInteger(value))
            return value.toLongLong() != 0 ? u"true"_s : u"false"_s;
        return value.toString();
    }
}
