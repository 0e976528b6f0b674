#pragma once

#include "grid/export/TExportTable.h"

#include <QList>
#include <QString>

struct TDbColumn;

/// Which sums a result column gets after a report run.
enum class TSumKind
{
    None, ///< texts, dates, times, booleans
    Integer, ///< footer and group sums "# ### ### ### ##0"
    Float, ///< footer and group sums "# ### ### ### ##0.00"
    Currency, ///< a footer sum in money form, no group sums
};

/// The sums of a column by the server's type of its field: whole numbers
/// (also a DECIMAL without decimals, as a SUM of whole numbers is) Integer,
/// FLOAT and DOUBLE Float, a DECIMAL with decimals Currency.
TSumKind SumKindOf(const TDbColumn& column);

/// How the report browser shows a column: its export description (caption,
/// kind, display format and alignment, so that the grid, the copies and the
/// files write a cell alike) and its sums.
struct TReportColumn
{
    TExportColumn view;
    TSumKind sum = TSumKind::None;
};

/// The columns of a result; with `addSums` the summed columns get their
/// number formats and the right alignment.
QList<TReportColumn> ReportColumnsOf(const QList<TDbColumn>& columns, bool addSums);

/// A sum as the footer shows it ("" for TSumKind::None).
QString SumText(TSumKind kind, double sum);

/// The number format of the summed kinds.
QString SumFormat(TSumKind kind);
