#include "reports/queries/TQueryRunner.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"
#include "database/TRights.h"
#include "database/TSqlScriptRunner.h"
#include "database/TSqlText.h"
#include "database/TSqlTokens.h"
#include "database/TUserData.h"

using namespace Qt::StringLiterals;

TQueryRunner::TQueryRunner(TMyConnection& connection, const TUserData& user)
    : m_connection(connection)
    , m_user(user)
{ }

bool TQueryRunner::IsQuery(const QString& statement)
{
    return statement.trimmed().left(6).toUpper() == u"SELECT"_s;
}

bool TQueryRunner::IsReadOnly(const QString& statement)
{
    static const QStringList readers {u"SELECT"_s, u"SHOW"_s, u"DESCRIBE"_s, u"DESC"_s, u"EXPLAIN"_s, u"WITH"_s};
    for (const TSqlTokens& tokens : TSqlTokens::Readings(statement)) {
        // An executable comment may hold anything, a SET that makes the
        // session writable again included; EXPLAIN shows a plan without
        // running the statement; a SELECT may still write a file or lock rows.
        if (!tokens.Plain() || !readers.contains(tokens.FirstWord()) || tokens.WritesFile()
            || tokens.HasWords({u"FOR"_s, u"UPDATE"_s}))
            return false;
    }
    return true;
}

bool TQueryRunner::unrestricted() const
{
    return m_user.IsAdmin();
}

void TQueryRunner::Check(const QString& statement) const
{
    if (unrestricted() || IsReadOnly(statement))
        return;
    TRights::RequireWrite(m_user);
    throw TError(u"Kwerendy zmieniające dane może uruchamiać tylko administrator."_s);
}

template<typename F> auto TQueryRunner::readOnly(F&& run)
{
    if (unrestricted())
        return run();
    m_connection.execute(u"START TRANSACTION READ ONLY"_s);
    try {
        auto result = run();
        m_connection.execute(u"ROLLBACK"_s);
        return result;
    } catch (...) {
        try {
            m_connection.execute(u"ROLLBACK"_s);
        } catch (...) { }
        throw;
    }
}

TResultSet TQueryRunner::limited(const QString& query)
{
    // The server's own limit stops the query early (the embedded server would
    // build the whole result in memory first); it leaves SELECTs inside
    // routines and subqueries alone, and a LIMIT of the query itself wins.
    m_connection.execute(u"SET SESSION sql_select_limit = %1"_s.arg(kMaxRows + 1));
    TExecResult result;
    try {
        result = m_connection.execute(query);
    } catch (...) {
        try {
            m_connection.execute(u"SET SESSION sql_select_limit = DEFAULT"_s);
        } catch (...) { }
        throw;
    }
    m_connection.execute(u"SET SESSION sql_select_limit = DEFAULT"_s);
    return result.hasResultSet() ? result.first() : TResultSet();
}

TResultSet TQueryRunner::Run(const QString& statement)
{
    const QString text = statement.trimmed();
    Check(text);
    m_truncated = false;
    if (!IsQuery(text))
        return readOnly([&] {
            m_connection.execute(text);
            return TResultSet();
        });
    TResultSet rows = readOnly([&] { return limited(text); });
    if (rows.rowCount() > kMaxRows) {
        rows.rows.resize(kMaxRows);
        m_truncated = true;
    }
    return rows;
}

int TQueryRunner::RunScript(const QString& script)
{
    if (!unrestricted())
        for (const TSqlText::TScriptStatement& statement : TSqlText::splitScript(script))
            Check(statement.text);
    return readOnly([&] { return TSqlScriptRunner(m_connection).run(script); });
}
