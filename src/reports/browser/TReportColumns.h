#pragma once

#include "grid/export/TExportTable.h"

#include <QList>
#include <QString>
#include <QVariant>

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
/// FLOAT and DOUBLE Float, a DECIMAL with decimals Currency when its name
/// says it is money (IsMoneyName), Float otherwise.
TSumKind SumKindOf(const TDbColumn& column);

/// A column name that speaks of money: it holds "zł" ("Kwota [zł]") or begins
/// with a word for an amount ("Kwota", "Stawka", "Koszt", "Wartość", "Płaca",
/// "Zapłata", "Wynagrodzenie", "Dniówki", "Akord", "Razem").
bool IsMoneyName(const QString& name);

/// The caption of a result column: the plain field names the fixed reports
/// read ("Wydajnosc", "kwota", "CzasS") said as a clerk reads them
/// ("Wydajność [%]", "Kwota", "Czas [s]"); any other name is its own caption.
QString ReportCaption(const QString& name);

/// How the report browser shows a column: its export description (caption,
/// kind, display format and alignment, so that the grid, the copies and the
/// files write a cell alike) and its sums.
struct TReportColumn
{
    TExportColumn view;
    TSumKind sum = TSumKind::None;
};

/// The columns of a result; with `addSums` the summed columns get the number
/// formats of their sums (cells grouped as their footer is) and the right
/// alignment.
QList<TReportColumn> ReportColumnsOf(const QList<TDbColumn>& columns, bool addSums);

/// One column's sum kept exact: whole numbers as they are, the others in
/// hundredths of the values as the cells show them (each rounded half away
/// from zero to the two decimals shown), so that a footer is the sum of the
/// cells above it, and integers past a double's 53 bits lose no digit.
class TReportSum
{
public:
    void Add(TSumKind kind, const QVariant& value);
    /// The sum as the footer shows it ("" for TSumKind::None); money with " zł".
    QString Text(TSumKind kind) const;

private:
    qlonglong m_units = 0;
    double m_beyond = 0; ///< the whole sum as a double, used once the units overflow
    bool m_overflow = false;
};

/// The number format of the summed kinds.
QString SumFormat(TSumKind kind);
