#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

/// The three colouring switches of the work register's "Opcje" menu.
struct TWorkColouring
{
    bool ColorizeSlow = true; ///< "Koloruj wpisy poniżej normy"
    bool ColorIllness = true; ///< "Koloruj wpisy (C)horoba"
    bool ColorHolidays = true; ///< "Koloruj wpisy (U)rlop": holiday and day wage
};

/// The four fixed row colours of the data module.
struct TWorkRowColours
{
    QColor BelowNorm;
    QColor Illness;
    QColor Holiday;
    QColor DayWage;
};

/// The background of a work row other than the focused one; invalid for none.
/// A productivity below 100 (0 included, empty excluded) is below the norm; a
/// day state's colour wins over it.
QColor WorkRowColor(
    const QVariant& productivity, const QString& state, const TWorkColouring& on, const TWorkRowColours& colours);
