/*
 * Each export format number maps to its file extension and save-dialog filter name through one
 * table indexed by number - 1. The filter text joins every entry, and a number outside 1..5 finds
 * no entry and yields empty strings.
 */
#include "grid/export/TExportFormat.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

struct TFormatEntry
{
    const char16_t* extension;
    const char16_t* filterName;
};

// In the order of the format numbers, so that a format finds its entry at number - 1.
constexpr TFormatEntry kFormats[kExportFormatCount] = {
    {u".html", u"Strona www (*.html)"},
    {u".xml", u"Plik xml (*.xml)"},
    {u".xls", u"Arkusz MS Excel (*.xls)"},
    {u".txt", u"Plik tekstowy (*.txt)"},
    {u".xlsx", u"Arkusz MS Excel 2007 (*.xlsx)"},
};

const TFormatEntry* entryOf(TExportFormat format)
{
    const int number = int(format);
    // An enum class can hold any int, so the range check stops a value such as TExportFormat(0)
    // from reading kFormats[-1].
    return IsExportFormatNumber(number) ? &kFormats[number - 1] : nullptr;
}

} // namespace

QString ExportExtension(TExportFormat format)
{
    const TFormatEntry* entry = entryOf(format);
    return entry ? QString::fromUtf16(entry->extension) : QString();
}

QString ExportFilterName(TExportFormat format)
{
    const TFormatEntry* entry = entryOf(format);
    return entry ? QString::fromUtf16(entry->filterName) : QString();
}

QString ExportFilterText()
{
    QStringList parts;
    for (int number = 1; number <= kExportFormatCount; ++number) {
        const auto format = TExportFormat(number);
        // Each format adds its name and then its pattern, so joining with '|' gives alternating
        // pairs: Html adds "Strona www (*.html)" and "*.html".
        parts << ExportFilterName(format) << u"*"_s + ExportExtension(format);
    }
    return parts.join(u'|');
}
