/*
 * Keeps the named values in the order they were first bound, in a list searched from the start on
 * each call, with names compared without regard to case.
 */
#include "database/TSqlParams.h"

TSqlParams::TSqlParams(std::initializer_list<QPair<QString, QVariant>> values)
{
    for (const auto& [name, value] : values)
        bind(name, value);
}

TSqlParams& TSqlParams::bind(const QString& name, const QVariant& value)
{
    // Binding a name already present, in any letter case, replaces its value in place and keeps
    // its position; only a new name is appended. For example, ":ID" after "id" overwrites the
    // first entry.
    for (auto& entry : m_values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return *this;
        }
    }
    m_values.append({name, value});
    return *this;
}

bool TSqlParams::contains(const QString& name) const
{
    for (const auto& entry : m_values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QVariant TSqlParams::value(const QString& name) const
{
    for (const auto& entry : m_values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}
