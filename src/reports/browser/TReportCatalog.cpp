/*
 * Reads and writes the report browser's tables through the borrowed connection. ReportsList lists
 * the reports. ReportsHelper holds each parameter's caption, lookup statement and last value. The
 * report statement itself runs through Run. Values are bound by name. A statement that yields no
 * result set gives an empty list, a self-describing parameter, or false, rather than an error.
 */
#include "reports/browser/TReportCatalog.h"

#include "database/TMyConnection.h"
#include "database/TRights.h"
#include "database/TSqlParams.h"
#include "database/TUserData.h"

using namespace Qt::StringLiterals;

QString TReportEntry::title() const
{
    return u"%1: %2"_s.arg(name, comment);
}

TReportCatalog::TReportCatalog(TMyConnection& connection)
    : m_connection(connection)
{ }

QList<TReportEntry> TReportCatalog::Reports() const
{
    const TExecResult result
        = m_connection.execute(u"SELECT name, comment, params, body FROM ReportsList ORDER BY name"_s);
    QList<TReportEntry> reports;
    if (!result.hasResultSet())
        return reports;
    // Name and comment are trimmed for display. params and body are kept exactly as stored.
    for (const QList<QVariant>& row : result.first().rows)
        reports.append({row.value(0).toString().trimmed(), row.value(1).toString().trimmed(), row.value(2).toString(),
            row.value(3).toString()});
    return reports;
}

TParamDesc TReportCatalog::Describe(const QString& symbol) const
{
    // BINARY compares bytes, so symbols that differ only in letter case do not match each other.
    const TExecResult result = m_connection.execute(
        u"SELECT Symbol, Name, Lookup, LastVal FROM ReportsHelper WHERE Symbol = BINARY :s"_s, {{u"s"_s, symbol}});
    if (!result.hasResultSet() || result.first().isEmpty())
        return {symbol, symbol, {}, {}};
    const QList<QVariant>& row = result.first().rows.first();
    TParamDesc desc {
        row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toString()};
    // A row with a blank Name still uses the symbol itself as its caption.
    if (desc.Name.trimmed().isEmpty())
        desc.Name = symbol;
    return desc;
}

bool TReportCatalog::HasHelperRow(const QString& symbol) const
{
    const TExecResult result
        = m_connection.execute(u"SELECT COUNT(*) FROM ReportsHelper WHERE Symbol = BINARY :s"_s, {{u"s"_s, symbol}});
    return result.hasResultSet() && result.first().value(0, 0).toLongLong() > 0;
}

QList<QPair<QVariant, QString>> TReportCatalog::LookupRows(const QString& lookup) const
{
    QList<QPair<QVariant, QString>> rows;
    const TExecResult result = m_connection.execute(lookup);
    if (!result.hasResultSet())
        return rows;
    for (const QList<QVariant>& row : result.first().rows)
        rows.append({row.value(0), row.size() > 1 ? row.value(1).toString() : row.value(0).toString()});
    return rows;
}

TResultSet TReportCatalog::Run(const QString& statement, const QList<QPair<QString, QVariant>>& values) const
{
    TSqlParams params;
    for (const auto& [name, value] : values)
        params.bind(name, value);
    const TExecResult result = m_connection.execute(statement, params);
    // Result sets without columns are skipped. The first set that has columns is returned.
    for (const TResultSet& set : result.results)
        if (!set.columns.isEmpty())
            return set;
    return {};
}

void TReportCatalog::StoreLastValues(const TUserData& user, const QList<QPair<QString, QString>>& lastValues) const
{
    if (!TRights::CanWrite(user))
        return;
    for (const auto& [symbol, text] : lastValues)
        m_connection.execute(u"UPDATE ReportsHelper SET LastVal = :v WHERE Symbol = BINARY :s"_s,
            {{u"v"_s, text.left(128)}, {u"s"_s, symbol}});
}
