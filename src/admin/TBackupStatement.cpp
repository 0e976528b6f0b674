#include "admin/TBackupStatement.h"

#include <QByteArrayList>

namespace {

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || static_cast<unsigned char>(c) >= 0x80;
}

// The statement with its executable-comment markers taken away and plain
// comments removed; quoted text is kept as it is.
QByteArray Normalized(const QByteArray& text)
{
    QByteArray out;
    out.reserve(qMin<qsizetype>(text.size(), 4096));
    char quote = '\0';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            out += c;
            if (c == '\\' && quote != '`' && i + 1 < text.size())
                out += text.at(++i);
            else if (c == quote)
                quote = '\0';
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            out += c;
        } else if (c == '/' && i + 1 < text.size() && text.at(i + 1) == '*') {
            qsizetype j = i + 2;
            if (j < text.size() && text.at(j) == 'M')
                ++j;
            if (j < text.size() && text.at(j) == '!') {
                ++j;
                while (j < text.size() && text.at(j) >= '0' && text.at(j) <= '9')
                    ++j;
                if (j < text.size() && text.at(j) == '\\') // the dump tool's sandbox mark
                {
                    const qsizetype end = text.indexOf("*/", j);
                    i = end < 0 ? text.size() : end + 1;
                    out += ' ';
                    continue;
                }
                i = j - 1;
                out += ' ';
            } else {
                const qsizetype end = text.indexOf("*/", i + 2);
                i = end < 0 ? text.size() : end + 1;
                out += ' ';
            }
        } else if (c == '*' && i + 1 < text.size() && text.at(i + 1) == '/') {
            ++i;
            out += ' ';
        } else {
            out += c;
        }
        if (out.size() > 4096 && !quote)
            break; // the head decides; an insert's values are counted apart
    }
    return out.simplified();
}

// Reads a name at `at` (plain or in backticks); empty when there is none or
// when it is qualified with a database.
QByteArray ReadName(const QByteArray& text, qsizetype& at)
{
    QByteArray name;
    if (at < text.size() && text.at(at) == '`') {
        qsizetype i = at + 1;
        for (; i < text.size(); ++i) {
            if (text.at(i) == '`') {
                if (i + 1 < text.size() && text.at(i + 1) == '`') {
                    name += '`';
                    ++i;
                    continue;
                }
                break;
            }
            name += text.at(i);
        }
        if (i >= text.size())
            return {};
        at = i + 1;
    } else {
        while (at < text.size() && IsNameChar(text.at(at)))
            name += text.at(at++);
    }
    while (at < text.size() && text.at(at) == ' ')
        ++at;
    if (at < text.size() && text.at(at) == '.')
        return {};
    return name;
}

// Counts the row tuples after VALUES, outside quotes.
qulonglong CountRows(const QByteArray& text)
{
    qulonglong rows = 0;
    int depth = 0;
    char quote = '\0';
    bool afterValues = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == '\\' && quote != '`')
                ++i;
            else if (c == quote)
                quote = '\0';
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '(') {
            if (depth == 0 && afterValues)
                ++rows;
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (!afterValues && depth == 0 && (c == 'V' || c == 'v') && i + 5 <= text.size()
            && text.mid(i, 5).toUpper() == "VALUE" && (i == 0 || !IsNameChar(text.at(i - 1)))) {
            afterValues = true;
        }
    }
    return rows;
}

bool Starts(const QByteArray& upper, const char* prefix, qsizetype& at)
{
    const QByteArray p(prefix);
    if (!upper.startsWith(p))
        return false;
    at = p.size();
    return true;
}

bool Rest(const QByteArray& text, qsizetype at, const QByteArray& expected)
{
    return text.mid(at).trimmed().toUpper() == expected;
}

} // namespace

TBackupStatement TBackupStatement::Classify(const QByteArray& statement, bool countRows)
{
    TBackupStatement result;
    const QByteArray text = Normalized(statement);
    const QByteArray upper = text.toUpper();
    qsizetype at = 0;

    if (text.isEmpty()) {
        result.kind = Kind::Empty;
        return result;
    }
    if (upper.startsWith("SET ")) {
        const QByteArrayList words = upper.split(' ');
        for (const QByteArray& word : words)
            if (word.contains("GLOBAL") || word == "PASSWORD" || word == "ROLE" || word == "STATEMENT"
                || word.startsWith("SQL_LOG_BIN") || word.startsWith("SESSION_TRACK"))
                return result;
        result.kind = Kind::Set;
        return result;
    }
    if (Starts(upper, "DROP TABLE IF EXISTS ", at) || Starts(upper, "DROP VIEW IF EXISTS ", at)) {
        result.name = ReadName(text, at);
        if (!result.name.isEmpty() && Rest(text, at, {}))
            result.kind = upper.startsWith("DROP TABLE") ? Kind::DropTable : Kind::DropView;
        return result;
    }
    // Routines and triggers stay as they are; the dump tool switches the
    // database's collation around routines, which goes with them.
    if (Starts(upper, "DROP TRIGGER ", at) || Starts(upper, "DROP PROCEDURE ", at)
        || Starts(upper, "DROP FUNCTION ", at) || Starts(upper, "ALTER DATABASE ", at)) {
        result.kind = Kind::Skipped;
        return result;
    }
    if (Starts(upper, "CREATE TABLE ", at)) {
        if (upper.mid(at).startsWith("IF NOT EXISTS "))
            at += 14;
        result.name = ReadName(text, at);
        if (!result.name.isEmpty() && at < text.size() && text.at(at) == '(')
            result.kind = Kind::CreateTable;
        return result;
    }
    if (upper.startsWith("CREATE ")) {
        // CREATE [OR REPLACE] [ALGORITHM=..] [DEFINER=..] [SQL SECURITY ..] VIEW|TRIGGER|PROCEDURE|FUNCTION
        const QByteArrayList words = upper.left(1024).split(' ');
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QByteArray& word = words.at(i);
            if (word == "TRIGGER" || word == "PROCEDURE" || word == "FUNCTION") {
                result.kind = Kind::Skipped;
                return result;
            }
            if (word == "VIEW") {
                at = upper.indexOf(" VIEW ") + 6;
                result.name = ReadName(text, at);
                if (!result.name.isEmpty() && upper.mid(at).startsWith("AS "))
                    result.kind = Kind::CreateView;
                return result;
            }
            if (!(word == "OR" || word == "REPLACE" || word.startsWith("ALGORITHM=") || word.startsWith("DEFINER=")
                    || word == "SQL" || word == "SECURITY" || word == "DEFINER" || word == "INVOKER"))
                return result;
        }
        return result;
    }
    if (Starts(upper, "LOCK TABLES ", at)) {
        result.name = ReadName(text, at);
        if (!result.name.isEmpty() && Rest(text, at, "WRITE"))
            result.kind = Kind::Lock;
        return result;
    }
    if (upper == "UNLOCK TABLES") {
        result.kind = Kind::Unlock;
        return result;
    }
    if (Starts(upper, "ALTER TABLE ", at)) {
        result.name = ReadName(text, at);
        if (!result.name.isEmpty() && (Rest(text, at, "DISABLE KEYS") || Rest(text, at, "ENABLE KEYS")))
            result.kind = Kind::AlterKeys;
        return result;
    }
    if (Starts(upper, "INSERT INTO ", at) || Starts(upper, "INSERT IGNORE INTO ", at)
        || Starts(upper, "REPLACE INTO ", at)) {
        result.name = ReadName(text, at);
        const QByteArray rest = upper.mid(at);
        const bool columns = rest.startsWith('(');
        if (result.name.isEmpty() || !(columns || rest.startsWith("VALUES") || rest.startsWith("VALUE ")))
            return result;
        if (columns) {
            const qsizetype close = rest.indexOf(')');
            const QByteArray after = close < 0 ? QByteArray() : rest.mid(close + 1).trimmed();
            if (!(after.startsWith("VALUES") || after.startsWith("VALUE ")))
                return result;
        }
        result.rows = countRows ? CountRows(statement) : 0;
        result.kind = Kind::Insert;
        return result;
    }
    return result;
}
