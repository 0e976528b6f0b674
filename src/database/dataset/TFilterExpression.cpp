/*
 * Translates a user's filter text into a parenthesised SQL condition with each literal bound as a
 * parameter. TParser tokenizes the whole text in its constructor, then parse descends through
 * orExpr, andExpr, unary and predicate, so AND binds tighter than OR and NOT applies to one
 * operand. Field names go to the caller's resolver, which supplies the SQL to compare and the
 * field definition; literals are converted against that field and bound into params under prefix
 * plus a running number. Any syntax or value error throws a TError quoting the whole filter.
 */
#include "database/dataset/TFilterExpression.h"

#include "common/Errors.h"
#include "database/dataset/TFieldValue.h"

#include <QList>

namespace {

// Deeper than any filter a person writes; the parser recurses per level, so a
// pasted 10 000 brackets would otherwise run out of stack.
constexpr int kMaxDepth = 100;

// Op covers comparison signs and a lone minus; the minus is only ever taken as the sign of a
// number literal.
enum class TTok
{
    Name,
    Text,
    Number,
    Op,
    Open,
    Close,
    Comma,
    End,
};

// position is the token's start in the filter; -1 marks a bracketed or backquoted name, which
// keyword checks skip.
struct TToken
{
    TTok kind = TTok::End;
    QString text;
    qsizetype position = 0;
};

// Holds references to the resolver and params, so both must outlive it; toSql creates one for a
// single parse.
class TParser
{
public:
    TParser(
        const QString& filter, const TFilterExpression::TResolver& resolve, TSqlParams& params, const QString& prefix)
        : m_filter(filter)
        , m_resolve(resolve)
        , m_params(params)
        , m_prefix(prefix)
    {
        // Tokenizing first means a bad character anywhere fails before any literal is bound.
        tokenize();
    }

    QString parse()
    {
        // Only the End token is present: an empty or all-blank filter yields an empty condition
        // and binds nothing.
        if (m_tokens.size() == 1)
            return {};
        QString sql = orExpr();
        // Leftover tokens, as in "A = 1 B = 2", are refused rather than ignored.
        if (peek().kind != TTok::End)
            fail(QStringLiteral("nieoczekiwany tekst „%1”").arg(peek().text));
        return sql;
    }

private:
    [[noreturn]] void fail(const QString& detail) const
    {
        throw TError(QStringLiteral("Niepoprawny filtr „%1”: %2.").arg(m_filter, detail));
    }

    void tokenize()
    {
        const QString& s = m_filter;
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            TToken t;
            t.position = i;
            if (c.isLetter() || c == u'_') {
                qsizetype j = i;
                while (j < s.size() && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
                    ++j;
                t.kind = TTok::Name;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == u'[' || c == u'`') {
                // A bracketed or backquoted name runs to the next closing mark without escapes, so
                // it may hold spaces or a keyword: [Order Date], `NOT`.
                const QChar close = c == u'[' ? u']' : u'`';
                const qsizetype j = s.indexOf(close, i + 1);
                if (j < 0)
                    fail(QStringLiteral("niezamknięta nazwa pola"));
                t.kind = TTok::Name;
                t.text = s.mid(i + 1, j - i - 1);
                t.position = -1; // a quoted name is never a keyword
                i = j + 1;
            } else if (c == u'"' || c == u'\'') {
                t.kind = TTok::Text;
                qsizetype j = i + 1;
                bool closed = false;
                while (j < s.size()) {
                    const QChar d = s.at(j);
                    // Inside quotes a backslash takes the next character literally and a doubled
                    // quote gives one, so 'O''Brien' and 'O\'Brien' both give O'Brien; a backslash
                    // as the last character is kept and the text then counts as unclosed.
                    if (d == u'\\' && j + 1 < s.size()) {
                        t.text += s.at(j + 1);
                        j += 2;
                    } else if (d == c && j + 1 < s.size() && s.at(j + 1) == c) {
                        t.text += c;
                        j += 2;
                    } else if (d == c) {
                        closed = true;
                        ++j;
                        break;
                    } else {
                        t.text += d;
                        ++j;
                    }
                }
                if (!closed)
                    fail(QStringLiteral("niezamknięty cudzysłów"));
                i = j;
            } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s.at(i + 1).isDigit())) {
                qsizetype j = i;
                while (j < s.size() && (s.at(j).isDigit() || s.at(j) == u'.'))
                    ++j;
                // An exponent, as a float column's value is written: 1e-05, 1.5E+20.
                if (j < s.size() && (s.at(j) == u'e' || s.at(j) == u'E')) {
                    qsizetype k = j + 1;
                    if (k < s.size() && (s.at(k) == u'+' || s.at(k) == u'-'))
                        ++k;
                    // The exponent is taken only when digits follow; in "2e" the number ends at 2
                    // and "e" becomes a name token.
                    if (k < s.size() && s.at(k).isDigit()) {
                        while (k < s.size() && s.at(k).isDigit())
                            ++k;
                        j = k;
                    }
                }
                t.kind = TTok::Number;
                t.text = s.mid(i, j - i);
                if (t.text.count(u'.') > 1)
                    fail(QStringLiteral("niepoprawna liczba „%1”").arg(t.text));
                i = j;
            } else if (c == u'(' || c == u')' || c == u',') {
                t.kind = c == u'(' ? TTok::Open : c == u')' ? TTok::Close : TTok::Comma;
                t.text = c;
                ++i;
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!' || c == u'-') {
                t.kind = TTok::Op;
                const QString two = s.mid(i, 2);
                // Two-character operators are matched first; a lone "!" is refused, while a lone
                // "=", "<", ">" or "-" is its own token.
                if (two == QStringLiteral("<>") || two == QStringLiteral("<=") || two == QStringLiteral(">=")
                    || two == QStringLiteral("!=")) {
                    t.text = two;
                    i += 2;
                } else if (c == u'!') {
                    fail(QStringLiteral("nieznany znak „!”"));
                } else {
                    t.text = c;
                    ++i;
                }
            } else {
                fail(QStringLiteral("nieznany znak „%1”").arg(c));
            }
            m_tokens.append(t);
        }
        // The End token at the text's length lets peek and take run past the last real token
        // without a bounds check.
        TToken end;
        end.position = s.size();
        m_tokens.append(end);
    }

    // Both clamp to the End token, so reading past the end keeps returning End while m_pos may
    // keep growing.
    const TToken& peek(qsizetype ahead = 0) const { return m_tokens.at(std::min(m_pos + ahead, m_tokens.size() - 1)); }
    TToken take() { return m_tokens.at(std::min(m_pos++, m_tokens.size() - 1)); }

    bool isWord(const TToken& t, const char* word) const
    {
        return t.kind == TTok::Name && t.position >= 0 && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool takeWord(const char* word)
    {
        if (!isWord(peek(), word))
            return false;
        ++m_pos;
        return true;
    }
    void expectWord(const char* word)
    {
        if (!takeWord(word))
            fail(QStringLiteral("oczekiwano %1").arg(QLatin1String(word)));
    }
    bool isKeyword(const TToken& t) const
    {
        // A bare keyword cannot be a field name; quoting it, as [IN], makes it one.
        for (const char* word : {"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "BETWEEN", "TRUE", "FALSE"}) {
            if (isWord(t, word))
                return true;
        }
        return false;
    }

    QString orExpr()
    {
        QString sql = andExpr();
        // Each OR wraps what came before, so "a OR b OR c" nests leftwards as ((a OR b) OR c).
        while (takeWord("OR"))
            sql = QStringLiteral("(%1 OR %2)").arg(sql, andExpr());
        return sql;
    }

    QString andExpr()
    {
        QString sql = unary();
        while (takeWord("AND"))
            sql = QStringLiteral("(%1 AND %2)").arg(sql, unary());
        return sql;
    }

    QString unary()
    {
        // Every nesting level, by bracket or by NOT, passes through unary, so this counter bounds
        // the recursion; the guard's destructor lowers it again on return and on a thrown TError
        // alike.
        if (++m_depth > kMaxDepth)
            fail(QStringLiteral("zbyt wiele zagnieżdżonych nawiasów lub słów NOT"));
        const struct TLeave
        {
            int& depth;
            ~TLeave() { --depth; }
        } leave {m_depth};
        if (takeWord("NOT"))
            return QStringLiteral("(NOT %1)").arg(unary());
        // A bracket opens a full OR expression, so (a OR b) AND c groups as written.
        if (peek().kind == TTok::Open) {
            take();
            QString sql = orExpr();
            if (take().kind != TTok::Close)
                fail(QStringLiteral("brak nawiasu zamykającego"));
            return QStringLiteral("(%1)").arg(sql);
        }
        return predicate();
    }

    QString predicate()
    {
        const TToken name = take();
        // A predicate must start with a field name; a literal or a bare keyword here is refused.
        if (name.kind != TTok::Name || isKeyword(name))
            fail(QStringLiteral("oczekiwano nazwy pola zamiast „%1”").arg(name.text));
        // The resolver supplies the SQL for the left side and the field whose kind decides how
        // literals are converted.
        const TFilterExpression::TColumn column = m_resolve(name.text);
        const QString& lhs = column.sql;

        if (takeWord("IS")) {
            const bool negated = takeWord("NOT");
            expectWord("NULL");
            return QStringLiteral("(%1 IS %2NULL)").arg(lhs, negated ? QStringLiteral("NOT ") : QString());
        }
        // A NOT after the field negates LIKE, IN or BETWEEN; before a plain comparison it is
        // refused below.
        const bool negated = takeWord("NOT");
        const QString notText = negated ? QStringLiteral("NOT ") : QString();
        if (takeWord("LIKE"))
            return QStringLiteral("(%1 %2LIKE %3)").arg(lhs, notText, literal(column, true));
        if (takeWord("IN")) {
            if (take().kind != TTok::Open)
                fail(QStringLiteral("oczekiwano nawiasu po IN"));
            QStringList items;
            do {
                items.append(literal(column, false));
            } while (peek().kind == TTok::Comma && (take(), true));
            if (take().kind != TTok::Close)
                fail(QStringLiteral("brak nawiasu zamykającego listy IN"));
            return QStringLiteral("(%1 %2IN (%3))").arg(lhs, notText, items.join(QStringLiteral(", ")));
        }
        if (takeWord("BETWEEN")) {
            const QString low = literal(column, false);
            // The AND of BETWEEN is consumed here, before andExpr could read it as a conjunction.
            expectWord("AND");
            const QString high = literal(column, false);
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(lhs, notText, low, high);
        }
        if (negated)
            fail(QStringLiteral("oczekiwano LIKE, IN lub BETWEEN po NOT"));
        const TToken op = take();
        // A minus in operator position is refused, keeping it for a number's sign.
        if (op.kind != TTok::Op || op.text == QStringLiteral("-"))
            fail(QStringLiteral("oczekiwano porównania po polu „%1”").arg(name.text));
        const QString sqlOp = op.text == QStringLiteral("!=") ? QStringLiteral("<>") : op.text;
        // "= NULL" and "<> NULL" or "!= NULL" become IS NULL and IS NOT NULL, since an SQL
        // comparison with NULL matches no row; other operators with NULL are refused.
        if (isWord(peek(), "NULL")) {
            take();
            if (sqlOp == QStringLiteral("="))
                return QStringLiteral("(%1 IS NULL)").arg(lhs);
            if (sqlOp == QStringLiteral("<>"))
                return QStringLiteral("(%1 IS NOT NULL)").arg(lhs);
            fail(QStringLiteral("NULL można porównać tylko znakiem = lub <>"));
        }
        return QStringLiteral("(%1 %2 %3)").arg(lhs, sqlOp, literal(column, false));
    }

    /// Takes one literal and binds it; the SQL gets its placeholder.
    QString literal(const TFilterExpression::TColumn& column, bool asText)
    {
        TToken t = take();
        bool minus = false;
        // A minus joins only a following number, so -'x' fails.
        if (t.kind == TTok::Op && t.text == QStringLiteral("-")) {
            minus = true;
            t = take();
            if (t.kind != TTok::Number)
                fail(QStringLiteral("oczekiwano liczby po znaku minus"));
        }
        QVariant value;
        if (t.kind == TTok::Text) {
            value = t.text;
        } else if (t.kind == TTok::Number) {
            const QString text = (minus ? QStringLiteral("-") : QString()) + t.text;
            bool ok = false;
            // A point or exponent makes a double, anything else a qlonglong;
            // "99999999999999999999" fails toLongLong and is refused.
            if (text.contains(u'.') || text.contains(u'e', Qt::CaseInsensitive))
                value = text.toDouble(&ok);
            else
                value = text.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("niepoprawna liczba „%1”").arg(text));
        } else if (isWord(t, "TRUE") || isWord(t, "FALSE")) {
            value = isWord(t, "TRUE");
        } else {
            fail(QStringLiteral("oczekiwano wartości zamiast „%1”").arg(t.text));
        }
        const TFieldDef& field = column.field;
        const bool textField = field.kind == TFieldKind::Text || field.kind == TFieldKind::FixedChar;
        if (asText || textField) {
            // For LIKE and text fields a number is bound as the text of its converted value, so
            // 007 binds "7" and 1.50 binds "1.5"; TRUE and FALSE bind 1 and 0.
            value = t.kind == TTok::Number ? QVariant(value.toString()) : value;
            if (value.typeId() == QMetaType::Bool)
                value = value.toBool() ? 1 : 0;
        } else {
            // Other fields get fromInput's conversion and range checks, whose TError propagates;
            // '' converts to NULL and is refused here, as NULL belongs with IS NULL.
            const QVariant converted = TFieldValue::fromInput(field, value);
            if (converted.isNull())
                fail(QStringLiteral("pusta wartość dla pola „%1”").arg(field.name));
            value = converted;
        }
        // Names are prefix plus a count from 1 per parse, such as f1 and f2, so filters sharing
        // one params need different prefixes.
        const QString name = m_prefix + QString::number(++m_counter);
        m_params.bind(name, value);
        return u':' + name;
    }

    QString m_filter;
    const TFilterExpression::TResolver& m_resolve;
    TSqlParams& m_params;
    QString m_prefix;
    QList<TToken> m_tokens;
    qsizetype m_pos = 0;
    int m_counter = 0;
    int m_depth = 0;
};

} // namespace

// Returns an empty string for a blank filter; otherwise params gains one binding per literal.
QString TFilterExpression::toSql(
    const QString& filter, const TResolver& resolve, TSqlParams& params, const QString& prefix)
{
    TParser parser(filter, resolve, params, prefix);
    return parser.parse();
}
