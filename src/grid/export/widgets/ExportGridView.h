#pragma once

#include <QString>

class TDataGrid;

/// Exports what a grid shows: its dataset's filtered rows in the current
/// order, the visible columns in their display order. The rest is ExportGrid
/// (grid/export/ExportGrid.h): the save dialog, the format number 1..5, the
/// open question; false when the save dialog was cancelled, TError when the
/// file cannot be written. A grid without a dataset exports nothing and
/// returns false.
bool ExportGrid(TDataGrid& grid, const QString& prefix, int format);
