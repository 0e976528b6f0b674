#pragma once

#include <optional>

class TCommandServer;
class TDM;

/// "brenviks backup FILE", "brenviks backup --verify FILE" and "brenviks
/// restore FILE": the backup without a window, as the system's scheduler runs
/// it. Runs before any window exists and needs no display. Progress and
/// messages go to standard error; the exit code is 0 on success.
///
/// The password of a ".sqe" file comes from the environment variable
/// BRENVIK_BACKUP_PASSWORD or is asked on the terminal, never from the command
/// line. When the program runs on the same data folder, a backup is made by
/// that program (TCommandServer) and a restore is refused.
///
/// Returns std::nullopt when the command line is not one of these commands.
std::optional<int> RunBackupCommand(int argc, char* argv[]);

/// Lets the running program make the backups asked for from the command line.
void RegisterBackupCommands(TCommandServer& server, TDM& dm);
