#pragma once

#include <QString>

/// The five export formats, numbered as the export commands pass them and as
/// they stand in the save dialog's type list.
enum class TExportFormat : int
{
    Html = 1,
    Xml = 2,
    Xls = 3,
    Text = 4,
    Xlsx = 5,
};

constexpr int kExportFormatCount = 5;

/// True for 1..5.
constexpr bool IsExportFormatNumber(int number)
{
    return number >= 1 && number <= kExportFormatCount;
}

/// ".html", ".xml", ".xls", ".txt", ".xlsx".
QString ExportExtension(TExportFormat format);
/// The type-list entry: "Strona www (*.html)" ….
QString ExportFilterName(TExportFormat format);
/// The save dialog's filter text: "Strona www (*.html)|*.html|Plik xml (*.xml)|*.xml|…".
QString ExportFilterText();
