/*
 * Wraps the INI file so one sequence of Process calls either loads variables or stores them. Mode
 * is checked on every call, so changing it between calls flips the direction. ProcessF runs the
 * same path on a copy and returns it. ProcessItems stores a list as numbered keys inside one
 * BeginUpdate/EndUpdate bracket.
 */
#include "common/TTwoWayIniFile.h"

TTwoWayIniFile::TTwoWayIniFile(const QString& fileName, TIniFileMode mode)
    : TIniFile(fileName)
    , Mode(mode)
{ }

void TTwoWayIniFile::Process(const QString& section, const QString& ident, QString& value)
{
    if (Mode == ifmRead)
        value = ReadString(section, ident, value);
    else
        WriteString(section, ident, value);
}

void TTwoWayIniFile::Process(const QString& section, const QString& ident, int& value)
{
    // Unlike the text and date overloads, the variable's old value is not the default here, so a
    // missing key sets it to 0.
    if (Mode == ifmRead)
        value = ReadInteger(section, ident, 0);
    else
        WriteInteger(section, ident, value);
}

void TTwoWayIniFile::Process(const QString& section, const QString& ident, bool& value)
{
    if (Mode == ifmRead)
        value = ReadBool(section, ident, false);
    else
        WriteBool(section, ident, value);
}

void TTwoWayIniFile::Process(const QString& section, const QString& ident, QDate& value)
{
    if (Mode == ifmRead)
        value = ReadDate(section, ident, value);
    else
        WriteDate(section, ident, value);
}

QString TTwoWayIniFile::ProcessF(const QString& section, const QString& ident, const QString& value)
{
    QString copy = value;
    Process(section, ident, copy);
    return copy;
}

int TTwoWayIniFile::ProcessF(const QString& section, const QString& ident, int value)
{
    // value is a by-value parameter, so Process updates only this copy, which is then returned.
    Process(section, ident, value);
    return value;
}

bool TTwoWayIniFile::ProcessF(const QString& section, const QString& ident, bool value)
{
    Process(section, ident, value);
    return value;
}

QDate TTwoWayIniFile::ProcessF(const QString& section, const QString& ident, const QDate& value)
{
    QDate copy = value;
    Process(section, ident, copy);
    return copy;
}

QString TTwoWayIniFile::ItemKey(const QString& ident, int i)
{
    // The number is padded to at least two digits: item 7 of "col" is col_07, and item 100 is
    // col_100.
    return ident + u'_' + QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'));
}

void TTwoWayIniFile::ProcessItems(const QString& section, const QString& ident, QStringList& items)
{
    // Up to a hundred keys: one pass over the file, not one per key.
    BeginUpdate();
    if (Mode == ifmWrite) {
        for (int i = 0; i < items.size(); ++i)
            WriteString(section, ItemKey(ident, i), items.at(i));
    } else {
        items.clear();
        // Reading probes all hundred numbers, so a missing col_03 does not end the list. Items
        // numbered 100 and above can be written but are not read back here.
        for (int i = 0; i < 100; ++i) {
            const QString key = ItemKey(ident, i);
            if (ValueExists(section, key))
                items.append(ReadString(section, key));
        }
    }
    EndUpdate();
}
