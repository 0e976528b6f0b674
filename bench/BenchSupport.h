#pragma once

#include "database/TMyConnection.h"

#include <QString>

#include <functional>

class QElapsedTimer;

/// What the benchmark programs share: timing, the process's peak memory and a
/// fresh embedded database to measure on.
namespace BenchSupport {

/// Seconds since the timer was started.
double Seconds(const QElapsedTimer& timer);
/// Seconds `step` takes.
double TimeOf(const std::function<void()>& step);

/// Peak resident memory of this process (embedded server included) since the
/// start or the last ResetPeak, in MB; −1 where the system does not say.
double PeakMegabytes();
void ResetPeak();

/// Starts the embedded server with its data in `folder`, makes its system
/// tables and the program's database, and returns the settings that open it.
TConnectionSettings StartEmbeddedDatabase(const QString& folder);

} // namespace BenchSupport
