#pragma once

#include "grid/export/TExportFormat.h"

class QString;
class TExportTable;

/// Writes `table` to `fileName` in `format`, overwriting an existing file
/// without asking. The data go to a temporary file beside the target, which
/// takes the final name only when everything was written, so a failure leaves
/// the old file (or no file) and never a half-written one. An existing file
/// that nobody may write (no write permission bit) is refused in every format,
/// whoever runs the program. A table without a title is named after the file.
/// Every failure (the folder cannot be written, a full disk, a locked file, a
/// format limit) throws TError in Polish; file errors name the file.
void ExportTableToFile(const TExportTable& table, const QString& fileName, TExportFormat format);
