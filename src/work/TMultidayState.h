#pragma once

#include "common/TIntArr.h"

#include <QChar>
#include <QDate>
#include <QString>

class TDM;

/// Writes a day state for many workers over a range of days: one Work row per
/// day and worker carrying only the date, the worker and the state letter.
namespace TMultidayState {

/// The state letter of the dialog's item index: 0 "U", 1 "C", 2 "D".
QChar LetterFor(int itemIndex);

/// Inserts the rows day by day from first to last (the first day always, even
/// when last lies before it) and, within a day, in the order of workerIds,
/// showing each row's day and worker in the progress window. The operator must
/// have the right to write (TRights::RequireWrite). All rows are written in one
/// transaction: a failure part-way writes none of them and is thrown (TDbError).
/// Returns the number of rows written.
int Write(TDM& dm, const TIntArr& workerIds, const QDate& first, const QDate& last, QChar letter);

} // namespace TMultidayState
