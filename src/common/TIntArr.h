#pragma once

#include <QList>
#include <QString>

#include <functional>

/// The record identifiers ticked in a multi-selection list, in the order the
/// list holds them; handed by value to the windows that act on them.
class TIntArr
{
public:
    QList<qint32> a;

    void Clear() { a.clear(); }
    /// Appends v and returns its index.
    int Add(qint32 v);
    int Count() const { return int(a.size()); }
    bool Has(qint32 v) const { return a.contains(v); }
    /// Element i; an index outside 0..Count()-1 throws TError ("Błąd zakresu.").
    qint32 px(int i) const;
    /// The elements in decimal joined by delim; an empty list gives "".
    QString Implode(const QString& delim) const;
    /// "(F=3) OR (F=7)" for field F and the elements 3 and 7; an empty list gives "".
    QString ImplodeSQL(const QString& fieldName) const;

    bool operator==(const TIntArr& other) const = default;
};

/// A host's callback that receives the ticked identifiers.
using TMultiSelFeedback = std::function<void(const TIntArr& IDArr)>;
/// A callback called once per ticked identifier.
using TIterateFeedback = std::function<void(qint32 ID)>;
