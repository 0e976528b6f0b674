#pragma once

#include "database/dataset/TFieldDef.h"

#include <QHash>
#include <QList>
#include <QString>

/// The ordered fields of a dataset with a case-insensitive index by name.
class TFieldList
{
public:
    void append(const TFieldDef& field);
    qsizetype size() const { return m_fields.size(); }
    const TFieldDef& at(qsizetype index) const { return m_fields.at(index); }
    TFieldDef& operator[](qsizetype index) { return m_fields[index]; }
    /// -1 when absent.
    qsizetype indexOf(const QString& name) const;
    /// Throws TError ("Brak pola „%1” w zbiorze danych %2.") when absent.
    qsizetype requireIndex(const QString& name, const QString& dataSetName = {}) const;
    const QList<TFieldDef>& all() const { return m_fields; }

private:
    QList<TFieldDef> m_fields;
    QHash<QString, qsizetype> m_index; // lower-case name -> position
};
