#pragma once

#include <QString>

/// The operator of this run and the rights letters that decide what they may do.
struct TUserData
{
    qlonglong UserID = 0;
    QString Login;
    QString Rights;

    bool IsAdmin() const { return Rights.contains(u'A'); }
    /// An administrator counts as a user as well.
    bool IsUser() const { return Rights.contains(u'U') || IsAdmin(); }
};
