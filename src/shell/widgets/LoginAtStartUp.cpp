/*
 * Runs the start-up login with one TOperatorLogin on the data module: the first-administrator
 * window when there are no operators, otherwise the login window.
 */
#include "shell/widgets/LoginAtStartUp.h"

#include "database/TDM.h"
#include "database/TOperatorLogin.h"
#include "shell/widgets/TFormFirstAdmin.h"
#include "shell/widgets/TFormLogin.h"

using namespace Qt::StringLiterals;

qlonglong LoginAtStartUp(TDM& dm, QWidget* parent)
{
    TOperatorLogin operators(dm);
    qlonglong id = 0;
    if (operators.NoOperators()) {
        TFormFirstAdmin form(parent);
        form.CreateAdminFN
            = [&operators](const QString& login, const QString& pass) { return operators.AddFirstAdmin(login, pass); };
        id = form.Run();
    } else {
        TFormLogin form(parent);
        form.SetTitle(u"Logowanie do programu Brenvik S"_s);
        form.CheckLoginFN
            = [&operators](const QString& login, const QString& pass) { return operators.IsValidLogin(login, pass); };
        form.EnlistUsersFN = [&operators](QStringList& list) { return operators.EnlistUsers(list); };
        id = form.Run(dm.LoggedUser.Login);
    }
    // UserID is set even when it is 0 on cancel, while the rest of LoggedUser, Login included, is
    // kept.
    dm.LoggedUser.UserID = id;
    if (id != 0)
        dm.LoggedUser = operators.FillUserData(id);
    return id;
}
