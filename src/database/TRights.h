#pragma once

#include "database/TUserData.h"

#include <QList>
#include <QString>

class TDataSet;

/// What the rights letters of the logged-in operator allow. "A" (administrator)
/// counts as "U" (user) as well; letters are tested by containment, other
/// letters mean nothing.
///
/// The datasets of the data module are switched to read-only for an operator
/// without write rights; windows that change data with their own statements do
/// not go through a dataset, so they ask RequireWrite before they write.
class TRights
{
public:
    /// The operator may change data: "U" or "A" among the rights letters.
    static bool CanWrite(const TUserData& user);
    /// Throws TError "Brak uprawnień do zmiany danych." when CanWrite is false.
    static void RequireWrite(const TUserData& user);
    /// The main window's "Administracja" menu is for administrators only.
    static bool AdministrationEnabled(const TUserData& user);

    /// Switches every dataset to read-only when the operator may not write;
    /// leaves them as they are otherwise. Returns the rights text. Throws what
    /// the datasets throw.
    static QString Apply(const TUserData& user, const QList<TDataSet*>& dataSets);
};
