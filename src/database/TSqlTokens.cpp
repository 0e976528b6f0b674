/*
 * Cuts a statement in one left-to-right pass into upper-cased words, quoted texts, backquoted or
 * ANSI-quoted names and one-character symbols, dropping blanks and comments. Along the way it
 * raises one flag for executable comments and another for parts the server might read otherwise.
 * Readings tokenizes the same text once per quoting mode. FirstWord, AfterFirstWord, HasWords and
 * WritesFile look only at the token list.
 */
#include "database/TSqlTokens.h"

namespace {

/// The blanks of the server's single-byte code pages below 128.
bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

/// A character the server's code pages may read as a letter, a blank, a
/// control character or punctuation, depending on the code page.
bool isDoubtful(QChar c)
{
    return c.unicode() >= 0x80 && !c.isLetterOrNumber();
}

bool isWordChar(QChar c)
{
    // '_' and '$' join ASCII words, so "a$b" is the one Word "A$B"; outside ASCII only letters and
    // digits do.
    if (c.unicode() < 0x80)
        return c.isLetterOrNumber() || c == u'_' || c == u'$';
    return c.isLetterOrNumber();
}

} // namespace

TSqlTokens::TSqlTokens(const QString& statement, TQuoting quoting)
{
    read(statement, quoting);
}

QList<TSqlTokens> TSqlTokens::Readings(const QString& statement)
{
    return {TSqlTokens(statement, TQuoting::Default), TSqlTokens(statement, TQuoting::NoBackslashEscapes),
        TSqlTokens(statement, TQuoting::AnsiQuotes)};
}

void TSqlTokens::read(const QString& s, TQuoting quoting)
{
    const qsizetype n = s.size();
    // Past the end, at returns a null character, so lookahead such as at(i + 3) needs no bounds
    // check of its own.
    const auto at = [&](qsizetype k) { return k < n ? s.at(k) : QChar(); };
    bool inExecutable = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (isBlank(c)) {
            ++i;
        } else if (c == u'#'
            || (c == u'-' && at(i + 1) == u'-'
                && (i + 2 >= n || isControl(at(i + 2)) || isBlank(at(i + 2)) || isDoubtful(at(i + 2))))) {
            // "--" then a character outside ASCII: some code pages take it for a
            // blank, others for a letter.
            if (c == u'-' && i + 2 < n && isDoubtful(at(i + 2)))
                m_unclear = true;
            // The server ends these comments at a line break or a NUL.
            while (i < n && s.at(i) != u'\n' && s.at(i) != QChar(0))
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            const bool mariaOnly = at(i + 2) == u'M' && at(i + 3) == u'!';
            if (at(i + 2) == u'!' || mariaOnly) {
                // Code for servers of a version: "/*!", "/*M!", perhaps with five or
                // six digits of a version; which servers run it is theirs to say.
                if (inExecutable)
                    m_unclear = true;
                m_executable = true;
                inExecutable = true;
                i += mariaOnly ? 4 : 3;
                qsizetype digits = 0;
                while (digits < 6 && at(i + digits).isDigit() && at(i + digits).unicode() < 0x80)
                    ++digits;
                if (digits >= 5)
                    i += digits;
            } else {
                // A plain comment left open swallows the rest of the statement, which is then
                // marked unclear.
                const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
                if (end < 0) {
                    m_unclear = true;
                    i = n;
                } else {
                    i = end + 2;
                }
            }
        } else if (c == u'*' && inExecutable && at(i + 1) == u'/') {
            inExecutable = false;
            i += 2;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            // Backquotes always quote a name; double quotes do so only under AnsiQuotes. Names
            // never take backslash escapes.
            const bool name = c == u'`' || (c == u'"' && quoting == TQuoting::AnsiQuotes);
            const bool escapes = !name && quoting != TQuoting::NoBackslashEscapes;
            QString text;
            qsizetype k = i + 1;
            bool closed = false;
            while (k < n) {
                const QChar d = s.at(k);
                // An escape keeps only the escaped character, so 'a\'b' gives the text "a'b". A
                // backslash as the very last character is kept as itself.
                if (escapes && d == u'\\' && k + 1 < n) {
                    text += s.at(k + 1);
                    k += 2;
                } else if (d == c && at(k + 1) == c) {
                    text += c; // a doubled quote stands for itself
                    k += 2;
                } else if (d == c) {
                    closed = true;
                    ++k;
                    break;
                } else {
                    text += d;
                    ++k;
                }
            }
            // An unclosed quote still yields a token holding everything to the end.
            if (!closed)
                m_unclear = true;
            m_tokens.append({name ? TKind::Name : TKind::Text, text});
            i = k;
        } else if (isWordChar(c)) {
            qsizetype k = i + 1;
            while (k < n && isWordChar(s.at(k)))
                ++k;
            // Words are upper-cased so that HasWords can compare them with upper-case keywords;
            // numbers come out as Word tokens too.
            m_tokens.append({TKind::Word, s.mid(i, k - i).toUpper()});
            i = k;
        } else {
            if (c == QChar(0) || isControl(c) || isDoubtful(c))
                m_unclear = true;
            m_tokens.append({TKind::Symbol, QString(c)});
            ++i;
        }
    }
    if (inExecutable)
        m_unclear = true;
}

qsizetype TSqlTokens::firstWordAt() const
{
    qsizetype i = 0;
    // Leading "(" symbols are passed over, so "((SELECT 1))" has the first word "SELECT". Anything
    // else in front gives -1.
    while (i < m_tokens.size() && m_tokens.at(i).kind == TKind::Symbol && m_tokens.at(i).text == u"(")
        ++i;
    return i < m_tokens.size() && m_tokens.at(i).kind == TKind::Word ? i : -1;
}

QString TSqlTokens::FirstWord() const
{
    const qsizetype i = firstWordAt();
    return i < 0 ? QString() : m_tokens.at(i).text;
}

QString TSqlTokens::AfterFirstWord() const
{
    const qsizetype i = firstWordAt();
    if (i < 0 || i + 1 >= m_tokens.size())
        return {};
    const TToken& next = m_tokens.at(i + 1);
    return next.kind == TKind::Word || next.kind == TKind::Name ? next.text : QString();
}

bool TSqlTokens::HasWords(const QStringList& sequence) const
{
    if (sequence.isEmpty())
        return true;
    // Every start position is tried, and the words must be consecutive Word tokens. INTO `OUTFILE`
    // does not match, because the backquoted piece is a Name.
    for (qsizetype i = 0; i + sequence.size() <= m_tokens.size(); ++i) {
        qsizetype k = 0;
        while (
            k < sequence.size() && m_tokens.at(i + k).kind == TKind::Word && m_tokens.at(i + k).text == sequence.at(k))
            ++k;
        if (k == sequence.size())
            return true;
    }
    return false;
}

bool TSqlTokens::WritesFile() const
{
    return HasWords({QStringLiteral("INTO"), QStringLiteral("OUTFILE")})
        || HasWords({QStringLiteral("INTO"), QStringLiteral("DUMPFILE")});
}
