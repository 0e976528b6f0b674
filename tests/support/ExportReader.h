#pragma once

#include <QJsonObject>
#include <QString>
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
