#pragma once

#include <QList>
#include <QVariant>

#include <map>

/// The rows of a dataset by position, where only some places need be read:
/// runs of read rows keyed by their first position, the places between them
/// not read. A set read from its start is one run; after a jump to the end of
/// a million rows it is two, and places between cost nothing.
class TRowStore
{
public:
    using TRow = QList<QVariant>;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    /// The row at `i`; an empty row for a place not read.
    const TRow& at(qsizetype i) const;
    bool isRead(qsizetype i) const { return !at(i).isEmpty(); }
    /// The nearest read place before `i`, or -1.
    qsizetype lastReadBefore(qsizetype i) const;
    /// The nearest read place after `i`, or -1.
    qsizetype firstReadAfter(qsizetype i) const;
    /// Puts a row at a place that exists (read or not).
    void set(qsizetype i, TRow row);
    void append(TRow row);
    /// Puts a row in front of place `i` (or at the end): the places from `i` move down.
    void insert(qsizetype i, TRow row);
    /// Takes place `i` out: the places after it move up.
    void removeAt(qsizetype i);
    /// Grows by places not read, or drops the places from `n` on.
    void resize(qsizetype n);
    void clear();
    void swap(TRowStore& other) noexcept;

private:
    using TRuns = std::map<qsizetype, QList<TRow>>;
    /// The run holding place `i`, or end().
    TRuns::iterator runOf(qsizetype i);
    /// Moves the runs from position `from` on by `delta` places.
    void shift(qsizetype from, qsizetype delta);
    /// Joins the run at `it` with the next one when they touch.
    void joinNext(TRuns::iterator it);

    TRuns m_runs;
    qsizetype m_size = 0;
};
