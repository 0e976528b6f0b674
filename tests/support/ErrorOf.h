#pragma once

#include "common/Errors.h"

#include <QString>

/// The message of the TError a call throws (empty when it throws none), so a
/// test can compare the exact Polish text.
template<typename F> QString ErrorOf(F&& call)
{
    try {
        call();
    } catch (const TError& e) {
        return e.message();
    }
    return {};
}
