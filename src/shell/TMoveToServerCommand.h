#pragma once

#include <optional>

/// "brenviks move-to-server --host HOST [--port PORT] [--base NAME] --user
/// USER [--data FOLDER]": moves the embedded database's data to a MariaDB
/// server (TServerMove), then points the settings file at the server and
/// keeps the local data folder aside under a new name, untouched. The
/// server account's password comes from BRENVIK_SERVER_PASSWORD or is asked
/// on the terminal, never from the command line.
///
/// Returns std::nullopt when the command line is not this command.
std::optional<int> RunMoveToServerCommand(int argc, char* argv[]);
