/*
 * Reads exported files back outside the program, through Python. TExportReader's constructor
 * writes the embedded script into a temporary folder and checks that the interpreter can import
 * xlrd and openpyxl. Only then does it record the interpreter, which is what ready() reports. read
 * passes the script, a mode and a file to RunJsonReader, which runs it and parses the single JSON
 * object it prints. ExportedTextLines handles plain-text exports in C++ without the script.
 */
#include "ExportReader.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// For each mode the script prints one JSON object. For HTML it gives the doctype, charset, title,
// every row's cells (tag, text, class) and the sorted set of tags used, with a br inside a cell
// turned into a newline. For XML it gives the root, its title, the column attributes and each
// cell's name, type, null flag and text. For XLS and XLSX each cell is type, value, number format
// and bold flag, with dates as ISO text. The full row list is filled only for sheets under 100
// rows, while the last row is always given.
const char* const readerScript = R"PY(
import datetime, json, sys

def plain(v):
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    return v

mode, path = sys.argv[1], sys.argv[2]
out = {}
if mode == 'html':
    from html.parser import HTMLParser
    class Reader(HTMLParser):
        def __init__(self):
            super().__init__(convert_charrefs=True)
            self.decl = None; self.charset = None; self.title = ''; self.rows = []
            self.cell = None; self.intitle = False; self.tags = []
        def handle_decl(self, decl): self.decl = decl
        def handle_starttag(self, tag, attrs):
            self.tags.append(tag)
            a = dict(attrs)
            if tag == 'meta' and 'charset' in a: self.charset = a['charset']
            if tag == 'title': self.intitle = True
            if tag == 'tr': self.rows.append([])
            if tag in ('td', 'th'): self.cell = {'tag': tag, 'text': '', 'class': a.get('class')}
            if tag == 'br' and self.cell is not None: self.cell['text'] += '\n'
        def handle_endtag(self, tag):
            if tag == 'title': self.intitle = False
            if tag in ('td', 'th'):
                self.rows[-1].append(self.cell); self.cell = None
        def handle_data(self, data):
            if self.intitle: self.title += data
            elif self.cell is not None: self.cell['text'] += data
    raw = open(path, 'rb').read()
    r = Reader(); r.feed(raw.decode('utf-8')); r.close()
    out = {'decl': r.decl, 'charset': r.charset, 'title': r.title, 'rows': r.rows,
           'tags': sorted(set(r.tags))}
elif mode == 'xml':
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    out = {'root': root.tag, 'title': root.get('title'),
           'columns': [dict(c.attrib) for c in root.find('Columns')],
           'rows': [[{'name': c.get('name'), 'type': c.get('type'), 'null': c.get('null'), 'text': c.text}
                     for c in row] for row in root.findall('Row')]}
elif mode == 'xls':
    import io, xlrd
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log, formatting_info=True, ragged_rows=True)
    sh = book.sheet_by_index(0)
    names = {1: 's', 2: 'n', 3: 'd', 4: 'b', 5: 'e', 6: 'blank'}
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                row.append(None); continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            row.append([names.get(cell.ctype, '?'), cell.value, book.format_map[xf.format_key].format_str,
                        bool(font.bold)])
        rows.append(row)
    out = {'sheet': sh.name, 'nrows': sh.nrows, 'ncols': sh.ncols, 'rows': rows if sh.nrows < 100 else [],
           'last': rows[-1] if rows else [], 'sheets': book.nsheets,
           'widths': {str(c): i.width for c, i in sh.colinfo_map.items()},
           'log': '\n'.join(l for l in log.getvalue().splitlines() if 'WARNING' in l or '***' in l)}
elif mode == 'xlsx':
    import openpyxl
    book = openpyxl.load_workbook(path)
    sh = book.worksheets[0]
    rows = []
    if sh.max_row < 100:
        for row in sh.iter_rows():
            rows.append([None if c.value is None else [c.data_type, plain(c.value), c.number_format, bool(c.font.b)]
                         for c in row])
    last = [None if c.value is None else [c.data_type, plain(c.value), c.number_format, bool(c.font.b)]
            for c in next(sh.iter_rows(min_row=sh.max_row, max_row=sh.max_row))]
    out = {'sheet': sh.title, 'nrows': sh.max_row, 'ncols': sh.max_column, 'rows': rows, 'last': last,
           'sheets': len(book.worksheets),
           'widths': {k: v.width for k, v in sh.column_dimensions.items() if v.customWidth}}
json.dump(out, sys.stdout)
)PY";

} // namespace

TExportReader::TExportReader(const QTemporaryDir& dir)
{
    m_script = dir.filePath(u"read_export.py"_s);
    QFile script(m_script);
    // On any failure m_python stays empty, so ready() is false and whyNotReady() gives this
    // reason.
    if (!script.open(QIODevice::WriteOnly) || script.write(readerScript) < 0) {
        m_problem = u"cannot write the reader script"_s;
        return;
    }
    script.close();
    const QString python = u"/usr/bin/python3"_s;
    // QProcess::execute returns the exit code, or a negative value when python cannot start or
    // crashes. Any of these counts as not ready, so a missing package shows up once as a clear
    // reason instead of as empty results from every read.
    if (QProcess::execute(python, {u"-c"_s, u"import xlrd, openpyxl"_s}) != 0) {
        m_problem = u"/usr/bin/python3 needs the Debian packages python3-xlrd and python3-openpyxl"_s;
        return;
    }
    // Set only after both checks pass, because a non-empty m_python is the whole readiness flag.
    m_python = python;
}

QJsonObject TExportReader::read(const QString& mode, const QString& path) const
{
    // When ready() is false this passes an empty program name, so the run fails and an empty
    // object comes back.
    return RunJsonReader(m_python, {m_script, mode, path});
}

QJsonObject RunJsonReader(const QString& python, const QStringList& args)
{
    QProcess reader;
    reader.start(python, args);
    // -1 means no timeout, so a reader that hangs blocks the test. A Python exception gives a
    // non-zero exit, and its traceback on stderr is logged here.
    if (!reader.waitForFinished(-1) || reader.exitCode() != 0) {
        qWarning().noquote() << "reader failed:" << args.join(u' ') << reader.readAllStandardError();
        return {};
    }
    QJsonParseError error;
    // If the output is valid JSON but not an object, object() gives an empty object as well.
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "unreadable reader output" << error.errorString();
        return {};
    }
    return json.object();
}

QStringList ExportedTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // This removes every U+FEFF in the text, not only a leading byte-order mark.
    text.remove(QChar(0xFEFF));
    // Only CR LF ends a line, so a lone LF stays inside a line. For example, "a\r\nb\nc\r\n"
    // splits into "a", "b\nc" and "", and the trailing empty piece is then dropped.
    QStringList result = text.split(u"\r\n"_s);
    if (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}
