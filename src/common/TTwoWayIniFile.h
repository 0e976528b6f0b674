#pragma once

#include "common/TIniFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

enum TIniFileMode
{
    ifmRead, ///< Process reads the stored value into the variable
    ifmWrite ///< Process writes the variable's value
};

/// An INI file whose Process calls either load or store a variable depending on
/// Mode, so one list of calls serves both for loading and for saving a group of
/// settings. A missing file, key or an unconvertible value reads as the default
/// named at each call; a file that cannot be written throws TError.
class TTwoWayIniFile : public TIniFile
{
public:
    explicit TTwoWayIniFile(const QString& fileName, TIniFileMode mode = ifmRead);

    TIniFileMode Mode;

    /// Read: the stored text, defaulting to the variable's current value.
    void Process(const QString& section, const QString& ident, QString& value);
    /// Read: the stored integer, defaulting to 0 (a missing key overwrites the variable).
    void Process(const QString& section, const QString& ident, int& value);
    /// Read: the stored boolean ("0" false, any other integer true), defaulting to false.
    void Process(const QString& section, const QString& ident, bool& value);
    /// Read: the stored date ("yyyy-MM-dd"), defaulting to the variable's current
    /// value. Write: an invalid date is stored as an empty text.
    void Process(const QString& section, const QString& ident, QDate& value);

    /// The same on a copy of the value: returns what was read, or the value written.
    QString ProcessF(const QString& section, const QString& ident, const QString& value);
    int ProcessF(const QString& section, const QString& ident, int value);
    bool ProcessF(const QString& section, const QString& ident, bool value);
    QDate ProcessF(const QString& section, const QString& ident, const QDate& value);
    /// A plain C string would otherwise quietly pick the boolean overload.
    void ProcessF(const QString& section, const QString& ident, const char* value) = delete;

    /// Read: clears the list, then adds the texts under "<ident>_00" … "<ident>_99"
    /// that exist, in number order (gaps skipped). Write: stores item i under
    /// "<ident>_<i, two digits at least>"; keys past the last item stay as they were.
    void ProcessItems(const QString& section, const QString& ident, QStringList& items);

    /// The key of list item i: the identifier, an underscore and at least two digits.
    static QString ItemKey(const QString& ident, int i);
};
