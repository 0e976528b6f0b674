#pragma once

#include <QString>

class TDataGrid;

/// The ways a clerk saves or leaves a row while a cell editor is still open,
/// shared by the grid's own tests and every window that edits rows.
namespace GridWays {

/// Adds a test row per way, in a column named "way".
void AddRows();

/// Adds the same rows with a second column "saves" (true), and the two ways
/// that drop the typed value ("cancel button", "escape"; false).
void AddRowsWithCancel();

/// Does the way on the grid: a navigator button, a key sent to the focus, a
/// click on the cell of otherRow in otherField, closing the grid's window, or
/// a click on sortField's header.
void LeaveBy(TDataGrid* grid, const QString& way, int otherRow, const QString& otherField, const QString& sortField);

/// True for the ways that stay in the row (its value is in it, not yet saved).
bool StaysInRow(const QString& way);

} // namespace GridWays
