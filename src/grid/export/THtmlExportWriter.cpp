#include "grid/export/THtmlExportWriter.h"

#include "grid/export/TExportStream.h"
#include "grid/export/TExportTable.h"

#include <QDateTime>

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

// Spreadsheets count days from 1899-12-30; a day's time is the fraction.
const QDate kSerialBase(1899, 12, 30);

double serialOf(QDate date, QTime time = QTime(0, 0))
{
    return double(kSerialBase.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

/// The attributes that tell a spreadsheet what the cell holds: the value and
/// its number format for LibreOffice ("sdval", "sdnum", the format read in
/// English) and for Excel ("x:num", "x:str", "mso-number-format"). A text
/// is marked as text, so leading zeros stay and "=1+1" never becomes a formula.
QString typeAttributes(const TExportColumn& column, const QVariant& value)
{
    auto typed = [](double serial, const QString& code, const QString& excelCode) {
        const QString number = QString::number(serial, 'g', 17);
        return u" sdval=\"%1\" sdnum=\"1033;0;%2\" x:num=\"%1\" style=\"mso-number-format:'%3'\""_s.arg(
            number, code, excelCode);
    };
    switch (TExportTable::CellOf(column, value)) {
    case TExportCell::Empty:
        return {};
    case TExportCell::Number: {
        const QString code = QString::fromLatin1(TNumberLayout::Of(column.displayFormat).SheetCode());
        return typed(value.toDouble(), code.isEmpty() ? u"General"_s : code, code.isEmpty() ? u"General"_s : code);
    }
    case TExportCell::Date:
        return typed(serialOf(value.toDate()), u"YYYY-MM-DD"_s, u"yyyy\\-mm\\-dd"_s);
    case TExportCell::Time:
        return typed(serialOf(kSerialBase, value.toTime()), u"HH:MM:SS"_s, u"hh\\:mm\\:ss"_s);
    case TExportCell::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        return typed(
            serialOf(dateTime.date(), dateTime.time()), u"YYYY-MM-DD HH:MM:SS"_s, u"yyyy\\-mm\\-dd hh\\:mm\\:ss"_s);
    }
    case TExportCell::Boolean:
    case TExportCell::Text:
        break;
    }
    return u" sdnum=\"1033;0;@\" x:str style=\"mso-number-format:'\\@'\""_s;
}

} // namespace

void THtmlExportWriter::Write(const TExportTable& table, QIODevice& device)
{
    TExportStream out(device);
    const QList<TExportColumn>& columns = table.columns();
    out << u"<!DOCTYPE html>\r\n<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n<head>\r\n"
           u"<meta charset=\"utf-8\">\r\n<title>"
        << cellText(table.title()) << u"</title>\r\n<style>\r\n"
        << u"table { border-collapse: collapse; font-family: Tahoma, sans-serif; font-size: 10pt; }\r\n"
        << u"th, td { border: 1px solid #a0a0a0; padding: 2px 4px; vertical-align: top; }\r\n"
        << u"th { background: #e8e8e8; font-weight: bold; }\r\n"
        << u"td.n { text-align: right; }\r\n"
        << u"</style>\r\n</head>\r\n<body>\r\n<table>\r\n<thead>\r\n<tr>";
    // Captions are texts too: a caption "=A1" stays a caption.
    for (const TExportColumn& column : columns)
        out << u"<th sdnum=\"1033;0;@\" x:str>" << cellText(column.caption) << u"</th>";
    out << u"</tr>\r\n</thead>\r\n<tbody>\r\n";

    QList<bool> right;
    for (const TExportColumn& column : columns)
        right << column.isRightAligned();
    table.forEachRow([&](const QList<QVariant>& row) {
        QString line = u"<tr>"_s;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            line += right.at(c) ? u"<td class=\"n\""_s : u"<td"_s;
            line += typeAttributes(columns.at(c), row.at(c));
            line += u'>';
            line += cellText(TExportTable::DisplayText(columns.at(c), row.at(c)));
            line += u"</td>"_s;
        }
        line += u"</tr>\r\n"_s;
        out << line;
    });
    out << u"</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n";
    out.finish();
}
