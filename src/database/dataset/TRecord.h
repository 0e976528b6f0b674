#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class TFieldList;

/// The values of one row, in the order of the dataset's fields. OnCalcFields
/// receives the row being calculated as a TRecord.
class TRecord
{
public:
    TRecord() = default;
    TRecord(std::shared_ptr<const TFieldList> fields, QList<QVariant> values);

    /// Throws TError when the dataset has no such field.
    QVariant value(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);
    bool isNull(const QString& field) const { return value(field).isNull(); }

    const QList<QVariant>& values() const { return m_values; }
    QList<QVariant>& values() { return m_values; }

private:
    std::shared_ptr<const TFieldList> m_fields;
    QList<QVariant> m_values;
};
