#include "database/rules/TMasterDataRules.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "database/TDM.h"
#include "database/dataset/TDataSet.h"
#include "database/dataset/TRecord.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

bool isEmptyText(const QVariant& value)
{
    return value.isNull() || value.toString().isEmpty();
}

constexpr qsizetype kHashLength = 32;

} // namespace

TMasterDataRules::TMasterDataRules(TDM& dm)
    : m_dm(dm)
{ }

void TMasterDataRules::WorkerNewRecord(TDataSet& worker)
{
    worker.SetValue(u"Active"_s, true);
}

void TMasterDataRules::WorkerCalcFields(TDataSet&, TRecord& record)
{
    record.setValue(u"Name"_s, record.value(u"LastName"_s).toString() + u' ' + record.value(u"FirstName"_s).toString());
}

void TMasterDataRules::WorkerBeforePost(TDataSet& worker)
{
    if (isEmptyText(worker.Value(u"FirstName"_s))) {
        ShowWarning(u"Proszę podać imię pracownika."_s);
        throw TAbort();
    }
    if (isEmptyText(worker.Value(u"LastName"_s))) {
        ShowWarning(u"Proszę podać nazwisko pracownika."_s);
        throw TAbort();
    }
}

void TMasterDataRules::ProductNewRecord(TDataSet& product)
{
    product.SetValue(u"Active"_s, true);
    // The server's date, not this desktop's: everyone sharing the database agrees on it.
    product.SetValue(u"Date"_s, m_dm.My->GetServerDateTime().date());
}

void TMasterDataRules::ProductBeforePost(TDataSet& product)
{
    if (isEmptyText(product.Value(u"Name"_s))) {
        ShowWarning(u"Proszę nazwę produktu."_s);
        throw TAbort();
    }
    if (isEmptyText(product.Value(u"Symbol"_s)))
        ShowWarning(u"Brka symbolu może utrudnić wprowadzanie danych akordowych."_s);
}

void TMasterDataRules::OperationNewRecord(TDataSet&)
{
    TDataSet& product = *m_dm.mtProduct;
    // A product typed a moment ago must exist before its first operation; under
    // the products window's link the new row then takes the product's new key.
    if (product.State() == TDataSetState::Edit || product.State() == TDataSetState::Insert)
        product.Post();
    if (product.IsEmpty()) {
        ShowInfo(u"Najpierw wprowadź produkt."_s);
        throw TAbort();
    }
}

void TMasterDataRules::OperationCalcFields(TDataSet&, TRecord& record)
{
    const int seconds = CommonUtils::TimeToSeconds(record.value(u"Time"_s).toTime());
    const double rate = record.value(u"Rate"_s).toDouble();
    record.setValue(u"TxR"_s, CommonUtils::RoundDecimals(2, seconds * rate / 60));
}

void TMasterDataRules::OperatorBeforePost(TDataSet& op)
{
    // 32 characters are taken as a stored digest, so saving again never hashes twice.
    const QString pass = op.Value(u"Pass"_s).toString();
    // Letters the code page lacks would be hashed as "?", so that other passwords opened the account.
    if (!Cp1250::canEncode(pass)) {
        ShowWarning(u"Hasło zawiera znaki, których baza danych nie zapisze."_s,
            u"Można używać liter polskich, cyfr i zwykłych znaków interpunkcyjnych."_s);
        throw TAbort();
    }
    if (pass.size() < kHashLength)
        op.SetValue(u"Pass"_s, TDM::MD5Hex(pass));
}

void TMasterDataRules::OperatorBeforeDelete(TDataSet& op)
{
    if (op.Value(u"Rights"_s).toString() != u"A"_s || m_dm.CountOperatorsWithRight(u"A"_s) != 1)
        return;
    if (!AskOkCancel(u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_s,
            u"Czy jesteś pewien, że chcesz to zrobić?"_s))
        throw TAbort();
}
