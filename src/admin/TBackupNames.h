#pragma once

#include <QByteArray>
#include <QSet>

/// The names a restore may give its tables. A copy of this database consists
/// of the program's own tables (those its set-up script makes) and whatever
/// else the database holds; the restore keeps its own bookkeeping under names
/// no copy may use, and a copy that named them could undo the restore's
/// safety net.
namespace TBackupNames {

/// The program's tables, lower case, as the set-up script creates them.
const QSet<QByteArray>& ProgramTables();
bool IsProgramTable(const QByteArray& name);

/// The restore's own bookkeeping: "__bak_…" (the tables kept aside) and
/// "__restore_…" (its marks).
bool IsReserved(const QByteArray& name);

/// The triggers the set-up script makes, lower case: a finished restore gets
/// them back from the script, never from what the database or a copy holds.
const QSet<QByteArray>& ProgramTriggers();

} // namespace TBackupNames
