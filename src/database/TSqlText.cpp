/*
 * Scans SQL text one character at a time with shared helpers that pass over quoted texts, quoted
 * names and comments, so that markers inside them are never acted on. placeholders reports each
 * ":name" outside them. splitScript gathers the characters of the current statement into a buffer
 * and ends it at the current delimiter, recording the line where each statement begins. It treats
 * a DELIMITER line as a command only while no statement text has been gathered.
 */
#include "database/TSqlText.h"

#include "common/Errors.h"

#include <QRegularExpression>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

/// Skips a quoted text starting at `i` (the opening quote); returns the index
/// after the closing quote, or -1 when it is not closed.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const QChar quote = s.at(i);
    for (++i; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Inside '…' and "…" a backslash jumps over the character after it, so "\'" does not close
        // the text; backquoted names have no escapes.
        if (c == u'\\' && quote != u'`') {
            ++i;
        } else if (c == quote) {
            // In 'it''s' the doubled quote after "it" is passed as one character, and the scan
            // goes on to the closing quote after "s".
            if (i + 1 < s.size() && s.at(i + 1) == quote)
                ++i; // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return -1;
}

bool startsLineComment(const QString& s, qsizetype i)
{
    if (s.at(i) == u'#')
        return true;
    // "--" opens a comment only when white space or the end of the text follows, so "a--1" stays
    // an expression.
    return s.at(i) == u'-' && i + 1 < s.size() && s.at(i + 1) == u'-' && (i + 2 >= s.size() || s.at(i + 2).isSpace());
}

bool startsBlockComment(const QString& s, qsizetype i)
{
    return s.at(i) == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*';
}

} // namespace

namespace TSqlText {

QList<TPlaceholder> placeholders(const QString& sql)
{
    QList<TPlaceholder> result;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = skipQuoted(sql, i);
            // An unclosed quote ends the scan, so no placeholder after it is reported.
            i = end < 0 ? sql.size() : end;
        } else if (startsLineComment(sql, i)) {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (startsBlockComment(sql, i)) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')
            && (i == 0 || sql.at(i - 1) != u':')) {
            // The name must start with a letter or underscore, and the colon must not follow
            // another colon. For example, "id = :id" yields the colon's position, length 3 and the
            // name "id".
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            result.append({i, end - i, sql.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            ++i;
        }
    }
    return result;
}

QList<TScriptStatement> splitScript(const QString& script)
{
    QList<TScriptStatement> statements;
    QString delimiter = QStringLiteral(";");
    QString current;
    int line = 1;
    int statementLine = 1;

    bool blank = true; // nothing but white space collected for the current statement

    // Only statements with more than white space are kept, so ";;" yields no empty statement; the
    // kept text is trimmed.
    auto finish = [&] {
        if (!blank)
            statements.append({current.trimmed(), statementLine});
        current.clear();
        blank = true;
    };
    auto countLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (script.at(k) == u'\n')
                ++line;
        }
    };

    qsizetype i = 0;
    while (i < script.size()) {
        if (blank) {
            // Between statements: a DELIMITER line is a command of the client, not SQL.
            qsizetype lineStart = i;
            while (lineStart < script.size() && (script.at(lineStart) == u' ' || script.at(lineStart) == u'\t'))
                ++lineStart;
            // Recognized only between statements, and only as "DELIMITER" followed by one space,
            // in any letter case.
            if (script.mid(lineStart, 10).compare(QStringLiteral("DELIMITER "), Qt::CaseInsensitive) == 0) {
                qsizetype end = script.indexOf(u'\n', lineStart);
                if (end < 0)
                    end = script.size();
                const QString value = script.mid(lineStart + 10, end - lineStart - 10).trimmed();
                if (!value.isEmpty())
                    delimiter = value.split(QRegularExpression(QStringLiteral("\\s+"))).constFirst();
                countLines(i, end);
                i = end;
                current.clear();
                continue;
            }
        }
        const QStringView rest = QStringView(script).mid(i);

        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = skipQuoted(script, i);
            if (end < 0)
                throw TError(QStringLiteral("Niezamknięty cudzysłów w skrypcie SQL (wiersz %1).").arg(line));
            if (blank)
                statementLine = line;
            blank = false;
            current += rest.left(end - i);
            countLines(i, end);
            i = end;
        } else if (startsLineComment(script, i)) {
            qsizetype end = script.indexOf(u'\n', i);
            if (end < 0)
                end = script.size();
            // Only the comment's text is dropped; the newline is left for the plain branch, which
            // counts the line.
            i = end; // the newline itself stays
        } else if (startsBlockComment(script, i)) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw TError(QStringLiteral("Niezamknięty komentarz w skrypcie SQL (wiersz %1).").arg(line));
            // An executable comment is copied whole into the statement, so a delimiter inside it
            // ends nothing. A plain comment becomes one space, which keeps the words on either
            // side apart.
            const bool executable = i + 2 < script.size() && (script.at(i + 2) == u'!' || script.at(i + 2) == u'+');
            if (executable) {
                if (blank)
                    statementLine = line;
                blank = false;
                current += rest.left(end + 2 - i);
            } else if (!blank)
                current += u' ';
            countLines(i, end + 2);
            i = end + 2;
        } else if (rest.startsWith(delimiter)) {
            finish();
            i += delimiter.size();
        } else {
            if (blank && !c.isSpace()) {
                statementLine = line;
                blank = false;
            }
            if (c == u'\n')
                ++line;
            current += c;
            ++i;
        }
    }
    // Text after the last delimiter forms one more statement when it holds more than white space.
    finish();
    return statements;
}

} // namespace TSqlText
