#include "masterdata/TWorkerFunctions.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "common/TExclusiveOperation.h"
#include "database/TDM.h"
#include "database/TFunctionLock.h"
#include "database/TRights.h"
#include "database/TTransaction.h"
#include "masterdata/MasterDataEdits.h"

using namespace Qt::StringLiterals;

TWorkerFunctions::TWorkerFunctions(TDM& dm)
    : m_dm(dm)
{ }

void TWorkerFunctions::DeleteFocusedWorker()
{
    TDataSet& worker = *m_dm.mtWorker;
    TRights::RequireWrite(m_dm.LoggedUser);
    // A worker typed a moment ago is saved first, so that it has an ID to delete by;
    // so is an entry left open in the work register, so that the count sees it.
    PostPendingEdit(*m_dm.mtWork);
    PostPendingEdit(worker);
    m_dm.AbortIfNoRecordSelected(worker, u"Nie wybrano pracownika."_s);
    const QString name = worker.Value(u"Name"_s).toString();
    const qlonglong id = worker.Value(u"ID"_s).toLongLong();

    const int n = m_dm.CountWorkForWorker(id);
    if (n > 0) {
        ShowWarning(u"Zaznaczony pracownik posiada %1 %2."_s.arg(n).arg(CommonUtils::NounForCount(n, u"rekord"_s)),
            u"Nie można usunąć tego pracownika."_s);
        throw TAbort();
    }
    if (!AskOkCancel(u"Czy na pewno usunąć pracownika?"_s, name))
        throw TAbort();
    {
        TProgressScope progress(u"Usuwanie pracownika: %1"_s.arg(name));
        m_dm.My->Exec(u"DELETE FROM Worker WHERE ID = :id"_s, {{u"id"_s, id}});
    }
    worker.Refresh();
}

int TWorkerFunctions::RenumberWorkers()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    // An entry left open in the work register would be saved later under an old number.
    PostPendingEdit(*m_dm.mtWork);
    PostPendingEdit(*m_dm.mtWorker);
    int n = 0;
    {
        const TExclusiveOperation operation(u"przenumerowywanie pracowników"_s);
        // Every work entry moves with its worker: at a million entries this takes a while.
        TProgressScope progress(u"Przenumerowywanie pracowników"_s);
        n = RenumberInTransaction();
    }
    ShowInfo(u"Zmieniono : %1 %2."_s.arg(n).arg(CommonUtils::NounForCount(n, u"rekord"_s)));
    if (n > 0) {
        m_dm.mtWorker->Refresh();
        // Rows the work register has read carry the old worker IDs, which may now
        // name other workers: read them again unless one is being edited.
        TDataSet& work = *m_dm.mtWork;
        if (work.Active() && work.State() == TDataSetState::Browse)
            work.Refresh();
    }
    return n;
}

int TWorkerFunctions::RenumberInTransaction()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    const TFunctionLock lock(m_dm.mc, u"przenumerowanie pracowników"_s);
    TTransaction transaction(m_dm.mc);
    const int n = m_dm.RenumWorkers();
    transaction.Commit();
    return n;
}
