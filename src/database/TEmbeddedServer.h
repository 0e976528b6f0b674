#pragma once

#include <QString>
#include <QStringList>

class TDataFolder;

/// The MariaDB server library of this process. It can be started once per
/// process: either on a data folder (the embedded server the program runs on)
/// or as a plain client library for a remote server.
class TEmbeddedServer
{
public:
    /// Starts the embedded server on the folder "data" below workDir. The folder
    /// is created when missing and locked for this process, so a second copy of
    /// the program on the same folder is refused at once. Throws TError with a
    /// Polish message (folder not writable, in use, disk full, damaged) and
    /// leaves the folder's files as they were. A folder whose creation was cut
    /// short (see TDataFolder::isHalfMade) is first moved aside and made anew.
    static void start(const QString& workDir, const QStringList& extraArguments = {});
    /// Starts the library without a local server, for remote connections only.
    static void startClientOnly();
    static bool isStarted();
    static bool hasLocalServer();
    /// The data folder of the running embedded server; empty without one.
    static QString dataDir();
    /// The data folder of the running embedded server; nullptr without one.
    static TDataFolder* dataFolder();
    /// Where a half-made folder's files went at this start; empty when none.
    static QString setAsidePath();
    /// Shuts the library down; only at process end.
    static void stop();

    /// Names of the server arguments the program starts with (for diagnostics and tests).
    static QStringList serverArguments(const QString& workDir, const QStringList& extraArguments);
};
