#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

/// One column of a result, as the server described it.
struct TDbColumn
{
    QString name;
    QString table;
    QMetaType::Type type = QMetaType::UnknownType; ///< the variant type its values arrive in
    int serverType = 0; ///< the C API's enum_field_types
    unsigned long length = 0; ///< display width in characters
    unsigned int decimals = 0;
    bool isUnsigned = false;
    bool isNotNull = false;
    bool isPrimaryKey = false;
    bool isAutoIncrement = false;
};

/// A result fetched whole. Values are null variants for SQL NULL, qlonglong for
/// integers, double for floats and decimals with a fraction, QDate, QDateTime,
/// QTime (a TIME outside 00:00:00..23:59:59 arrives as its text), bool for
/// TINYINT(1), QString for texts and QByteArray for binary data.
class TResultSet
{
public:
    QList<TDbColumn> columns;
    QList<QList<QVariant>> rows;

    qsizetype rowCount() const { return rows.size(); }
    qsizetype columnCount() const { return columns.size(); }
    bool isEmpty() const { return rows.isEmpty(); }

    /// The column's position, matched without regard to letter case; -1 when absent.
    qsizetype indexOf(const QString& name) const;
    QVariant value(qsizetype row, qsizetype column) const { return rows.at(row).at(column); }
    /// Throws TError when the result has no such column.
    QVariant value(qsizetype row, const QString& column) const;
};

/// What one statement produced: its result sets (a CALL may give several) and,
/// for statements without rows, the affected-row count and the new identifier.
struct TExecResult
{
    QList<TResultSet> results;
    quint64 affectedRows = 0;
    quint64 insertId = 0;
    int warningCount = 0;

    bool hasResultSet() const { return !results.isEmpty(); }
    const TResultSet& first() const { return results.constFirst(); }
};
