#pragma once

#include "database/TResultSet.h"
#include "reports/TReportPageFrame.h"
#include "reports/engine/TReportDocument.h"

/// What one printed report is made of: the rows of its query (and, for the
/// detailed product report, the operations as `rows` and the workers' totals
/// as `detail`), its named texts and its print job title.
struct TReportData
{
    TResultSet rows;
    TResultSet detail;
    TReportHeaderValues params;
    QString jobTitle;
};

/// The six layouts of the fixed reports, kept in the program. Each lays the
/// data out on pages; a result without a column the layout reads throws TError.
namespace TReportLayouts {

TReportDocument RaportDziennyPracownika(const TReportData& data, TReportProgress* progress = nullptr);
TReportDocument RaportMiesiecznyPracownika(const TReportData& data, TReportProgress* progress = nullptr);
TReportDocument RaportDziennyZbiorczy(const TReportData& data, TReportProgress* progress = nullptr);
TReportDocument RaportWykonaniaProduktu(const TReportData& data, TReportProgress* progress = nullptr);
TReportDocument RaportWykonaniaSzczegolowy(const TReportData& data, TReportProgress* progress = nullptr);
TReportDocument RaportKartaProduktu(const TReportData& data, TReportProgress* progress = nullptr);

/// The layout of that name; an unknown name throws TError "Brak raportu".
/// progress (may be null) hears of every page and may stop the layout (TAbort).
TReportDocument Build(const QString& layout, const TReportData& data, TReportProgress* progress = nullptr);

/// The index of a column of a result (letter case ignored); throws TError when absent.
qsizetype Column(const TResultSet& result, const QString& name);

} // namespace TReportLayouts
