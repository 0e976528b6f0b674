#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// An INI file in the Windows manner: sections and keys found without regard to
/// letter case, text in cp1250 (UTF-8 when the file starts with a byte-order
/// mark), every write saved at once, other lines kept as they were. Keys and
/// values are read without surrounding blanks; unreadable or malformed values
/// read as the caller's default. Writes refuse control characters, so that a
/// value never holds a line break that would start a line of its own.
class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);

    /// The program's own INI file: beside the program file, named after it with
    /// ".ini". Where the program's folder is not writable, the same name in the
    /// user's configuration folder (created when missing) instead.
    static QString ProgramIniFileName(const QString& programFile);

    const QString& fileName() const { return m_fileName; }
    bool exists() const;

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue = 0) const;
    /// 1/0 (any integer), true/false, yes/no, on/off, tak/nie; anything else is the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue = false) const;
    /// Dates in the system's short format, "yyyy-MM-dd".
    QDate ReadDate(const QString& section, const QString& key, const QDate& defaultValue = {}) const;
    double ReadFloat(const QString& section, const QString& key, double defaultValue = 0) const;

    /// Throw TError when the file cannot be written, and when the section, key
    /// or value holds a control character (a line break above all).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteDate(const QString& section, const QString& key, const QDate& value);
    void WriteFloat(const QString& section, const QString& key, double value);

    /// The boolean ReadBool reads from text; nullopt when text is none.
    static std::optional<bool> ParseBool(const QString& text);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSection(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    /// Between these the file is read once and written once, at the last EndUpdate
    /// (which then throws TError when it cannot be written), for callers that
    /// touch many keys in a row. Calls nest.
    void BeginUpdate();
    void EndUpdate();

private:
    struct TLine
    {
        QString text;
        QString section; ///< section the line belongs to (for a header: its own name)
        QString key; ///< empty for headers, comments and blank lines
        QString value;
        bool header = false;
    };

    void load() const;
    void save() const;
    qsizetype find(const QString& section, const QString& key) const;

    QString m_fileName;
    mutable QList<TLine> m_lines;
    int m_updates = 0;
    mutable bool m_loaded = false; ///< m_lines hold the file within an update
    mutable bool m_changed = false; ///< a write waits for the update's end
};
