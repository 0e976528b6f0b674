/*
 * Keeps fields in insertion order plus a hash from lower-cased name to position, so every lookup
 * ignores case; append refuses a name that differs from an existing one only in case, and
 * requireIndex turns absence into a TError.
 */
#include "database/dataset/TFieldList.h"

#include "common/Errors.h"

void TFieldList::append(const TFieldDef& field)
{
    const QString key = field.name.toLower();
    if (m_index.contains(key))
        throw TError(QStringLiteral("Pole „%1” jest już w zbiorze danych.").arg(field.name));
    m_index.insert(key, m_fields.size());
    m_fields.append(field);
}

qsizetype TFieldList::indexOf(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

qsizetype TFieldList::requireIndex(const QString& name, const QString& dataSetName) const
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        throw TError(QStringLiteral("Brak pola „%1” w zbiorze danych %2.").arg(name, dataSetName));
    return index;
}
