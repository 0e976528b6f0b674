#include "grid/export/widgets/ExportGridView.h"

#include "grid/export/ExportGrid.h"
#include "grid/export/TExportTable.h"
#include "grid/widgets/TDataGrid.h"

bool ExportGrid(TDataGrid& grid, const QString& prefix, int format)
{
    TDataSet* dataSet = grid.dataSet();
    if (!dataSet)
        return false;
    // An empty list would mean every visible field; a grid with all columns
    // hidden has nothing to export, and still writes its (empty) file.
    const QStringList fields = grid.visibleFieldNames();
    if (fields.isEmpty())
        return ExportGrid(TExportTable(), prefix, format);
    return ExportGrid(*dataSet, fields, prefix, format);
}
