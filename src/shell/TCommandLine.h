#pragma once

#include "admin/TBackupDump.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// What every command without a window shares: its messages on standard
/// error, its progress lines and a password asked on the terminal.
namespace TCommandLine {

/// Runs a command without a window: the application object, the Polish
/// texts, `run` with the arguments after the program's name, an error (TError
/// or another exception) printed on standard error as the exit code 1, and
/// the embedded server shut down at the end. Returns the exit code.
int RunCommand(int argc, char* argv[], const std::function<int(const QStringList& args)>& run);

/// One line on standard error, in the terminal's character set.
void Err(const QString& line);
/// Progress as "what: N%" lines, every tenth percent (enough for a scheduler's log).
TBackupProgressFN Progress(const QString& what, const std::function<void(const QString&)>& out);
/// Asks for a password on the terminal without echoing it; nullopt without a
/// terminal (a scheduler's run) or at the end of input.
std::optional<QString> AskPassword(const QString& prompt);

} // namespace TCommandLine
