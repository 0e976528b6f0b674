#include "admin/TBackupLateKeys.h"

#include <QList>

namespace {

struct TLine
{
    qsizetype from = 0; ///< first byte of the line
    qsizetype to = 0; ///< one past its last byte, line end excluded
};

// The statement's lines; none when a line break sits inside quoted text (a
// default or a comment), so that such a table is taken as it stands.
QList<TLine> Lines(const QByteArray& text)
{
    QList<TLine> lines;
    char quote = '\0';
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == '\n')
                return {};
            if (c == '\\' && quote != '`')
                ++i;
            else if (c == quote)
                quote = '\0';
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '\n') {
            lines << TLine {start, i > start && text.at(i - 1) == '\r' ? i - 1 : i};
            start = i + 1;
        }
    }
    lines << TLine {start, text.size()};
    return lines;
}

} // namespace

TBackupLateKeys TBackupLateKeys::Split(const QByteArray& createTable)
{
    TBackupLateKeys result {createTable, {}};
    const QList<TLine> lines = Lines(createTable);
    if (lines.size() < 3)
        return result;
    // The table's options follow the closing parenthesis on the last line.
    const QByteArray options = createTable.mid(lines.last().from).toUpper();
    if (!options.startsWith(')') || !options.contains("ENGINE=INNODB"))
        return result;

    QList<qsizetype> late;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const TLine& line = lines.at(i);
        const QByteArray text = createTable.mid(line.from, line.to - line.from).trimmed();
        const QByteArray upper = text.toUpper();
        if (upper.startsWith("CONSTRAINT") || upper.startsWith("FOREIGN KEY") || upper.contains(" REFERENCES "))
            return result; // a foreign key may need the index the moment it is created
        if (upper.startsWith("KEY ") || upper.startsWith("INDEX "))
            late << i;
    }
    if (late.isEmpty())
        return result;

    QByteArray kept = createTable.left(lines.at(1).from);
    QList<QByteArray> keptLines;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const TLine& line = lines.at(i);
        QByteArray text = createTable.mid(line.from, line.to - line.from);
        if (late.contains(i)) {
            text = text.trimmed();
            if (text.endsWith(','))
                text.chop(1);
            result.keys << text;
        } else {
            keptLines << text;
        }
    }
    // The last definition kept loses the comma that led to a moved key.
    while (!keptLines.isEmpty() && keptLines.last().trimmed().isEmpty())
        keptLines.removeLast();
    if (keptLines.isEmpty())
        return {createTable, {}};
    QByteArray& last = keptLines.last();
    while (last.endsWith(' ') || last.endsWith('\t'))
        last.chop(1);
    if (last.endsWith(','))
        last.chop(1);
    const QByteArray lineEnd = createTable.contains("\r\n") ? "\r\n" : "\n";
    for (const QByteArray& text : keptLines)
        kept += text + lineEnd;
    kept += createTable.mid(lines.last().from);
    result.create = kept;
    return result;
}
