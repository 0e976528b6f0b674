#pragma once

#include <QString>
#include <QStringList>

/// The folder that holds the database folder "data", found the same way by the
/// windowed program and by its commands, so that a command run from another
/// folder works on the same database.
namespace TWorkFolder {

/// The current folder when the program's own folder is writable (an unpacked
/// copy, started from its folder); else, for an installed program, the user's
/// own data folder ("~/.local/share/Brenvik S"), made when missing.
QString Default();

/// Takes "--data FOLDER" (or "--data=FOLDER") out of arguments and returns the
/// folder holding "data" that it names: FOLDER's parent when FOLDER is itself
/// named "data", FOLDER otherwise. Without the option, Default(). Throws TError
/// when the option has no folder.
QString Take(QStringList& arguments);

} // namespace TWorkFolder
