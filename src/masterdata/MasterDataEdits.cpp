/*
 * Ends a dataset's pending insert or edit before other writes: an insert nobody typed into is
 * dropped.
 */
#include "masterdata/MasterDataEdits.h"

#include "database/dataset/TDataSet.h"

void PostPendingEdit(TDataSet& dataSet)
{
    switch (dataSet.State()) {
    case TDataSetState::Insert:
        // Modified false means no field was typed into.
        if (!dataSet.Modified()) {
            dataSet.Cancel();
            return;
        }
        dataSet.Post();
        return;
    case TDataSetState::Edit:
        dataSet.Post();
        return;
    default:
        return;
    }
}
