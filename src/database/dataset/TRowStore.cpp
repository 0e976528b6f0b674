/*
 * Keeps rows by position in a map from each run's first position to the consecutive rows read from
 * there. m_size counts every place, and a place in no run is unread. Lookups take upper_bound and
 * step back to the one run that could hold a place. set and insert join runs that come to touch,
 * and insert and removeAt renumber the later runs through shift.
 */
#include "database/dataset/TRowStore.h"

#include <algorithm>
#include <iterator>

const TRowStore::TRow& TRowStore::at(qsizetype i) const
{
    // One shared empty row answers every unread place, so a reference can be returned without
    // storing anything.
    static const TRow notRead;
    auto it = m_runs.upper_bound(i);
    if (it == m_runs.begin())
        return notRead;
    --it;
    // With runs 0..2 and 10..11, place 11 steps back to run 10 at offset 1 and is read. Place 5
    // steps back to run 0, where offset 5 is past its three rows, so it is unread.
    const qsizetype offset = i - it->first;
    return offset < it->second.size() ? it->second.at(offset) : notRead;
}

qsizetype TRowStore::lastReadBefore(qsizetype i) const
{
    i = std::min(i, m_size);
    auto it = m_runs.lower_bound(i);
    if (it == m_runs.begin())
        return -1;
    --it;
    // The answer is i-1 when that is inside the run, else the run's last place. With runs 0..2 and
    // 10..11, i = 7 gives 2 and i = 11 gives 10.
    return std::min(i - 1, it->first + it->second.size() - 1);
}

qsizetype TRowStore::firstReadAfter(qsizetype i) const
{
    if (i < 0)
        return m_runs.empty() ? -1 : m_runs.begin()->first;
    auto it = m_runs.upper_bound(i);
    if (it != m_runs.begin()) {
        const auto& [start, run] = *std::prev(it);
        // i lies inside a run that goes on past it, so i+1 is read; otherwise the next run's start
        // is the answer.
        if (start + run.size() - 1 > i)
            return i + 1;
    }
    return it == m_runs.end() ? -1 : it->first;
}

TRowStore::TRuns::iterator TRowStore::runOf(qsizetype i)
{
    auto it = m_runs.upper_bound(i);
    if (it == m_runs.begin())
        return m_runs.end();
    --it;
    return i - it->first < it->second.size() ? it : m_runs.end();
}

void TRowStore::joinNext(TRuns::iterator it)
{
    const auto next = std::next(it);
    if (next == m_runs.end() || it->first + it->second.size() != next->first)
        return;
    it->second.append(std::move(next->second));
    m_runs.erase(next);
}

void TRowStore::set(qsizetype i, TRow row)
{
    if (i < 0 || i >= m_size)
        return;
    if (const auto it = runOf(i); it != m_runs.end()) {
        it->second[i - it->first] = std::move(row);
        return;
    }
    // Right after a run it lengthens that run, else it starts one.
    auto it = m_runs.upper_bound(i);
    // With runs 0..2 and 4..5, set(3) lengthens the first run, and joinNext then merges it with
    // the second into 0..5.
    if (it != m_runs.begin() && std::prev(it)->first + std::prev(it)->second.size() == i) {
        --it;
        it->second.append(std::move(row));
    } else {
        it = m_runs.emplace_hint(it, i, QList<TRow> {std::move(row)});
    }
    joinNext(it);
}

void TRowStore::append(TRow row)
{
    // Grows first so that the range check in set admits the new last place.
    ++m_size;
    set(m_size - 1, std::move(row));
}

void TRowStore::shift(qsizetype from, qsizetype delta)
{
    // Keys change in order away from the direction of the move, so none collides.
    std::map<qsizetype, QList<TRow>> moved;
    // Every run from `from` on is taken out before any is put back, so a moved key never meets one
    // not yet moved.
    for (auto it = m_runs.lower_bound(from); it != m_runs.end();)
        moved.insert(m_runs.extract(it++));
    for (auto& [start, run] : moved)
        m_runs.emplace(start + delta, std::move(run));
}

void TRowStore::insert(qsizetype i, TRow row)
{
    i = std::clamp<qsizetype>(i, 0, m_size);
    if (const auto it = runOf(i); it != m_runs.end() && it->first < i) {
        // Inside a run: the run takes it and the later runs move down.
        shift(i + 1, 1);
        it->second.insert(i - it->first, std::move(row));
        ++m_size;
        joinNext(it);
        return;
    }
    // This branch covers a run's start, a gap or the end. The run at i moves to i+1 and set joins
    // the new row to it, so insert(5) on a run 5..6 gives 5..7.
    shift(i, 1);
    ++m_size;
    set(i, std::move(row));
}

void TRowStore::removeAt(qsizetype i)
{
    if (i < 0 || i >= m_size)
        return;
    auto it = runOf(i);
    if (it != m_runs.end()) {
        const qsizetype start = it->first;
        it->second.removeAt(i - start);
        if (it->second.isEmpty()) {
            m_runs.erase(it);
        } else if (start == i) {
            // The run's first row went: the run now starts one place later, which the shift below undoes.
            auto node = m_runs.extract(it);
            // A run 4..6 losing place 4 keeps two rows keyed 5, and the shift brings them back to
            // 4..5.
            node.key() = start + 1;
            m_runs.insert(std::move(node));
        }
    }
    shift(i + 1, -1);
    --m_size;
    // A run before the removed place may now touch the next one.
    auto before = m_runs.upper_bound(i);
    if (before != m_runs.begin())
        joinNext(std::prev(before));
}

void TRowStore::resize(qsizetype n)
{
    n = std::max<qsizetype>(0, n);
    if (n < m_size) {
        // Runs starting at n or later go whole, and the last remaining run is cut to end before n.
        // With runs 0..2 and 10..11, resize(11) leaves 0..2 and 10..10.
        m_runs.erase(m_runs.lower_bound(n), m_runs.end());
        if (!m_runs.empty()) {
            auto& [start, run] = *std::prev(m_runs.end());
            if (start + run.size() > n)
                run.resize(n - start);
        }
    }
    m_size = n;
}

void TRowStore::clear()
{
    m_runs.clear();
    m_size = 0;
}

void TRowStore::swap(TRowStore& other) noexcept
{
    m_runs.swap(other.m_runs);
    std::swap(m_size, other.m_size);
}
