#pragma once

#include <QDate>

#include <optional>

class TIniFile;

/// The settings of other windows that the main window keeps in the INI file:
/// the work window's three colour toggles ("Work") and the fixed-reports
/// window's preview box and date range ("Raport1"). A field without a value
/// stands for a control that does not exist in this build: it is neither read
/// nor written.
struct TMainIniSettings
{
    std::optional<bool> ColorizeSlow;
    std::optional<bool> ColorIllness;
    std::optional<bool> ColorHolidays;
    std::optional<bool> Preview;
    std::optional<QDate> Date1;
    std::optional<QDate> Date2;

    /// The marker a cleared report range leaves under "Raport1"/"Date1".
    static constexpr const char16_t* kNoDate = u"0000-00-00";

    /// Replaces every present field by the stored value, the field's current
    /// value being the default. The two dates are read only when the text under
    /// "Raport1"/"Date1" is not "0000-00-00" (a missing key reads them with their
    /// defaults); a date that does not parse keeps the current one.
    void Load(const TIniFile& ini);
    /// Writes every present boolean, and each date only when it holds a date.
    /// Throws TError when the file cannot be written.
    void Save(TIniFile& ini) const;
};
