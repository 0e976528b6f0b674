/*
 * Maps each export format to its file extension and to its file-dialog filter name, and joins all
 * formats into one filter string of name and pattern pairs separated by "|". A value outside the
 * enumeration gives empty strings.
 */
#include "reports/export/TExportFormat.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString ExportExtension(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Html:
        return u".html"_s;
    case TExportFormat::Xml:
        return u".xml"_s;
    case TExportFormat::Xls:
        return u".xls"_s;
    case TExportFormat::Text:
        return u".txt"_s;
    case TExportFormat::Xlsx:
        return u".xlsx"_s;
    }
    return {};
}

QString ExportFilterName(TExportFormat format)
{
    switch (format) {
    case TExportFormat::Html:
        return u"Strona www (*.html)"_s;
    case TExportFormat::Xml:
        return u"Plik xml (*.xml)"_s;
    case TExportFormat::Xls:
        return u"Arkusz MS Excel (*.xls)"_s;
    case TExportFormat::Text:
        return u"Plik tekstowy (*.txt)"_s;
    case TExportFormat::Xlsx:
        return u"Arkusz MS Excel 2007 (*.xlsx)"_s;
    }
    return {};
}

QString ExportFilterText()
{
    QStringList parts;
    // The numbers 1 to kExportFormatCount are cast to formats, so the enumerators must cover
    // exactly those values; Html, for example, adds "Strona www (*.html)" and "*.html".
    for (int number = 1; number <= kExportFormatCount; ++number) {
        const auto format = TExportFormat(number);
        parts << ExportFilterName(format) << u"*"_s + ExportExtension(format);
    }
    return parts.join(u'|');
}
