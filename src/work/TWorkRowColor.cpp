/*
 * Picks a work row's background: below-norm colour first, then a switched-on state colour
 * overrides it, for example productivity 80 with state "C" gives Illness; "D" follows the holidays
 * switch.
 */
#include "work/TWorkRowColor.h"

using namespace Qt::StringLiterals;

QColor WorkRowColor(
    const QVariant& productivity, const QString& state, const TWorkColouring& on, const TWorkRowColours& colours)
{
    QColor colour;
    if (on.ColorizeSlow && !productivity.isNull() && productivity.toInt() < 100)
        colour = colours.BelowNorm;
    if (state == u"C"_s && on.ColorIllness)
        colour = colours.Illness;
    else if (state == u"U"_s && on.ColorHolidays)
        colour = colours.Holiday;
    else if (state == u"D"_s && on.ColorHolidays)
        colour = colours.DayWage;
    return colour;
}
