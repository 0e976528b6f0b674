/*
 * Checks operator logins and creates the first administrator in the Operator table through the
 * borrowed TMyHelper. Queries are built by WithConditions, values go in as bound ":name"
 * parameters, and the server computes MD5 of the password, so digests never pass through the
 * program. CheckFirstAdmin tests the form data in a fixed order and reports only the first
 * problem. AddFirstAdmin reruns those checks and then inserts only into an empty table.
 * ExecuteRights sets the helper's operator before TRights switches the datasets.
 */
#include "database/TOperatorLogin.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"

namespace {

// Longest trimmed login CheckFirstAdmin accepts; the same number appears in its message.
constexpr int kLoginLength = 32;

// Conditions go in as WHERE clauses joined with AND, ahead of an ORDER BY.
QString WithConditions(const QString& base, const QStringList& conditions)
{
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The conditions go before the first " ORDER BY ", matched in any letter case: "SELECT Login
    // FROM Operator ORDER BY Login" with {"Active"} becomes "SELECT Login FROM Operator WHERE
    // Active ORDER BY Login". The base must not have a WHERE of its own, and every caller here
    // passes at least one condition.
    const qsizetype orderBy = base.indexOf(QStringLiteral(" ORDER BY "), 0, Qt::CaseInsensitive);
    if (orderBy < 0)
        return base + where;
    return base.left(orderBy) + where + base.mid(orderBy);
}

// Any field other than None makes ok() false, so this always describes a failed check.
TFirstAdminCheck Problem(TFirstAdminCheck::Field field, const QString& message, const QString& footer = {})
{
    return {field, message, footer};
}

} // namespace

TOperatorLogin::TOperatorLogin(TMyHelper& my)
    : m_my(my)
{ }

qlonglong TOperatorLogin::IsValidLogin(const QString& login, const QString& pass)
{
    // Text the database cannot hold matches no stored operator: wrong data, not a
    // failure. Nor does a login with a line break, which would go into the INI
    // file as the last login.
    if (!Cp1250::canEncode(login) || !Cp1250::canEncode(pass) || CommonUtils::HasControlCharacters(login))
        return 0;
    // The server hashes the bound password and compares it with the stored digest; "Active" leaves
    // out inactive operators, so they get 0 like a wrong password.
    const QString sql = WithConditions(QStringLiteral("SELECT ID FROM Operator"),
        {QStringLiteral("Login = :user"), QStringLiteral("Pass  = MD5(:pass)"), QStringLiteral("Active")});
    const TExecResult r = m_my.Exec(sql, {{QStringLiteral("user"), login}, {QStringLiteral("pass"), pass}});
    // No row means no match, which is not an error; otherwise the first column is the ID.
    if (!r.hasResultSet() || r.first().isEmpty())
        return 0;
    return r.first().value(0, 0).toLongLong();
}

int TOperatorLogin::EnlistUsers(QStringList& list)
{
    // Cleared before the query, so if Exec throws or returns no result set the caller is left with
    // an empty list.
    list.clear();
    const QString sql
        = WithConditions(QStringLiteral("SELECT Login FROM Operator ORDER BY Login"), {QStringLiteral("Active")});
    const TExecResult r = m_my.Exec(sql);
    if (!r.hasResultSet())
        return 0;
    // Each row's first and only column is the login, already in alphabetical order.
    for (const auto& row : r.first().rows)
        list.append(row.constFirst().toString());
    return static_cast<int>(r.first().rowCount());
}

TUserData TOperatorLogin::FillUserData(qlonglong id)
{
    // SELECT * is read by column name through TResultSet::value, which throws TError if Login or
    // Rights is missing.
    const QString sql = WithConditions(QStringLiteral("SELECT * FROM Operator"), {QStringLiteral("ID = :id")});
    const TExecResult r = m_my.Exec(sql, {{QStringLiteral("id"), id}});
    if (!r.hasResultSet() || r.first().isEmpty())
        throw TError(QStringLiteral("Nie znaleziono operatora o numerze %1.").arg(id));
    const TResultSet& set = r.first();
    TUserData user;
    // The ID is taken from the argument; the row is only needed for the login and rights.
    user.UserID = id;
    user.Login = set.value(0, QStringLiteral("Login")).toString();
    user.Rights = set.value(0, QStringLiteral("Rights")).toString();
    return user;
}

bool TOperatorLogin::NoOperators()
{
    // COUNT(*) includes inactive operators, so a table holding only inactive rows is not empty.
    return m_my.Query(QStringLiteral("SELECT COUNT(*) FROM Operator")).toLongLong() == 0;
}

TFirstAdminCheck TOperatorLogin::CheckFirstAdmin(const QString& login, const QString& pass, const QString& repeat)
{
    using Field = TFirstAdminCheck::Field;
    const QString cp1250Hint = QStringLiteral("Można używać liter polskich, cyfr i zwykłych znaków interpunkcyjnych.");
    // Login checks run on the trimmed text, except the control-character test, which uses the
    // original so that a line break trimming would remove still fails. The password is never
    // trimmed.
    const QString name = login.trimmed();
    if (name.isEmpty())
        return Problem(Field::Login, QStringLiteral("Proszę podać login administratora."));
    if (name.size() > kLoginLength)
        return Problem(Field::Login, QStringLiteral("Login może mieć najwyżej %1 znaki.").arg(kLoginLength));
    if (CommonUtils::HasControlCharacters(login))
        return Problem(Field::Login, QStringLiteral("Login zawiera niedozwolone znaki (np. koniec wiersza)."));
    if (!Cp1250::canEncode(name))
        return Problem(
            Field::Login, QStringLiteral("Login zawiera znaki, których baza danych nie zapisze."), cp1250Hint);
    // An empty password would leave every administrator function open to anyone at the desk.
    if (pass.isEmpty())
        return Problem(Field::Pass, QStringLiteral("Proszę podać hasło administratora."),
            QStringLiteral("Puste hasło nie jest dozwolone."));
    if (!Cp1250::canEncode(pass))
        return Problem(
            Field::Pass, QStringLiteral("Hasło zawiera znaki, których baza danych nie zapisze."), cp1250Hint);
    if (pass != repeat)
        return Problem(Field::Repeat, QStringLiteral("Hasła nie są jednakowe."),
            QStringLiteral("Proszę wpisać to samo hasło w obu polach."));
    // A default TFirstAdminCheck has Field::None, so ok() is true.
    return {};
}

qlonglong TOperatorLogin::AddFirstAdmin(const QString& login, const QString& pass)
{
    // The password is passed as its own repetition, so the Repeat check cannot fail here.
    const TFirstAdminCheck check = CheckFirstAdmin(login, pass, pass);
    if (!check.ok())
        throw TError(check.message, check.footer);
    // One statement that inserts only into an empty table, so a second program
    // that got here first cannot end up with two "first" administrators.
    const TExecResult r = m_my.Exec(QStringLiteral("INSERT INTO Operator (Login, Pass, Rights, Active) "
                                                   "SELECT :login, MD5(:pass), 'AU', 1 FROM DUAL "
                                                   "WHERE NOT EXISTS (SELECT 1 FROM Operator)"),
        {{QStringLiteral("login"), login.trimmed()}, {QStringLiteral("pass"), pass}});
    // Zero rows means NOT EXISTS failed: another operator was already present when the statement
    // ran.
    if (r.affectedRows == 0)
        throw TError(QStringLiteral("W bazie danych jest już operator."),
            QStringLiteral("Proszę zalogować się jako jeden z istniejących operatorów."));
    return static_cast<qlonglong>(r.insertId);
}

QString TOperatorLogin::ExecuteRights(TDM& dm)
{
    // The helper's write gate is set before the datasets are switched, so it is already in force
    // if Apply throws.
    dm.My->SetOperator(dm.LoggedUser);
    return TRights::Apply(dm.LoggedUser, dm.DataSets());
}
