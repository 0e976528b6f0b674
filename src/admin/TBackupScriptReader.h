#pragma once

#include <QByteArray>

#include <functional>

class TBackupInput;

/// Splits a backup script into statements while it streams in, as the
/// command-line client does: quotes with their escapes, "--" and "#" comment
/// lines (dropped), "/* */" comments (kept: "/*!" ones are code), and
/// "DELIMITER" lines. Statements are the script's own bytes.
class TBackupScriptReader
{
public:
    /// A statement longer than this is not ours (a damaged or foreign file).
    static constexpr qsizetype MaxStatementBytes = 64 * 1024 * 1024;

    explicit TBackupScriptReader(TBackupInput& input);

    /// The next statement without its delimiter, and the line it starts on;
    /// false at the end of the script. A statement over MaxStatementBytes comes
    /// back empty with TooLong() set.
    bool Next(QByteArray& statement, qint64& line);

    /// Text was left after the last delimiter (a cut-off file).
    bool EndedInsideStatement() const { return m_endedInside; }
    /// The last thing in the script was a "-- Dump completed" comment line.
    bool Completed() const { return m_completed; }
    /// The script's first comment line (our header or the dump tool's).
    const QByteArray& FirstComment() const { return m_firstComment; }
    bool TooLong() const { return m_tooLong; }
    /// Receives every plain byte as it is read (for a checksum).
    void SetTap(std::function<void(const QByteArray&)> tap) { m_tap = std::move(tap); }

private:
    bool Fill();
    static constexpr int End = -1;
    /// The next byte (0..255), End after the last one.
    int Peek(qsizetype ahead = 0);
    QByteArray RestOfLine();
    /// Appends the bytes up to the next stop byte (or `alsoStop`) within the
    /// buffer and returns how many.
    qsizetype TakeRun(QByteArray& statement, const bool* stops, char alsoStop);

    TBackupInput& m_input;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    QByteArray m_delimiter = ";";
    qint64 m_line = 1;
    bool m_endedInside = false;
    bool m_completed = false;
    bool m_tooLong = false;
    bool m_sawComment = false;
    QByteArray m_firstComment;
    std::function<void(const QByteArray&)> m_tap;
};
