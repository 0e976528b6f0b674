#pragma once

#include <QString>
#include <QVariant>

class TDM;
class TDataSet;
class TRecord;

/// The rules of the master-data datasets: workers, products, operations and
/// operators. A refusal shows its dialog and throws TAbort, leaving the row in
/// Edit or Insert (or, for a new operation, not appending one at all).
class TMasterDataRules
{
public:
    /// The data module is borrowed (its Param store, mtProduct and counts).
    explicit TMasterDataRules(TDM& dm);

    void WorkerNewRecord(TDataSet& worker);
    void WorkerCalcFields(TDataSet& worker, TRecord& record);
    void WorkerBeforePost(TDataSet& worker);

    void ProductNewRecord(TDataSet& product);
    void ProductBeforePost(TDataSet& product);

    void OperationNewRecord(TDataSet& operation);
    void OperationCalcFields(TDataSet& operation, TRecord& record);

    void OperatorBeforePost(TDataSet& op);
    void OperatorBeforeDelete(TDataSet& op);

private:
    /// The Pass column as stored for the operator with this ID; empty for none.
    QString storedPassword(const QVariant& id);

    TDM& m_dm;
};
