/*
 * Reads and writes a row's values by field name through the positions of the shared field list. A
 * record built without that list throws TError for every name.
 */
#include "database/dataset/TRecord.h"

#include "common/Errors.h"
#include "database/dataset/TFieldList.h"

TRecord::TRecord(std::shared_ptr<const TFieldList> fields, QList<QVariant> values)
    : m_fields(std::move(fields))
    , m_values(std::move(values))
{
    // Pads or cuts the values to one per field, so that the positions the list gives fit.
    if (m_fields)
        m_values.resize(m_fields->size());
}

QVariant TRecord::value(const QString& field) const
{
    if (!m_fields)
        throw TError(QStringLiteral("Brak pola „%1” w zbiorze danych .").arg(field));
    return m_values.at(m_fields->requireIndex(field));
}

void TRecord::setValue(const QString& field, const QVariant& value)
{
    if (!m_fields)
        throw TError(QStringLiteral("Brak pola „%1” w zbiorze danych .").arg(field));
    m_values[m_fields->requireIndex(field)] = value;
}
