/*
 * Keeps the whole INI file as a list of lines, each tagged with its section and, for key lines, a
 * trimmed key and value, so a write changes one line and leaves comments and spacing elsewhere as
 * read. Every public read and write first calls load, which rereads the file unless an update
 * already holds it. Every change ends in save, which writes all lines back at once, or inside
 * BeginUpdate/EndUpdate only marks the change for the last EndUpdate. Lookups go through find,
 * which matches sections and keys without regard to case and takes the first match.
 */
#include "common/TIniFile.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace {

// Every section and key comparison goes through here, so "Main" and "MAIN" name the same section.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a value would start a line of its own: a section or a
// key of the attacker's choosing the next time the file is read.
void refuseControlCharacters(const QString& what, const QString& text, const QString& fileName)
{
    if (CommonUtils::HasControlCharacters(text))
        throw TError(QStringLiteral("Nie można zapisać ustawienia w pliku %1.").arg(fileName),
            QStringLiteral("%1 zawiera znaki sterujące (np. koniec wiersza).").arg(what));
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
    : m_fileName(fileName)
{ }

QString TIniFile::ProgramIniFileName(const QString& programFile)
{
    const QFileInfo info(programFile);
    // completeBaseName drops only the last suffix: "/opt/kasa/kasa.bin" gives "kasa.ini", kept in
    // /opt/kasa when that folder is writable.
    const QString name = info.completeBaseName() + QStringLiteral(".ini");
    const QFileInfo folder(info.absolutePath());
    if (folder.isDir() && folder.isWritable())
        return info.dir().filePath(name);
    // An installation folder the user may not write to (a system-wide install):
    // the settings then live with the user's other configuration files.
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // No configuration location is known, so the program's folder is used even though it is not
    // writable.
    if (configDir.isEmpty())
        return info.dir().filePath(name);
    // Creates the folder and any missing parents, so the first save finds it.
    QDir().mkpath(configDir);
    return QDir(configDir).filePath(name);
}

std::optional<bool> TIniFile::ParseBool(const QString& text)
{
    // Trimmed and lower-cased, so " Tak " reads as true; both lists hold only lower-case words.
    const QString t = text.trimmed().toLower();
    static const QStringList yes {QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("on"),
        QStringLiteral("tak"), QStringLiteral("t"), QStringLiteral("y")};
    static const QStringList no {QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off"),
        QStringLiteral("nie"), QStringLiteral("f"), QStringLiteral("n")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    bool ok = false;
    // Any integer counts: "0" is false, while "2" and "-1" are true. Text that is neither a listed
    // word nor an integer gives nullopt.
    const int value = t.toInt(&ok);
    if (ok)
        return value != 0;
    return std::nullopt;
}

bool TIniFile::exists() const
{
    return QFileInfo::exists(m_fileName);
}

void TIniFile::load() const
{
    // Read on every access outside an update: another window may have written
    // the file meanwhile.
    if (m_updates > 0 && m_loaded)
        return;
    // Outside an update m_loaded stays false, so the next call rereads the file. Inside an update
    // it keeps these lines until EndUpdate.
    m_loaded = m_updates > 0;
    // Cleared before opening: a missing or unreadable file reads as empty, and every key then
    // gives its default.
    m_lines.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // An editor that saved the file as UTF-8 with a byte-order mark: read it so,
    // or the mark would hide the first section.
    const QByteArray bytes = file.readAll();
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Cp1250::decode(bytes);
    QString section;
    // Split on LF with a trailing CR chopped, so CR LF and bare LF files read alike.
    for (QString raw : text.split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        TLine line;
        line.text = raw;
        const QString trimmed = raw.trimmed();
        // "[ Main ]" names the section "Main"; the header line carries its own name as its
        // section.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.header = true;
        } else if (!trimmed.isEmpty() && !trimmed.startsWith(u';')) {
            // eq > 0 leaves a line that starts with "=" or has no "=" without a key, kept as text
            // only. "Name = Jan" gives key "Name" and value "Jan".
            const qsizetype eq = raw.indexOf(u'=');
            if (eq > 0) {
                line.key = raw.left(eq).trimmed();
                line.value = raw.mid(eq + 1).trimmed();
            }
        }
        // Lines before the first header get an empty section name.
        line.section = section;
        m_lines.append(line);
    }
    // The text after the final CR LF splits into an empty last line. Dropping trailing empty lines
    // keeps each save from adding one more blank line.
    while (!m_lines.isEmpty() && m_lines.constLast().text.isEmpty())
        m_lines.removeLast();
}

void TIniFile::save() const
{
    if (m_updates > 0) {
        m_changed = true;
        return;
    }
    QString text;
    for (const TLine& line : m_lines)
        text += line.text + QStringLiteral("\r\n");
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file in
    // place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Cp1250::encode(text)) < 0 || !file.commit())
        throw TError(QStringLiteral("Nie można zapisać pliku ustawień %1: %2").arg(m_fileName, file.errorString()));
}

qsizetype TIniFile::find(const QString& section, const QString& key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const TLine& line = m_lines.at(i);
        // Only the first match counts; later lines repeating the same key are never read or
        // rewritten.
        if (!line.header && !line.key.isEmpty() && same(line.section, section) && same(line.key, key))
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    load();
    const qsizetype i = find(section, key);
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key).trimmed();
    bool ok = false;
    const int value
        = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ParseBool(ReadString(section, key)).value_or(defaultValue);
}

QDate TIniFile::ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const
{
    const QDate date = QDate::fromString(ReadString(section, key).trimmed(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : defaultValue;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    QString text = ReadString(section, key).trimmed();
    // A decimal comma is accepted: "1,5" reads as 1.5.
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    refuseControlCharacters(QStringLiteral("Nazwa sekcji"), section, m_fileName);
    refuseControlCharacters(QStringLiteral("Nazwa klucza"), key, m_fileName);
    refuseControlCharacters(QStringLiteral("Wartość „%1”").arg(key), value, m_fileName);
    // Each of these would break the next load: a "]" would end the header early, an "=" in the key
    // would split the line there, and a blank key reads back as no key.
    if (section.contains(u']') || key.contains(u'=') || key.trimmed().isEmpty())
        throw TError(QStringLiteral("Nie można zapisać ustawienia w pliku %1.").arg(m_fileName),
            QStringLiteral("Nieprawidłowa nazwa sekcji lub klucza."));
    load();
    const qsizetype i = find(section, key);
    if (i >= 0) {
        TLine& line = m_lines[i];
        line.value = value;
        // The key keeps the spelling found in the file, and the line is rewritten as key=value
        // without its former spacing.
        line.text = line.key + u'=' + value;
    } else {
        qsizetype insertAt = -1;
        // insertAt ends one past the last non-blank line of the section, its header included. A
        // new key thus follows the section's last entry and comes before blank lines separating
        // the next section.
        for (qsizetype k = 0; k < m_lines.size(); ++k) {
            if (same(m_lines.at(k).section, section)) {
                if (!m_lines.at(k).text.trimmed().isEmpty())
                    insertAt = k + 1;
            }
        }
        TLine line {key + u'=' + value, section, key, value, false};
        if (insertAt < 0) {
            // A missing section goes at the end after one blank line, tagged with the section of
            // the line before it.
            if (!m_lines.isEmpty())
                m_lines.append(TLine {QString(), m_lines.constLast().section, {}, {}, false});
            m_lines.append(TLine {u'[' + section + u']', section, {}, {}, true});
            m_lines.append(line);
        } else {
            m_lines.insert(insertAt, line);
        }
    }
    save();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteDate(const QString& section, const QString& key, const QDate& value)
{
    WriteString(section, key, value.toString(QStringLiteral("yyyy-MM-dd")));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // 15 significant digits, so 0.1 is written "0.1" rather than with the tail of its binary
    // value.
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& section) const
{
    load();
    for (const TLine& line : m_lines) {
        if (line.header && same(line.section, section))
            return true;
    }
    return false;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    load();
    return find(section, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    load();
    QStringList keys;
    for (const TLine& line : m_lines) {
        if (!line.header && !line.key.isEmpty() && same(line.section, section))
            keys.append(line.key);
    }
    return keys;
}

void TIniFile::EraseSection(const QString& section)
{
    load();
    const auto before = m_lines.size();
    // Removes every line tagged with the section: its header, keys, comments and the blank line
    // before the next header.
    m_lines.removeIf([&](const TLine& line) { return same(line.section, section); });
    // Saved only when something went, so erasing an absent section leaves the file untouched.
    if (m_lines.size() != before)
        save();
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    load();
    const qsizetype i = find(section, key);
    if (i >= 0) {
        m_lines.removeAt(i);
        save();
    }
}

void TIniFile::BeginUpdate()
{
    ++m_updates;
}

void TIniFile::EndUpdate()
{
    Q_ASSERT(m_updates > 0);
    // Nested calls only count down; the outermost EndUpdate does the work.
    if (--m_updates > 0)
        return;
    // The next access rereads the file, as outside any update.
    m_loaded = false;
    // The flag is cleared before saving, so a save that throws leaves no pending write behind.
    if (std::exchange(m_changed, false))
        save();
}
