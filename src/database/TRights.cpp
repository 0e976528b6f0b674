#include "database/TRights.h"

#include "common/Errors.h"
#include "database/dataset/TDataSet.h"

bool TRights::CanWrite(const TUserData& user)
{
    // Written out rather than left to IsUser so that an administrator without
    // the "U" letter keeps writing whatever IsUser says.
    return user.IsUser() || user.IsAdmin();
}

void TRights::RequireWrite(const TUserData& user)
{
    if (CanWrite(user))
        return;
    const QString footer = user.Login.isEmpty()
        ? QStringLiteral("Zalogowany operator ma uprawnienia tylko do odczytu.")
        : QStringLiteral("Operator „%1” ma uprawnienia tylko do odczytu.").arg(user.Login);
    throw TError(QStringLiteral("Brak uprawnień do zmiany danych."), footer);
}

bool TRights::AdministrationEnabled(const TUserData& user)
{
    return user.IsAdmin();
}

QString TRights::Apply(const TUserData& user, const QList<TDataSet*>& dataSets)
{
    if (!CanWrite(user)) {
        for (TDataSet* dataSet : dataSets) {
            if (dataSet)
                dataSet->setReadOnly(true);
        }
    }
    return user.Rights;
}
