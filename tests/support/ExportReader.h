#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// Reads exported files back with readers that share no code with the
/// writers: Python's html.parser, xml.etree, xlrd (XLS) and openpyxl (XLSX),
/// run by Debian's /usr/bin/python3 (a python3 earlier on PATH may lack the
/// packages). Each answers a JSON object; see the script in ExportReader.cpp.
class TExportReader
{
public:
    /// Writes the script into `dir`; check ready() before use.
    explicit TExportReader(const QTemporaryDir& dir);
    bool ready() const { return !m_python.isEmpty(); }
    QString whyNotReady() const { return m_problem; }

    /// mode: "html", "xml", "xls" or "xlsx". An empty object when the reader fails
    /// (its complaint goes to the test log).
    QJsonObject read(const QString& mode, const QString& path) const;

private:
    QString m_python;
    QString m_script;
    QString m_problem;
};

/// Runs python with args and parses what it prints as one JSON object. An empty
/// object when the run or the parse fails (the complaint goes to the test log).
QJsonObject RunJsonReader(const QString& python, const QStringList& args);

/// The lines of an exported text file: UTF-8 without its byte-order mark,
/// split at CR LF, without the empty piece after the last line break. None
/// when the file cannot be opened.
QStringList ExportedTextLines(const QString& path);
