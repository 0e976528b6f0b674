#include "admin/TBackupScriptReader.h"

#include "admin/TBackupCipher.h"

#include <QByteArrayList>

TBackupScriptReader::TBackupScriptReader(TBackupInput& input)
    : m_input(input)
{ }

// Drops the consumed part of the buffer before appending, so it holds only unread bytes. An empty
// read counts as the end, and later calls never read again.
bool TBackupScriptReader::Fill()
{
    if (m_eof)
        return false;
    const QByteArray more = m_input.Read();
    if (more.isEmpty()) {
        m_eof = true;
        return false;
    }
    if (m_tap)
        m_tap(more);
    m_buffer = m_buffer.mid(m_pos) + more;
    m_pos = 0;
    return true;
}

// Fills until the byte at m_pos + ahead exists. Because Fill replaces the buffer, any pointer into
// it is stale after a Peek.
int TBackupScriptReader::Peek(qsizetype ahead)
{
    while (m_pos + ahead >= m_buffer.size())
        if (!Fill())
            return End;
    return static_cast<unsigned char>(m_buffer.at(m_pos + ahead));
}

// Consumes the newline and counts it, but returns without it. A trailing '\r' is cut, so CRLF
// lines read like LF ones.
QByteArray TBackupScriptReader::RestOfLine()
{
    QByteArray text;
    for (int c = Peek(); c != End && c != '\n'; c = Peek()) {
        text += char(c);
        ++m_pos;
    }
    if (Peek() == '\n') {
        ++m_pos;
        ++m_line;
    }
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

namespace {

// The bytes that end a run of ordinary text: inside quotes, and outside.
struct TStops
{
    // Only the closing quote, backslash and newline need a look inside a quote. Outside one, the
    // quotes, newline and comment starts do, and the caller also stops at the delimiter's first
    // byte.
    bool inQuote[3][256] = {};
    bool plain[256] = {};
    TStops()
    {
        const char quotes[3] = {'\'', '"', '`'};
        for (int q = 0; q < 3; ++q)
            for (const char c : {quotes[q], '\\', '\n'})
                inQuote[q][static_cast<unsigned char>(c)] = true;
        for (const char c : {'\'', '"', '`', '\n', '#', '-', '/'})
            plain[static_cast<unsigned char>(c)] = true;
    }
    const bool* ForQuote(int quote) const { return inQuote[quote == '\'' ? 0 : quote == '"' ? 1 : 2]; }
};

} // namespace

// Takes the data pointer only after Peek, which may refill. The run also ends at the buffer's end,
// and the caller's next Peek fetches more. Past MaxStatementBytes the statement keeps its first
// bytes and m_tooLong is set.
qsizetype TBackupScriptReader::TakeRun(QByteArray& statement, const bool* stops, char alsoStop)
{
    if (Peek() == End)
        return 0;
    const char* data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    qsizetype end = m_pos;
    while (end < size && !stops[static_cast<unsigned char>(data[end])] && data[end] != alsoStop)
        ++end;
    const qsizetype run = end - m_pos;
    if (statement.size() + run <= MaxStatementBytes) {
        statement.append(data + m_pos, run);
    } else {
        statement.append(data + m_pos, qMax<qsizetype>(0, MaxStatementBytes - statement.size()));
        m_tooLong = true;
    }
    m_pos = end;
    return run;
}

bool TBackupScriptReader::Next(QByteArray& statement, qint64& line)
{
    static const TStops stops;
    // Emptied, not freed: the next statement is usually as long as this one.
    statement.resize(0);
    m_tooLong = false;
    bool blank = true; // nothing but white space since the last statement
    line = m_line;
    int quote = 0;
    // Like TakeRun, keeps at most MaxStatementBytes and only marks the rest as too long.
    const auto keep = [&](int c) {
        if (statement.size() < MaxStatementBytes)
            statement += char(c);
        else
            m_tooLong = true;
    };

    for (;;) {
        // Ordinary text is taken in runs; only the bytes that matter are
        // looked at one by one below.
        if (quote)
            TakeRun(statement, stops.ForQuote(quote), '\n');
        else if (!blank)
            TakeRun(statement, stops.plain, m_delimiter.at(0));
        const int c = Peek();
        if (c == End)
            break;
        if (quote) {
            ++m_pos;
            keep(c);
            if (c == '\n')
                ++m_line;
            // Backticks know no backslash escape. Within the other quotes, the escaped byte is
            // kept unread, so "\'" never closes a quote.
            if (c == '\\' && quote != '`') {
                const int next = Peek();
                if (next != End) {
                    ++m_pos;
                    keep(next);
                    if (next == '\n')
                        ++m_line;
                }
            } else if (c == quote) {
                if (Peek() == quote) { // a doubled quote stays inside
                    ++m_pos;
                    keep(c);
                } else {
                    quote = 0;
                }
            }
            continue;
        }
        if (blank && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            ++m_pos;
            if (c == '\n')
                ++m_line;
            line = m_line;
            continue;
        }
        if (blank && (c == 'D' || c == 'd')) {
            // "DELIMITER x" is a client command of its own line.
            QByteArray word;
            // Reads ten bytes ahead so that "DELIMITER" needs a space or tab after it. Bytes past
            // the end are turned into zeros by qMax.
            for (qsizetype i = 0; i < 10; ++i)
                word += char(qMax(Peek(i), 0));
            if (word.left(9).toUpper() == "DELIMITER" && (word.at(9) == ' ' || word.at(9) == '\t')) {
                // Drops the word and its separator, and the first word becomes the delimiter. For
                // example, "DELIMITER ;;" makes ";;" the delimiter.
                const QByteArray value = RestOfLine().mid(10).trimmed();
                if (!value.isEmpty())
                    m_delimiter = value.split(' ').first();
                line = m_line;
                continue;
            }
        }
        // Two dashes count as a comment only before white space or the end, so "a--b" stays text.
        if (c == '#'
            || (c == '-' && Peek(1) == '-'
                && (Peek(2) == ' ' || Peek(2) == '\t' || Peek(2) == '\r' || Peek(2) == '\n' || Peek(2) == End))) {
            const QByteArray comment = RestOfLine();
            if (!m_sawComment) {
                m_sawComment = true;
                m_firstComment = comment;
            }
            // Between statements, the completion mark follows the latest comment, and any later
            // statement text clears it. Inside a statement, the comment becomes a newline so that
            // the words around it stay apart.
            if (blank)
                m_completed = comment.startsWith("-- Dump completed");
            else
                keep('\n');
            if (blank)
                line = m_line;
            continue;
        }
        if (c == '/' && Peek(1) == '*') {
            // Kept whole: "/*!NNNNN ... */" is code for the server.
            blank = false;
            m_completed = false;
            keep('/');
            keep('*');
            m_pos += 2;
            for (;;) {
                const int d = Peek();
                if (d == End)
                    break;
                ++m_pos;
                keep(d);
                if (d == '\n')
                    ++m_line;
                if (d == '*' && Peek() == '/') {
                    ++m_pos;
                    keep('/');
                    break;
                }
            }
            continue;
        }
        if (c == static_cast<unsigned char>(m_delimiter.at(0))) {
            bool match = true;
            for (qsizetype i = 1; i < m_delimiter.size() && match; ++i)
                match = Peek(i) == static_cast<unsigned char>(m_delimiter.at(i));
            if (match) {
                m_pos += m_delimiter.size();
                if (!blank)
                    return true;
                continue; // an empty statement
            }
        }
        blank = false;
        m_completed = false;
        ++m_pos;
        keep(c);
        if (c == '\n')
            ++m_line;
        if (c == '\'' || c == '"' || c == '`')
            quote = c;
    }
    // The unfinished rest is returned, and m_endedInside marks that it was cut off.
    m_endedInside = !blank;
    if (!blank)
        return true; // the cut-off rest, for the caller to judge
    return false;
}
