#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// A statement cut into the pieces the server's parser sees, its comments read
/// as the server reads them: "#" to the end of the line; "--" only when a blank
/// or a control character follows the dashes ("--1" is two minus signs); "/* */"
/// skipped; "/*!…*/" and "/*M!…*/" (with or without a version number) hold code
/// that the server may run, depending on its version. The checks that decide
/// whether a statement only reads look at these pieces, never at the raw text.
class TSqlTokens
{
public:
    enum class TKind
    {
        Word, ///< a keyword, a name or a number; upper-cased
        Text, ///< a quoted text, without its quotes
        Name, ///< a name in backquotes, without them
        Symbol, ///< one character of punctuation or an operator
    };
    struct TToken
    {
        TKind kind = TKind::Symbol;
        QString text;
    };

    /// How the server's mode lets quotes be read.
    enum class TQuoting
    {
        Default, ///< a backslash escapes the next character in '…' and "…"
        NoBackslashEscapes, ///< NO_BACKSLASH_ESCAPES: a backslash is a character like any other
        AnsiQuotes, ///< ANSI_QUOTES: "…" is a name, in which a backslash escapes nothing
    };

    explicit TSqlTokens(const QString& statement, TQuoting quoting = TQuoting::Default);

    /// The statement read under each way of quoting: which one the server uses
    /// depends on a mode that may change, so a check that passes a statement
    /// must pass it under every reading.
    static QList<TSqlTokens> Readings(const QString& statement);

    const QList<TToken>& Tokens() const { return m_tokens; }
    /// Code inside "/*!…*/" or "/*M!…*/" (its pieces are in Tokens()).
    bool HasExecutableComment() const { return m_executable; }
    /// A part the server may read otherwise than this reading: a quote or a
    /// comment left open, a NUL character, "--" before a character outside ASCII.
    bool Unclear() const { return m_unclear; }
    /// Neither executable comments nor unclear parts: what the server runs is
    /// exactly what these pieces say.
    bool Plain() const { return !m_executable && !m_unclear; }

    /// The first word after any opening brackets; empty when the statement
    /// begins with anything else.
    QString FirstWord() const;
    /// The piece right after that first word (a procedure's name after CALL).
    QString AfterFirstWord() const;
    /// Whether the words follow one another somewhere (upper case).
    bool HasWords(const QStringList& sequence) const;
    /// Whether the statement writes a file of the server (INTO OUTFILE, INTO DUMPFILE).
    bool WritesFile() const;

private:
    void read(const QString& s, TQuoting quoting);
    qsizetype firstWordAt() const;

    QList<TToken> m_tokens;
    bool m_executable = false;
    bool m_unclear = false;
};
