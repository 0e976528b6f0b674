/*
 * Renders a TExportTable as fixed-column text through TExportStream. flat() cleans each caption
 * and cell and turns tabs and line breaks into blanks. TLayout holds one width and one alignment
 * per column. Write fills the layout from the captions, writes the caption line, then formats each
 * row the table passes to its forEachRow callback.
 */
#include "grid/export/TTextExportWriter.h"

#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"

using namespace Qt::StringLiterals;

namespace {

QString flat(const QString& text)
{
    QString out = ExportCleanText(text);
    for (QChar& c : out) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

struct TLayout
{
    QList<int> widths;
    QList<bool> right;

    QString line(const QStringList& cells) const
    {
        QString out;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += u' ';
            // Justifying only pads and never cuts. With widths {5, 3} and the second column
            // right-aligned, cells "ab" and "7" give "ab      7".
            out += right.at(c) ? cells.at(c).rightJustified(widths.at(c)) : cells.at(c).leftJustified(widths.at(c));
        }
        // This also strips blanks that ended the last cell's own text, not only the padding.
        while (out.endsWith(u' '))
            out.chop(1);
        out += u"\r\n"_s;
        return out;
    }
};

} // namespace

void TTextExportWriter::Write(const TExportTable& table, QIODevice& device)
{
    TExportStream out(device);
    out.writeBytes(QByteArray("\xEF\xBB\xBF"));
    const QList<TExportColumn>& columns = table.columns();
    TLayout layout;
    QStringList captions;
    for (const TExportColumn& column : columns) {
        captions << flat(column.caption);
        // A column is never narrower than its flattened caption.
        layout.widths << std::max(column.effectiveWidth(), int(captions.constLast().size()));
        layout.right << column.isRightAligned();
    }
    out << layout.line(captions);
    // The list is reused for every row and cleared at the start of each.
    QStringList cells;
    table.forEachRow([&](const QList<QVariant>& row) {
        cells.clear();
        // Each row is expected to hold at least one value per column.
        for (qsizetype c = 0; c < columns.size(); ++c)
            cells << flat(TExportTable::DisplayText(columns.at(c), row.at(c)));
        out << layout.line(cells);
    });
    out.finish();
}
