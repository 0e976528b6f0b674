#pragma once

#include "database/TResultSet.h"
#include "reports/browser/TReportParams.h"

#include <QList>
#include <QString>
#include <QVariant>

class TMyConnection;
struct TUserData;

/// One row of `ReportsList`.
struct TReportEntry
{
    QString name;
    QString comment;
    QString params;
    QString body;
    /// "name: comment", the report's title.
    QString title() const;
};

/// The report browser's access to the report tables and procedures, on the
/// connection it is given (borrowed; it must outlive the catalogue). Database
/// errors pass through as TDbError with the server's message.
class TReportCatalog
{
public:
    explicit TReportCatalog(TMyConnection& connection);

    /// Every row of `ReportsList` by name.
    QList<TReportEntry> Reports() const;

    /// The hint of a parameter name (exact match on `Symbol`); a name without
    /// a row describes itself.
    TParamDesc Describe(const QString& symbol) const;
    bool HasHelperRow(const QString& symbol) const;

    /// The choices of a `Lookup` statement: value and shown text per row.
    QList<QPair<QVariant, QString>> LookupRows(const QString& lookup) const;

    /// Runs the report statement ("CALL name(:a,…)") with the values bound by
    /// name and returns its first result with columns (an empty one when the
    /// procedure returns none).
    TResultSet Run(const QString& statement, const QList<QPair<QString, QVariant>>& values) const;

    /// Stores the texts in the parameters' `ReportsHelper` rows (a name
    /// without a row stores nothing). Needs the write right: an operator
    /// without it runs reports but keeps no last values.
    void StoreLastValues(const TUserData& user, const QList<QPair<QString, QString>>& lastValues) const;

private:
    TMyConnection& m_connection;
};
