#include "masterdata/TProductFunctions.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/Progress.h"
#include "database/TDM.h"
#include "database/TRights.h"
#include "database/TTransaction.h"
#include "masterdata/MasterDataEdits.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString records(int n)
{
    return u"%1 %2"_s.arg(n).arg(CommonUtils::NounForCount(n, u"rekord"_s));
}

} // namespace

TProductFunctions::TProductFunctions(TDM& dm)
    : m_dm(dm)
{ }

qlonglong TProductFunctions::focusedProduct()
{
    // Whatever the user left open in either grid is saved (or refused) first,
    // so the function sees the product and operations as shown.
    PostPendingEdit(*m_dm.mtOperation);
    PostPendingEdit(*m_dm.mtProduct);
    m_dm.AbortIfNoRecordSelected(*m_dm.mtProduct, u"Nie wybrano produktu."_s);
    return m_dm.mtProduct->Value(u"ID"_s).toLongLong();
}

QString TProductFunctions::focusedName() const
{
    return m_dm.mtProduct->Value(u"Name"_s).toString();
}

void TProductFunctions::refreshOperations()
{
    TDataSet& operation = *m_dm.mtOperation;
    if (operation.Active())
        operation.Refresh();
}

qlonglong TProductFunctions::CopyFocusedProduct()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    const qlonglong id = focusedProduct();
    // The copy's product row and its operations are made together or not at all.
    TTransaction transaction(m_dm.mc);
    const QVariant copy = m_dm.My->Call(u"CopyProduct"_s, {id});
    transaction.Commit();
    if (copy.isNull())
        throw TError(u"Nie udało się skopiować produktu."_s, focusedName());
    TDataSet& product = *m_dm.mtProduct;
    product.Refresh();
    product.Locate(u"ID"_s, copy);
    return copy.toLongLong();
}

void TProductFunctions::DeleteFocusedProduct()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    PostPendingEdit(*m_dm.mtWork); // an entry left open in the work register counts too
    const qlonglong id = focusedProduct();
    const QString name = focusedName();
    const int n = m_dm.CountWorkForProduct(id);
    if (n > 0) {
        ShowWarning(u"Zaznaczony produkt posiada %1."_s.arg(records(n)), u"Nie można usunąć tego produktu."_s);
        throw TAbort();
    }
    if (!AskOkCancel(u"Czy na pewno usunąć produkt?"_s, name))
        throw TAbort();
    {
        TProgressScope progress(u"Usuwanie produktu: %1"_s.arg(name));
        DeleteProductWithOperations(id);
    }
    m_dm.mtProduct->Refresh();
    refreshOperations();
}

void TProductFunctions::DeleteProductWithOperations(qlonglong productID)
{
    TRights::RequireWrite(m_dm.LoggedUser);
    // The database takes the operations along in the same statement, and
    // refuses a product whose operations work entries use.
    m_dm.My->Exec(u"DELETE FROM Product WHERE ID = :id"_s, {{u"id"_s, productID}});
}

void TProductFunctions::DeleteFocusedProductOperations()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    PostPendingEdit(*m_dm.mtWork); // an entry left open in the work register counts too
    const qlonglong id = focusedProduct();
    if (m_dm.CountProductOps(id) == 0) {
        ShowInfo(u"Produkt nie posiada operacji."_s);
        throw TAbort();
    }
    // Work entries would otherwise keep an operation that no longer exists.
    const int n = m_dm.CountWorkForProduct(id);
    if (n > 0) {
        ShowWarning(u"Operacje zaznaczonego produktu posiadają %1."_s.arg(records(n)),
            u"Nie można usunąć operacji tego produktu."_s);
        throw TAbort();
    }
    if (!AskOkCancel(u"Czy na pewno usunąć wszystkie operacje?"_s, focusedName()))
        throw TAbort();
    m_dm.My->Exec(u"DELETE FROM Operation WHERE Product_ID = :id"_s, {{u"id"_s, id}});
    refreshOperations();
}

void TProductFunctions::ZeroFocusedProductTimes()
{
    TRights::RequireWrite(m_dm.LoggedUser);
    const qlonglong id = focusedProduct();
    if (!AskOkCancel(u"Czy na pewno wyzerować wszystkie czasy?"_s, focusedName()))
        throw TAbort();
    m_dm.My->Exec(u"UPDATE Operation SET Time = \"00:00:00\" WHERE Product_ID = :id"_s, {{u"id"_s, id}});
    refreshOperations();
}

void TProductFunctions::SetFocusedProductRates(double rate)
{
    if (!std::isfinite(rate) || rate < 0)
        throw TError(u"Stawka musi być liczbą nie mniejszą od zera."_s);
    TRights::RequireWrite(m_dm.LoggedUser);
    const qlonglong id = focusedProduct();
    // Two decimals, as the rate is shown and typed.
    m_dm.My->Exec(u"UPDATE Operation SET Rate = :rate WHERE Product_ID = :id"_s,
        {{u"rate"_s, CommonUtils::RoundDecimals(2, rate)}, {u"id"_s, id}});
    refreshOperations();
}
