/*
 * Writes a table to a device as XML through TExportStream: a Grid element with the title, one
 * Column element per column, then one Row per data row, ending with finish. The opening of a
 * column's cells and its null-cell element are built once per column and reused for every row.
 * Each row is assembled into one string before it goes to the stream.
 */
#include "grid/export/TXmlExportWriter.h"

#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Attribute values lose tabs and line breaks to blanks unless they are references.
QString attribute(const QString& text)
{
    // Tabs and line feeds are turned into character references after markup escaping, so the '&'
    // of those references is not escaped a second time.
    QString out = ExportMarkupText(text);
    out.replace(u"\t"_s, u"&#9;"_s);
    out.replace(u"\n"_s, u"&#10;"_s);
    return out;
}

} // namespace

void TXmlExportWriter::Write(const TExportTable& table, QIODevice& device)
{
    TExportStream out(device);
    const QList<TExportColumn>& columns = table.columns();
    out << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Grid title=\"" << attribute(table.title())
        << u"\">\r\n<Columns>\r\n";
    // The opening of every cell is the same in every row.
    QStringList openings;
    QStringList nulls;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const TExportColumn& column = columns.at(c);
        const QString name = attribute(column.caption);
        const QString type = ExportKindName(column.kind);
        out << u"<Column index=\"" << QString::number(c + 1) << u"\" name=\"" << name << u"\" type=\"" << type
            << u"\" width=\"" << QString::number(column.effectiveWidth()) << u"\"/>\r\n";
        openings << u"<Cell name=\""_s + name + u"\" type=\""_s + type + u"\">"_s;
        nulls << u"<Cell name=\""_s + name + u"\" type=\""_s + type + u"\" null=\"true\"/>"_s;
    }
    out << u"</Columns>\r\n";
    table.forEachRow([&](const QList<QVariant>& row) {
        QString line = u"<Row>"_s;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant& value = row.at(c);
            if (value.isNull()) {
                line += nulls.at(c);
                continue;
            }
            line += openings.at(c);
            line += ExportMarkupText(TExportTable::CanonicalText(columns.at(c), value));
            line += u"</Cell>"_s;
        }
        line += u"</Row>\r\n"_s;
        out << line;
    });
    out << u"</Grid>\r\n";
    out.finish();
}
