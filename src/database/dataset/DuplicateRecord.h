#pragma once

#include <QStringList>

class TDataSet;

namespace CommonUtils {

/// Appends a copy of the current row: reads every field's text, appends (the
/// dataset's new-record defaults apply), then sets each field whose name is not
/// in `skip` (exact, case-sensitive) from its text. Calculated and lookup
/// fields are left to the dataset, which derives them from the copied data.
/// The new row stays in Insert for the caller or the user to post. Errors of
/// Append (a refused new record) reach the caller.
void DuplicateRecordExcept(TDataSet& dataSet, const QStringList& skip);

} // namespace CommonUtils
