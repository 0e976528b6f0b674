/*
 * Picks one of the six fixed layouts by its exact name and runs it on the report data. Column
 * turns a column name of a query result into its index and throws TError when the result lacks it,
 * so a layout stops before it draws a row.
 */
#include "reports/TReportLayouts.h"

#include "common/Errors.h"

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace TReportLayouts {

TReportDocument Build(const QString& layout, const TReportData& data, TReportProgress* progress)
{
    using TLayout = std::function<TReportDocument(const TReportData&, TReportProgress*)>;
    // Built once, on first use. The keys are compared as plain QStrings, so a layout name must
    // match in letter case too.
    static const std::map<QString, TLayout> layouts {
        {u"RaportDziennyPracownika"_s, &RaportDziennyPracownika},
        {u"RaportMiesiecznyPracownika"_s, &RaportMiesiecznyPracownika},
        {u"RaportDziennyZbiorczy"_s, &RaportDziennyZbiorczy},
        {u"RaportWykonaniaProduktu"_s, &RaportWykonaniaProduktu},
        {u"RaportWykonaniaSzczegolowy"_s, &RaportWykonaniaSzczegolowy},
        {u"RaportKartaProduktu"_s, &RaportKartaProduktu},
    };
    const auto found = layouts.find(layout);
    if (found == layouts.end())
        throw TError(u"Brak raportu"_s);
    return found->second(data, progress);
}

qsizetype Column(const TResultSet& result, const QString& name)
{
    const qsizetype index = result.indexOf(name);
    if (index < 0)
        throw TError(u"Wynik zapytania raportu nie ma kolumny „%1”."_s.arg(name));
    return index;
}

} // namespace TReportLayouts
