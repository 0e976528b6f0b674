#pragma once

#include <QList>

#include <functional>

class TMyConnection;

/// What entries written straight into Work refer to. The database refuses an
/// entry whose worker or operation does not exist, so a test gives them first.
namespace WorkOwners {

/// Workers with these numbers (named "Imię N" "Nazwisko N", active) and
/// operations with these numbers on product 1 ("Wyrób", made when missing).
/// Rows already under these numbers stay as they are.
void Add(TMyConnection& c, const QList<int>& workers, const QList<int>& operations = {});
/// Workers 1..`workers` and operations 1..`operations`, as above.
void AddRange(TMyConnection& c, int workers, int operations = 0);

/// Runs `write` without the check of an entry's worker and operation, as a
/// database from before that check got such entries; the set-up script puts
/// the check back afterwards, whatever `write` does.
void WithoutCheck(TMyConnection& c, const std::function<void()>& write);

} // namespace WorkOwners
