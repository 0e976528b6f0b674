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

/// Workers 1..`workers` and, on product 1, operations 1..`operations`, for
/// entries to refer to: the database refuses an entry whose worker or
/// operation does not exist. Rows already under these numbers stay.
void AddOwners(TMyConnection& c, int workers, int operations);

/// Replaces the work register's entries with `entries` generated ones: two
/// years of dates before 2026-03-01, spread over workers 1..`workers` and
/// operations 1..30 (made by AddOwners where missing), every one of them
/// piece-work.
void FillWork(TMyConnection& c, int entries, int workers);

/// Starts the embedded server with its data in `folder`, makes its system
/// tables and the program's database, and returns the settings that open it.
TConnectionSettings StartEmbeddedDatabase(const QString& folder);

} // namespace BenchSupport
