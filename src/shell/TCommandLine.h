#pragma once

#include "admin/TBackupDump.h"

#include <QString>

#include <functional>
#include <optional>

/// What every command without a window shares: its messages on standard
/// error, its progress lines and a password asked on the terminal.
namespace TCommandLine {

/// One line on standard error, in the terminal's character set.
void Err(const QString& line);
/// Progress as "what: N%" lines, every tenth percent (enough for a scheduler's log).
TBackupProgressFN Progress(const QString& what, const std::function<void(const QString&)>& out);
/// Asks for a password on the terminal without echoing it; nullopt without a
/// terminal (a scheduler's run) or at the end of input.
std::optional<QString> AskPassword(const QString& prompt);

} // namespace TCommandLine
