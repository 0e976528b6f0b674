#pragma once

#include <QString>

#include <functional>

/// A log callback taking one line (the splash window, log panels).
using TLogFN = std::function<void(const QString&)>;
