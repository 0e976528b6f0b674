#pragma once

#include <QDate>
#include <QDateTime>

/// The program's idea of "now". Rules that depend on the date (today's entry,
/// the start-up filter, proposed file names) read it here so that a test can
/// fix the moment instead of depending on the day it runs.
class TClock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    /// Fixes the clock at `moment` until reset() (tests only).
    static void setFixed(const QDateTime& moment);
    static void reset();
};
