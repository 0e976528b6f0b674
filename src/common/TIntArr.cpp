/*
 * Implements the identifier list over a QList: Add returns the new element's index, px checks its
 * index and throws TError outside the range, and the joiners write the numbers as decimal text or
 * as an OR-chain of equality tests.
 */
#include "common/TIntArr.h"

#include "common/Errors.h"

#include <QStringList>

using namespace Qt::StringLiterals;

int TIntArr::Add(qint32 v)
{
    a.append(v);
    // The index of the element just appended: 0 for the first.
    return int(a.size()) - 1;
}

qint32 TIntArr::px(int i) const
{
    if (i < 0 || i >= a.size())
        throw TError(u"Błąd zakresu."_s);
    return a.at(i);
}

QString TIntArr::Implode(const QString& delim) const
{
    QStringList parts;
    parts.reserve(a.size());
    for (qint32 v : a)
        parts.append(QString::number(v));
    return parts.join(delim);
}

QString TIntArr::ImplodeSQL(const QString& fieldName) const
{
    QStringList parts;
    parts.reserve(a.size());
    for (qint32 v : a)
        parts.append(u"(%1=%2)"_s.arg(fieldName).arg(v));
    return parts.join(u" OR "_s);
}
