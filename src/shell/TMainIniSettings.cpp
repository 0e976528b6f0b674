/*
 * Reads and writes the optional fields of TMainIniSettings through TIniFile, each one under its
 * section and key. A field without a value is skipped both ways, and reading uses the field's
 * current value as the default.
 */
#include "shell/TMainIniSettings.h"

#include "common/TIniFile.h"

using namespace Qt::StringLiterals;

namespace {

const QString kWork = u"Work"_s;
const QString kRaport1 = u"Raport1"_s;

void readBool(const TIniFile& ini, const QString& section, const QString& key, std::optional<bool>& value)
{
    // A field without a value stays without one, so a control that is not in this build never
    // gains a value from the file.
    if (value)
        value = ini.ReadBool(section, key, *value);
}

void writeBool(TIniFile& ini, const QString& section, const QString& key, const std::optional<bool>& value)
{
    if (value)
        ini.WriteBool(section, key, *value);
}

void writeDate(TIniFile& ini, const QString& key, const std::optional<QDate>& value)
{
    // An empty date field leaves the stored date as it was.
    if (value && value->isValid())
        ini.WriteDate(kRaport1, key, *value);
}

} // namespace

void TMainIniSettings::Load(const TIniFile& ini)
{
    readBool(ini, kWork, u"ColorizeSlow"_s, ColorizeSlow);
    readBool(ini, kWork, u"ColorIllness"_s, ColorIllness);
    readBool(ini, kWork, u"ColorHolidays"_s, ColorHolidays);
    readBool(ini, kRaport1, u"Preview"_s, Preview);
    if (ini.ReadString(kRaport1, u"Date1"_s) == QStringView(kNoDate))
        return;
    if (Date1)
        Date1 = ini.ReadDate(kRaport1, u"Date1"_s, *Date1);
    if (Date2)
        Date2 = ini.ReadDate(kRaport1, u"Date2"_s, *Date2);
}

void TMainIniSettings::Save(TIniFile& ini) const
{
    writeBool(ini, kWork, u"ColorizeSlow"_s, ColorizeSlow);
    writeBool(ini, kWork, u"ColorIllness"_s, ColorIllness);
    writeBool(ini, kWork, u"ColorHolidays"_s, ColorHolidays);
    writeBool(ini, kRaport1, u"Preview"_s, Preview);
    writeDate(ini, u"Date1"_s, Date1);
    writeDate(ini, u"Date2"_s, Date2);
}
