#pragma once

#include "grid/export/TExportFormat.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TExportTable;

/// The one export path of the program's grids: asks for a file name in the
/// save dialog (type list of the five formats, `format` preselected, proposed
/// name `prefix` + today "yyyy_MM_dd" with every ":" made "_", no extension),
/// decides the format, gives the file the format's extension, writes the whole
/// table (an existing file is overwritten), then asks "Eksport zakończono, czy
/// otworzyć wyeksportowany plik?" with the full file name as footer and on OK
/// opens the file with the desktop's program for it.
///
/// Returns false when the save dialog was cancelled (nothing written, nothing
/// shown) and true once the file is written, whether opened or not. `format`
/// is 1..5 (TExportFormat); another number throws std::out_of_range. A write
/// error throws TError before the question; callers show it.
bool ExportGrid(const TExportTable& table, const QString& prefix, int format);
/// Exports the dataset's filtered rows of the named fields (empty: the visible
/// fields), see FromDataSet.
bool ExportGrid(const TDataSet& dataSet, const QStringList& fields, const QString& prefix, int format);

// ---- the steps, for callers and tests ----

/// `prefix` followed by `today` as "yyyy_MM_dd", every ":" replaced by "_".
QString ExportProposedFileName(const QString& prefix, QDate today);

/// The extension of a chosen name: the part after the last dot of its file
/// part when that is 1 to 8 letters or digits ("wyniki.txt" → "txt"). A dot
/// inside a report title ("… zest. mies._2013_05_15") is no extension.
QString ExportTypedExtension(const QString& fileName);

/// The format to write: the type-list entry the user switched to when the name
/// has no extension and the entry (1..5) differs from the preselected one;
/// otherwise the caller's format, also when an extension was typed.
TExportFormat ChooseExportFormat(TExportFormat callerFormat, int chosenFilterIndex, const QString& fileName);

/// The name with its extension (as ExportTypedExtension sees it) replaced by,
/// or else followed by, the format's extension.
QString WithExportExtension(const QString& fileName, TExportFormat format);

/// Opens a finished export; returns what OpenWithShell returns.
using TExportOpener = std::function<int(const QString& fileName)>;
/// Replaces how the exported file is opened (tests record instead of starting
/// a program) and returns the previous opener; an empty one restores OpenWithShell.
TExportOpener SetExportOpener(TExportOpener opener);

/// The question after a finished export.
QString ExportDoneQuestion();
