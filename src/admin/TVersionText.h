#pragma once

#include <QString>

/// The program's own version, as the about window shows it and the update
/// folder's "current.txt" names the newest one. The build sets it from the one
/// version of the project (its CMake project), which the package carries too.
inline constexpr char16_t kProgramVersion[] = u"" BRENVIK_VERSION;

/// Versions are compared as texts, code unit by code unit from the left; a text
/// that begins another is the smaller. White space around either text (the line
/// break an editor leaves at the end of "current.txt") does not count. So "0.82",
/// "0.9" and "1.0" are newer than "0.81", while "0.100" is not.
bool IsNewerVersion(const QString& local, const QString& remote);
