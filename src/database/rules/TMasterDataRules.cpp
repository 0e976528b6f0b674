#include "database/rules/TMasterDataRules.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/TMoney.h"
#include "database/TDM.h"
#include "database/TMyHelper.h"
#include "database/dataset/TDataSet.h"
#include "database/dataset/TRecord.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

/// Blanks alone name nobody.
bool isEmptyText(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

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
    // Rounded as the footer's SQL rounds it, so that the column adds up to its sum.
    record.setValue(u"TxR"_s, TMoney::Amount(TMoney::Grosze(seconds * rate / 60)));
}

void TMasterDataRules::OperatorBeforePost(TDataSet& op)
{
    // The login ends up in the INI file as the last login: one line only.
    const QString login = op.Value(u"Login"_s).toString();
    if (isEmptyText(login)) {
        ShowWarning(u"Proszę podać login operatora."_s);
        throw TAbort();
    }
    if (CommonUtils::HasControlCharacters(login)) {
        ShowError(u"Login zawiera niedozwolone znaki (np. koniec wiersza)."_s);
        throw TAbort();
    }
    // The password stays as stored only when it is the stored text itself;
    // anything typed is hashed, whatever its length. MD5 it is: the stored
    // digests and the login check, which the database computes, use it.
    const QString pass = op.Value(u"Pass"_s).toString();
    // Letters the code page lacks would be hashed as "?", so that other passwords opened the account.
    if (!Cp1250::canEncode(pass)) {
        ShowWarning(u"Hasło zawiera znaki, których baza danych nie zapisze."_s,
            u"Można używać liter polskich, cyfr i zwykłych znaków interpunkcyjnych."_s);
        throw TAbort();
    }
    if (op.State() == TDataSetState::Edit && pass == storedPassword(op.Value(u"ID"_s)))
        return;
    op.SetValue(u"Pass"_s, TDM::MD5Hex(pass));
}

QString TMasterDataRules::storedPassword(const QVariant& id)
{
    if (id.isNull())
        return {};
    const TExecResult r = m_dm.My->Exec(u"SELECT Pass FROM Operator WHERE ID = :id"_s, {{u"id"_s, id}});
    if (!r.hasResultSet() || r.first().isEmpty())
        return {};
    return r.first().value(0, 0).toString();
}

void TMasterDataRules::OperatorBeforeDelete(TDataSet& op)
{
    if (op.Value(u"Rights"_s).toString() != u"A"_s || m_dm.CountOperatorsWithRight(u"A"_s) != 1)
        return;
    if (!AskOkCancel(u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_s,
            u"Czy jesteś pewien, że chcesz to zrobić?"_s))
        throw TAbort();
}
