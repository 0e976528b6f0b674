#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

/// Values for the ":name" placeholders of a statement, in order. Names are
/// matched without regard to letter case.
class TSqlParams
{
public:
    TSqlParams() = default;
    TSqlParams(std::initializer_list<QPair<QString, QVariant>> values);

    TSqlParams& bind(const QString& name, const QVariant& value);
    bool contains(const QString& name) const;
    QVariant value(const QString& name) const;
    bool isEmpty() const { return m_values.isEmpty(); }
    const QList<QPair<QString, QVariant>>& values() const { return m_values; }

private:
    QList<QPair<QString, QVariant>> m_values;
};
