#include "grid/export/TExportFile.h"

#include "common/Errors.h"
#include "grid/export/TExportTable.h"
#include "grid/export/THtmlExportWriter.h"
#include "grid/export/TTextExportWriter.h"
#include "grid/export/TXlsExportWriter.h"
#include "grid/export/TXlsxExportWriter.h"
#include "grid/export/TXmlExportWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

QString forMessage(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

[[noreturn]] void throwCannotCreate(const QString& fileName, const QString& reason)
{
    throw TError(u"Nie można utworzyć pliku \"%1\"."_s.arg(forMessage(fileName)), reason);
}

std::filesystem::path nativePath(const QString& fileName)
{
    return std::filesystem::path(fileName.toStdU16String());
}

void writeThroughDevice(const TExportTable& table, const QString& fileName, TExportFormat format)
{
    QSaveFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::WriteOnly))
        throwCannotCreate(fileName, file.errorString());
    switch (format) {
    case TExportFormat::Html:
        THtmlExportWriter::Write(table, file);
        break;
    case TExportFormat::Xml:
        TXmlExportWriter::Write(table, file);
        break;
    case TExportFormat::Xls:
        TXlsExportWriter::Write(table, file);
        break;
    case TExportFormat::Text:
        TTextExportWriter::Write(table, file);
        break;
    case TExportFormat::Xlsx:
        break;
    }
    // Without commit the temporary file is dropped when `file` goes.
    if (!file.commit())
        throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), file.errorString());
}

// libxlsxwriter writes only to a name: give it a temporary one in the same
// folder and move the finished file over the target in one step.
void writeXlsx(const TExportTable& table, const QString& fileName)
{
    const QFileInfo target(fileName);
    if (target.isDir())
        throwCannotCreate(fileName, u"Pod tą nazwą istnieje folder."_s);
    QTemporaryFile temporary(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
    if (!temporary.open())
        throwCannotCreate(fileName, temporary.errorString());
    const QString temporaryName = temporary.fileName();
    temporary.close();
    TXlsxExportWriter::Write(table, temporaryName);
    // A temporary file is private to its owner; the export is an ordinary file.
    QFile::setPermissions(temporaryName,
        target.exists() ? target.permissions()
                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup
                | QFile::ReadOther);
    std::error_code error;
    std::filesystem::rename(nativePath(temporaryName), nativePath(fileName), error);
    if (error)
        throw TError(
            u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), QString::fromStdString(error.message()));
    // The temporary object now names nothing; its removal finds no file.
}

} // namespace

void ExportTableToFile(const TExportTable& source, const QString& fileName, TExportFormat format)
{
    if (fileName.isEmpty())
        throwCannotCreate(fileName, u"Nie podano nazwy pliku."_s);
    TExportTable table = source;
    if (table.title().isEmpty())
        table.setTitle(QFileInfo(fileName).completeBaseName());
    if (format == TExportFormat::Xlsx)
        writeXlsx(table, fileName);
    else
        writeThroughDevice(table, fileName, format);
}
