#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class TDataGrid;

/// Pieces the master-data windows share: their menu entries, the "Eksport"
/// menu of a grid window, and the edge where a command's errors reach the user.

/// Runs a menu command: TAbort ends it silently (the user was told), TError
/// and other errors are shown with ShowError. Returns whether it ran through.
bool RunCommand(const std::function<void()>& command);

/// Adds an entry to menu; its hint repeats its caption.
QAction* AddMenuEntry(
    QMenu* menu, const QString& objectName, const QString& caption, const QKeySequence& shortcut = {});

/// The "Eksport" menu: "Plik MS Excel (XLS)" (Ctrl+1, objectName bExportXLS)
/// and "Plik tekstowy (TXT)" (Ctrl+2, bExportTXT) export the grid with the
/// file-name prefix, preselecting file type 3 and 4.
QMenu* AddExportMenu(QMenuBar* bar, TDataGrid* grid, const QString& prefix);
