#pragma once

#include <QDateTime>

#include <functional>

/// A range of two moments: d1 the start, d2 the end. A null d1 or d2 stands
/// for "not set" where a caller allows that (a selector's allowed range).
struct TDateRange
{
    QDateTime d1;
    QDateTime d2;

    bool operator==(const TDateRange& other) const = default;
};

/// A host's callback that receives each published range.
using TDateRangeSelFeedback = std::function<void(const TDateRange& range)>;
