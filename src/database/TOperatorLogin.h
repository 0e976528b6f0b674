#pragma once

#include "database/TDM.h"
#include "database/TRights.h"
#include "database/TUserData.h"

#include <QString>
#include <QStringList>

class TMyHelper;

/// What is wrong with the first administrator's data, and which field to fix.
struct TFirstAdminCheck
{
    enum class Field
    {
        None, ///< nothing wrong
        Login,
        Pass,
        Repeat,
    };
    Field field = Field::None;
    QString message;
    QString footer;

    bool ok() const { return field == Field::None; }
};

/// The data module's login operations on the `Operator` table. Passwords are
/// compared and hashed by the database (MD5 of the text in cp1250, the
/// connection's character set), so the program never sees a stored digest.
/// The helper is borrowed and must outlive this object. Database errors are
/// thrown as TDbError.
class TOperatorLogin
{
public:
    explicit TOperatorLogin(TMyHelper& my);
    explicit TOperatorLogin(TDM& dm)
        : TOperatorLogin(*dm.My)
    { }

    /// The ID of the active operator with this login and password; 0 when
    /// there is none (wrong login, wrong password, an inactive operator, or
    /// characters the database's code page cannot hold, alike).
    qlonglong IsValidLogin(const QString& login, const QString& pass);
    /// Replaces list by the logins of the active operators in alphabetical
    /// order; returns how many there are.
    int EnlistUsers(QStringList& list);
    /// The operator with this ID; throws TError when there is none.
    TUserData FillUserData(qlonglong id);

    /// Whether the `Operator` table has no row at all (inactive ones count as rows).
    bool NoOperators();
    /// The first problem of a new administrator's login, password and its
    /// repetition: empty login, a login over 32 characters, an empty password,
    /// different passwords, characters the database cannot store.
    static TFirstAdminCheck CheckFirstAdmin(const QString& login, const QString& pass, const QString& repeat);
    /// Stores the first operator: the trimmed login, the MD5 digest of the
    /// password, rights "AU", active. Returns its ID. Throws TError with the
    /// CheckFirstAdmin message on bad data, and when the table is no longer empty.
    qlonglong AddFirstAdmin(const QString& login, const QString& pass);

    /// Applies the logged-in operator's rights to the data module: without
    /// write rights every shared dataset becomes read-only, and the helper's
    /// write gate and the database session refuse every other write. Returns the
    /// rights text; the main window enables "Administracja" by
    /// TRights::AdministrationEnabled. Throws what the database throws.
    static QString ExecuteRights(TDM& dm);

private:
    TMyHelper& m_my;
};
