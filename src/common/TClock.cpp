/*
 * now returns the current local time unless setFixed stored a valid moment; reset, or an invalid
 * moment, returns to the real clock.
 */
#include "common/TClock.h"

namespace {
QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime TClock::now()
{
    const QDateTime& fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void TClock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void TClock::reset()
{
    fixedMoment() = QDateTime();
}
