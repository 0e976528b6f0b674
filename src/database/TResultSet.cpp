/*
 * Looks up result columns by name, ignoring letter case and taking the first match, and reads
 * values by that name, throwing TError when the column is absent.
 */
#include "database/TResultSet.h"

#include "common/Errors.h"

qsizetype TResultSet::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TResultSet::value(qsizetype row, const QString& column) const
{
    const qsizetype index = indexOf(column);
    if (index < 0)
        throw TError(QStringLiteral("Brak kolumny %1 w wyniku zapytania.").arg(column));
    return rows.at(row).at(index);
}
