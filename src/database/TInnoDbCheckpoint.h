#pragma once

class TMyConnection;

/// Writes every changed page of the embedded server to its data files and
/// moves the redo log's checkpoint up to date.
///
/// The embedded server library cannot recover a data folder it created when
/// the process ends before the first such flush (the system tablespace is
/// still all zeros), and its recovery of a table created since the last
/// checkpoint looks for the file under a doubled path. So the program runs
/// this after it creates a data folder, its system tables or its database,
/// and after scripts that create or drop tables (prepare, restore).
///
/// It takes a few seconds at most. On a server connection it does nothing.
class TInnoDbCheckpoint
{
public:
    /// Blocks until the flush is done (returns true) or `timeoutMs` has passed
    /// (false); the server's flushing settings are put back either way.
    /// Throws TDbError.
    static bool Run(TMyConnection& connection, int timeoutMs = 60000);
};
