#include "grid/export/THtmlExportWriter.h"

#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"

using namespace Qt::StringLiterals;

namespace {

QString cellText(const QString& text)
{
    QString escaped = ExportMarkupText(text);
    // A line break inside a cell stays one on the page.
    escaped.replace(u"&#13;\n"_s, u"<br>"_s);
    escaped.replace(u"&#13;"_s, u"<br>"_s);
    escaped.replace(u"\n"_s, u"<br>"_s);
    return escaped;
}

} // namespace

void THtmlExportWriter::Write(const TExportTable& table, QIODevice& device)
{
    TExportStream out(device);
    const QList<TExportColumn>& columns = table.columns();
    out << u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" << cellText(table.title())
        << u"</title>\r\n<style>\r\n"
        << u"table { border-collapse: collapse; font-family: Tahoma, sans-serif; font-size: 10pt; }\r\n"
        << u"th, td { border: 1px solid #a0a0a0; padding: 2px 4px; vertical-align: top; }\r\n"
        << u"th { background: #e8e8e8; font-weight: bold; }\r\n"
        << u"td.n { text-align: right; }\r\n"
        << u"</style>\r\n</head>\r\n<body>\r\n<table>\r\n<thead>\r\n<tr>";
    for (const TExportColumn& column : columns)
        out << u"<th>" << cellText(column.caption) << u"</th>";
    out << u"</tr>\r\n</thead>\r\n<tbody>\r\n";

    QList<bool> right;
    for (const TExportColumn& column : columns)
        right << column.isRightAligned();
    table.forEachRow([&](const QList<QVariant>& row) {
        QString line = u"<tr>"_s;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            line += right.at(c) ? u"<td class=\"n\">"_s : u"<td>"_s;
            line += cellText(TExportTable::DisplayText(columns.at(c), row.at(c)));
            line += u"</td>"_s;
        }
        line += u"</tr>\r\n"_s;
        out << line;
    });
    out << u"</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n";
    out.finish();
}
