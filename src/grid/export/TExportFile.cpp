#include "grid/export/TExportFile.h"

#include "common/Errors.h"
#include "grid/export/TExportTable.h"
#include "grid/export/THtmlExportWriter.h"
#include "grid/export/TTextExportWriter.h"
#include "grid/export/TXlsExportWriter.h"
#include "grid/export/TXlsxExportWriter.h"
#include "grid/export/TXmlExportWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <functional>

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

// Root may write anything, so the file's own permission bits decide: a file
// nobody may write stays as it is, whoever runs the program.
void refuseReadOnly(const QString& fileName)
{
    const QFileInfo target(fileName);
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (target.isFile() && !(target.permissions() & kWrite))
        throwCannotCreate(fileName, u"Plik jest tylko do odczytu."_s);
}

/// Opens the save file, lets `write` fill it and puts it in place of the
/// target; without commit the temporary file is dropped when `file` goes.
void writeThroughDevice(const QString& fileName, const std::function<void(QSaveFile&)>& write)
{
    QSaveFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::WriteOnly))
        throwCannotCreate(fileName, file.errorString());
    write(file);
    if (!file.commit())
        throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), file.errorString());
}

void writeFormat(const TExportTable& table, QIODevice& device, TExportFormat format)
{
    switch (format) {
    case TExportFormat::Html:
        THtmlExportWriter::Write(table, device);
        break;
    case TExportFormat::Xml:
        TXmlExportWriter::Write(table, device);
        break;
    case TExportFormat::Xls:
        TXlsExportWriter::Write(table, device);
        break;
    case TExportFormat::Text:
        TTextExportWriter::Write(table, device);
        break;
    case TExportFormat::Xlsx:
        break;
    }
}

void copyInto(const QString& sourceName, QSaveFile& file, const QString& fileName)
{
    QFile source(sourceName);
    if (!source.open(QIODevice::ReadOnly))
        throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), source.errorString());
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), source.errorString());
        if (file.write(chunk) != chunk.size())
            throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(forMessage(fileName)), file.errorString());
    }
}

// libxlsxwriter writes only to a name: it writes into a private folder of the
// system's temporary place (removed with `folder` when the export ends), and only
// the finished workbook goes through the save file like every other format, so
// nothing of a broken or killed export is left beside the target.
void writeXlsx(const TExportTable& table, const QString& fileName)
{
    const QTemporaryDir folder;
    if (!folder.isValid())
        throwCannotCreate(fileName, folder.errorString());
    const QString workbookName = folder.filePath(u"eksport.xlsx"_s);
    TXlsxExportWriter::Write(table, workbookName);
    writeThroughDevice(fileName, [&](QSaveFile& file) { copyInto(workbookName, file, fileName); });
}

} // namespace

void ExportTableToFile(const TExportTable& source, const QString& fileName, TExportFormat format)
{
    if (fileName.isEmpty())
        throwCannotCreate(fileName, u"Nie podano nazwy pliku."_s);
    TExportTable table = source;
    if (table.title().isEmpty())
        table.setTitle(QFileInfo(fileName).completeBaseName());
    refuseReadOnly(fileName);
    if (format == TExportFormat::Xlsx)
        writeXlsx(table, fileName);
    else
        writeThroughDevice(fileName, [&](QSaveFile& file) { writeFormat(table, file, format); });
}
