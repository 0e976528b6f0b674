#include "admin/TBackupStatement.h"

#include <QByteArrayList>

using namespace Qt::StringLiterals;

namespace {

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || static_cast<unsigned char>(c) >= 0x80;
}

// The statement with its executable-comment markers taken away and plain
// comments removed; quoted text is kept as it is.
QByteArray Normalized(const QByteArray& text, qsizetype limit = 4096)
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
        if (out.size() > limit && !quote)
            break; // the head decides; an insert's values are judged apart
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

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a quoted text starting at `at` (on its quote) as the server reads it:
// backslash escapes and doubled quotes. False when it does not end.
bool SkipQuoted(const QByteArray& text, qsizetype& at)
{
    const char quote = text.at(at);
    const char* data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = at + 1; i < size; ++i) {
        const char c = data[i];
        if (c == '\\' && quote != '`') {
            ++i;
        } else if (c == quote) {
            if (i + 1 < size && data[i + 1] == quote) {
                ++i;
                continue;
            }
            at = i + 1;
            return true;
        }
    }
    return false;
}

// One value of a row as a dump writes it: NULL, a number, a quoted text (with
// a character set introducer), a hexadecimal or bit literal.
bool SkipLiteral(const QByteArray& text, qsizetype& at)
{
    const qsizetype size = text.size();
    const auto word = [&](qsizetype from) {
        qsizetype end = from;
        while (end < size && IsNameChar(text.at(end)))
            ++end;
        return end;
    };
    char c = text.at(at);
    if (c == '\'')
        return SkipQuoted(text, at);
    if (c == '_') { // _binary '…', _utf8mb4 '…'
        qsizetype i = word(at + 1);
        if (i == at + 1)
            return false;
        while (i < size && IsSpace(text.at(i)))
            ++i;
        if (i >= size || text.at(i) != '\'')
            return false;
        at = i;
        return SkipQuoted(text, at);
    }
    if ((c == 'x' || c == 'X' || c == 'b' || c == 'B') && at + 1 < size && text.at(at + 1) == '\'') {
        qsizetype i = at + 2;
        while (i < size && (c == 'x' || c == 'X' ? IsHex(text.at(i)) : (text.at(i) == '0' || text.at(i) == '1')))
            ++i;
        if (i >= size || text.at(i) != '\'')
            return false;
        at = i + 1;
        return true;
    }
    if (c == 'N' || c == 'n') {
        const qsizetype end = word(at);
        if (end - at != 4 || text.mid(at, 4).toUpper() != "NULL")
            return false;
        at = end;
        return true;
    }
    if (c == '0' && at + 2 < size && (text.at(at + 1) == 'x' || text.at(at + 1) == 'b')) {
        const bool hex = text.at(at + 1) == 'x';
        qsizetype i = at + 2;
        while (i < size && (hex ? IsHex(text.at(i)) : (text.at(i) == '0' || text.at(i) == '1')))
            ++i;
        if (i == at + 2 || (i < size && IsNameChar(text.at(i))))
            return false;
        at = i;
        return true;
    }
    // A number: [sign] digits [. digits] [e [sign] digits].
    qsizetype i = at;
    if (c == '-' || c == '+')
        ++i;
    qsizetype digits = 0;
    while (i < size && IsDigit(text.at(i)))
        ++i, ++digits;
    if (i < size && text.at(i) == '.') {
        ++i;
        while (i < size && IsDigit(text.at(i)))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < size && (text.at(i) == 'e' || text.at(i) == 'E')) {
        ++i;
        if (i < size && (text.at(i) == '-' || text.at(i) == '+'))
            ++i;
        const qsizetype from = i;
        while (i < size && IsDigit(text.at(i)))
            ++i;
        if (i == from)
            return false;
    }
    if (i < size && IsNameChar(text.at(i)))
        return false;
    at = i;
    return true;
}

// The rows after VALUES, each a parenthesised list of literals; their number,
// or -1 when anything else stands there (an expression, a function, a
// variable, a comment, a clause after the rows).
qlonglong LiteralRows(const QByteArray& text)
{
    const qsizetype size = text.size();
    // VALUES at the top level, outside quotes and the column list.
    qsizetype at = -1;
    int depth = 0;
    for (qsizetype i = 0; i < size && at < 0; ++i) {
        const char c = text.at(i);
        if (c == '\'' || c == '"' || c == '`') {
            if (!SkipQuoted(text, i))
                return -1;
            --i;
        } else if (c == '/' && i + 1 < size && text.at(i + 1) == '*') {
            return -1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && IsNameChar(c) && (i == 0 || !IsNameChar(text.at(i - 1)))) {
            qsizetype end = i;
            while (end < size && IsNameChar(text.at(end)))
                ++end;
            const QByteArray word = text.mid(i, end - i).toUpper();
            if (word == "VALUES" || word == "VALUE")
                at = end;
            i = end - 1;
        }
    }
    if (at < 0)
        return -1;
    const auto skipSpace = [&] {
        while (at < size && IsSpace(text.at(at)))
            ++at;
    };
    qlonglong rows = 0;
    for (;;) {
        skipSpace();
        if (at >= size || text.at(at) != '(')
            return -1;
        ++at;
        for (;;) {
            skipSpace();
            if (at >= size || !SkipLiteral(text, at))
                return -1;
            skipSpace();
            if (at >= size)
                return -1;
            const char c = text.at(at++);
            if (c == ')')
                break;
            if (c != ',')
                return -1;
        }
        ++rows;
        skipSpace();
        if (at >= size)
            return rows;
        if (text.at(at++) != ',')
            return -1;
    }
}

// A token of a SET statement or of a table's options.
struct TToken
{
    enum Type
    {
        Word, ///< a name, a keyword or a plain number
        Text, ///< '…' or "…", without the quotes
        Variable, ///< @name
        System, ///< @@name or @@SESSION.name, without the scope
        Symbol, ///< = := , ( ) . - and the like
    };
    Type type;
    QByteArray text;
};

QList<TToken> Tokens(const QByteArray& text, qsizetype from)
{
    QList<TToken> tokens;
    const qsizetype size = text.size();
    qsizetype i = from;
    while (i < size) {
        const char c = text.at(i);
        if (IsSpace(c)) {
            ++i;
        } else if (c == '\'' || c == '"' || c == '`') {
            qsizetype end = i;
            if (!SkipQuoted(text, end))
                return {{TToken::Symbol, "'"}};
            QByteArray inner = text.mid(i + 1, end - i - 2);
            tokens << TToken {c == '`' ? TToken::Word : TToken::Text, inner};
            i = end;
        } else if (c == '@') {
            const bool system = i + 1 < size && text.at(i + 1) == '@';
            qsizetype end = i + (system ? 2 : 1);
            const qsizetype start = end;
            while (end < size && (IsNameChar(text.at(end)) || text.at(end) == '.'))
                ++end;
            QByteArray name = text.mid(start, end - start);
            if (name.isEmpty())
                return {{TToken::Symbol, "@"}}; // @'name' and @`name` are no dump's
            if (system) {
                const QByteArray upper = name.toUpper();
                if (upper.startsWith("SESSION.") || upper.startsWith("LOCAL."))
                    name = name.mid(name.indexOf('.') + 1);
                if (name.contains('.'))
                    return {{TToken::Symbol, "@@"}}; // GLOBAL. and the like
            } else if (name.contains('.')) {
                return {{TToken::Symbol, "@"}};
            }
            tokens << TToken {system ? TToken::System : TToken::Variable, name};
            i = end;
        } else if (IsNameChar(c)) {
            qsizetype end = i;
            while (end < size && IsNameChar(text.at(end)))
                ++end;
            tokens << TToken {TToken::Word, text.mid(i, end - i)};
            i = end;
        } else if (c == ':' && i + 1 < size && text.at(i + 1) == '=') {
            tokens << TToken {TToken::Symbol, "="};
            i += 2;
        } else {
            tokens << TToken {TToken::Symbol, QByteArray(1, c)};
            ++i;
        }
    }
    return tokens;
}

bool Is(const TToken& token, const char* word)
{
    return token.type == TToken::Word && token.text.toUpper() == word;
}

// Character sets in which no byte of a character can pass for a quote or a
// backslash: text is then split the same way here and by the server.
bool IsSafeCharset(QByteArray name)
{
    name = name.toLower();
    for (const char* safe : {"utf8mb4", "utf8mb3", "utf8", "cp1250", "latin1", "latin2", "ascii", "binary"})
        if (name == safe || name.startsWith(QByteArray(safe) + '_'))
            return true;
    return name == "default";
}

// What a SET of a dump may do, or why not.
QString JudgeSet(const QByteArray& text, QList<QByteArray>& variables)
{
    const QList<TToken> tokens = Tokens(text, 4); // after "SET "
    QList<QList<TToken>> parts(1);
    for (const TToken& token : tokens) {
        if (token.type == TToken::Symbol && token.text == ",")
            parts.emplaceBack();
        else
            parts.last() << token;
    }
    static const QList<QByteArray> settings {"CHARACTER_SET_CLIENT", "CHARACTER_SET_RESULTS",
        "CHARACTER_SET_CONNECTION", "COLLATION_CONNECTION", "TIME_ZONE", "UNIQUE_CHECKS", "FOREIGN_KEY_CHECKS",
        "SQL_MODE", "SQL_NOTES", "NOTE_VERBOSITY"};
    const QString refused = u"zmienia ustawienie sesji, którego kopia bazy nie zmienia"_s;
    for (QList<TToken> part : parts) {
        if (part.isEmpty())
            return refused;
        // SET NAMES x [COLLATE y], SET CHARACTER SET x, SET CHARSET x
        qsizetype valueAt = -1;
        if (Is(part.first(), "NAMES"))
            valueAt = 1;
        else if (Is(part.first(), "CHARSET"))
            valueAt = 1;
        else if (part.size() > 1 && Is(part.first(), "CHARACTER") && Is(part.at(1), "SET"))
            valueAt = 2;
        if (valueAt > 0) {
            const bool collate = part.size() == valueAt + 3 && Is(part.at(valueAt + 1), "COLLATE");
            if (!(part.size() == valueAt + 1 || collate))
                return refused;
            for (qsizetype i = valueAt; i < part.size(); i += 2)
                if (part.at(i).type == TToken::Symbol || !IsSafeCharset(part.at(i).text))
                    return u"zmienia zestaw znaków na %1"_s.arg(QString::fromLatin1(part.at(i).text));
            continue;
        }
        if (part.size() > 1 && (Is(part.first(), "SESSION") || Is(part.first(), "LOCAL")))
            part.removeFirst();
        if (part.size() != 3 || part.at(1).type != TToken::Symbol || part.at(1).text != "=")
            return refused;
        const TToken& target = part.at(0);
        const TToken& value = part.at(2);
        if (value.type == TToken::Symbol)
            return refused;
        if (target.type == TToken::Variable) {
            // The dump tool keeps the session's own settings in these, to put
            // them back at its end; nothing else goes into a variable.
            const QByteArray lower = target.text.toLower();
            if (!(lower.startsWith("old_") || lower.startsWith("saved_")) || value.type != TToken::System)
                return u"ustawia zmienną @%1"_s.arg(QString::fromLatin1(target.text));
            variables << target.text;
            continue;
        }
        if (target.type != TToken::Word && target.type != TToken::System)
            return refused;
        const QByteArray setting = target.text.toUpper();
        if (!settings.contains(setting))
            return u"zmienia ustawienie %1"_s.arg(QString::fromLatin1(target.text));
        if (value.type == TToken::Variable || value.type == TToken::System)
            continue; // put back from what the dump kept
        if (setting.startsWith("CHARACTER_SET") || setting == "COLLATION_CONNECTION") {
            if (!IsSafeCharset(value.text))
                return u"zmienia zestaw znaków na %1"_s.arg(QString::fromLatin1(value.text));
        } else if (setting == "SQL_MODE") {
            // Modes that change how quotes and backslashes are read would let
            // the server see other statements than the ones judged here.
            for (const QByteArray& mode : value.text.toUpper().split(','))
                for (const char* changing :
                    {"ANSI_QUOTES", "NO_BACKSLASH_ESCAPES", "ANSI", "ORACLE", "MSSQL", "DB2", "POSTGRESQL", "MAXDB"})
                    if (mode.trimmed() == changing)
                        return u"włącza tryb SQL %1"_s.arg(QString::fromLatin1(mode.trimmed()));
        }
    }
    return {};
}

// The options after a new table's columns: the engine must be InnoDB and the
// files stay in the data folder. Empty when they are such, or why not.
QString JudgeTableOptions(const QByteArray& text, qsizetype from)
{
    const QList<TToken> tokens = Tokens(text, from);
    static const QList<QByteArray> plain {"AUTO_INCREMENT", "AVG_ROW_LENGTH", "CHARSET", "CHECKSUM", "COLLATE",
        "COMMENT", "DELAY_KEY_WRITE", "ENCRYPTED", "ENCRYPTION_KEY_ID", "KEY_BLOCK_SIZE", "MAX_ROWS", "MIN_ROWS",
        "PACK_KEYS", "PAGE_CHECKSUM", "PAGE_COMPRESSED", "PAGE_COMPRESSION_LEVEL", "ROW_FORMAT", "STATS_AUTO_RECALC",
        "STATS_PERSISTENT", "STATS_SAMPLE_PAGES", "TABLE_CHECKSUM", "TRANSACTIONAL"};
    qsizetype i = 0;
    const auto value = [&]() -> const TToken* {
        if (i < tokens.size() && tokens.at(i).type == TToken::Symbol && tokens.at(i).text == "=")
            ++i;
        if (i >= tokens.size() || (tokens.at(i).type != TToken::Word && tokens.at(i).type != TToken::Text))
            return nullptr;
        return &tokens.at(i++);
    };
    while (i < tokens.size()) {
        const TToken& token = tokens.at(i++);
        if (token.type == TToken::Symbol && token.text == ",")
            continue;
        if (token.type != TToken::Word)
            return u"tworzy tabelę z nieznanym ustawieniem"_s;
        const QByteArray word = token.text.toUpper();
        if (word == "DEFAULT")
            continue;
        if ((word == "DATA" || word == "INDEX") && i < tokens.size() && Is(tokens.at(i), "DIRECTORY"))
            return u"tworzy tabelę z plikami poza folderem danych (%1 DIRECTORY)"_s.arg(QString::fromLatin1(word));
        if (word == "ENGINE" || (word == "STORAGE" && i < tokens.size() && Is(tokens.at(i), "ENGINE"))) {
            if (word == "STORAGE")
                ++i;
            const TToken* engine = value();
            if (!engine || engine->text.toUpper() != "INNODB")
                return u"tworzy tabelę w silniku %1 zamiast InnoDB"_s.arg(
                    engine ? QString::fromLatin1(engine->text) : QString());
            continue;
        }
        if (word == "CHARACTER" && i < tokens.size() && Is(tokens.at(i), "SET")) {
            ++i;
            if (!value())
                return u"tworzy tabelę z nieznanym ustawieniem"_s;
            continue;
        }
        if (!plain.contains(word) || !value())
            return u"tworzy tabelę z ustawieniem %1"_s.arg(QString::fromLatin1(token.text));
    }
    return {};
}

// The end of the column list that starts at `open`, or -1.
qsizetype ClosingParen(const QByteArray& text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\'' || c == '"' || c == '`') {
            if (!SkipQuoted(text, i))
                return -1;
            --i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return -1;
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

TBackupStatement TBackupStatement::Classify(const QByteArray& statement)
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
        result.refusal = JudgeSet(text, result.variables);
        if (result.refusal.isEmpty())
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
        // Judged whole: the options come after the columns, however long.
        const QByteArray whole = Normalized(statement, statement.size());
        if (whole.toUpper().mid(at).startsWith("IF NOT EXISTS "))
            at += 14;
        result.name = ReadName(whole, at);
        if (result.name.isEmpty() || at >= whole.size() || whole.at(at) != '(')
            return result;
        const qsizetype close = ClosingParen(whole, at);
        if (close < 0)
            return result;
        // A foreign key names a table of this database only; a default or a
        // computed column reads no variable (it would be worked out, and could
        // set one, in every later session that writes the table).
        const QList<TToken> columns = Tokens(whole.left(close), at + 1);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).type == TToken::Variable || columns.at(i).type == TToken::System
                || (columns.at(i).type == TToken::Symbol && columns.at(i).text.startsWith('@'))) {
                result.refusal = u"tworzy tabelę, której kolumna odwołuje się do zmiennej"_s;
                return result;
            }
            if (i + 2 < columns.size() && Is(columns.at(i), "REFERENCES") && columns.at(i + 2).type == TToken::Symbol
                && columns.at(i + 2).text == ".") {
                result.refusal = u"odwołuje się do tabeli innej bazy danych"_s;
                return result;
            }
        }
        result.refusal = JudgeTableOptions(whole, close + 1);
        if (result.refusal.isEmpty())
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
        // The server reads the statement as it stands: its rows are judged
        // there, not in the normalised text.
        const qlonglong rows = LiteralRows(statement);
        if (rows < 0) {
            result.refusal = u"wstawia wartości, które nie są stałymi"_s;
            return result;
        }
        result.rows = qulonglong(rows);
        result.kind = Kind::Insert;
        return result;
    }
    return result;
}
