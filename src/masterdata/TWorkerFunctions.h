#pragma once

#include <QtGlobal>

class TDM;

/// The functions of the workers window that write with their own statements:
/// deleting the focused worker and renumbering all workers. They work on the
/// data module's shared mtWorker, ask and warn through the dialog family, and
/// throw TAbort when the user has been told why nothing happened, TError when
/// the operator may not write, TDbError when the database fails (the data is
/// then as it was).
class TWorkerFunctions
{
public:
    /// The data module is borrowed.
    explicit TWorkerFunctions(TDM& dm);

    /// "Usuń pracownika": refuses a worker with work entries, asks, deletes and
    /// refreshes mtWorker.
    void DeleteFocusedWorker();
    /// "Przenumeruj pracowników": renumbers, tells how many workers changed and
    /// refreshes mtWorker (and the work register's rows, whose worker IDs moved).
    /// Returns that number.
    int RenumberWorkers();

    /// Gives the workers the IDs 1, 2, … in the order of their IDs, in one
    /// transaction (the work entries follow through the schema's trigger): a
    /// failure leaves every old number. Returns how many workers changed.
    int RenumberInTransaction();

private:
    TDM& m_dm;
};
