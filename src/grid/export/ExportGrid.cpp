/*
 * Runs an export from the save dialog to the written file. ChooseExportFormat and
 * WithExportExtension are applied twice: once inside the dialog's writtenFile callback and again
 * on the accepted answer, so the name the dialog reports and the file written agree. The write is
 * followed by an offer to open the file. How it is opened comes from a function-local static that
 * SetExportOpener swaps; while that static is empty, the shell opens the file.
 */
#include "grid/export/ExportGrid.h"

#include "common/CommonUtils.h"
#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"
#include "common/TClock.h"
#include "grid/export/ExportSources.h"
#include "grid/export/TExportFile.h"
#include "grid/export/TExportTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TExportOpener& opener()
{
    // The static is built on first use and starts empty, which routes openFile to OpenWithShell.
    static TExportOpener current;
    return current;
}

int openFile(const QString& fileName)
{
    if (const TExportOpener& custom = opener())
        return custom(fileName);
    return CommonUtils::OpenWithShell(fileName);
}

// The position of the dot that starts the extension in the file part, or -1.
qsizetype extensionDot(const QString& fileName)
{
    // Letters and digits of any script count, 1 to 8 of them.
    static const QRegularExpression extension(u"^[\\p{L}\\p{N}]{1,8}$"_s);
    // Both separator kinds are searched; with neither, slash is -1 and any dot after position 0
    // may qualify.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A name that is nothing but ".txt" has no base name to keep.
    if (dot <= slash + 1)
        return -1;
    // "wyniki.txt" gives 6; a title like "… zest. mies._2013_05_15" gives -1, because the text
    // after its dot holds a blank and underscores.
    return extension.match(fileName.mid(dot + 1)).hasMatch() ? dot : -1;
}

} // namespace

QString ExportDoneQuestion()
{
    return u"Eksport zakończono, czy otworzyć wyeksportowany plik?"_s;
}

QString ExportProposedFileName(const QString& prefix, QDate today)
{
    QString name = prefix + today.toString(u"yyyy_MM_dd"_s);
    // The date part has no colons, so only colons in the prefix are affected.
    name.replace(u':', u'_');
    return name;
}

QString ExportTypedExtension(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

TExportFormat ChooseExportFormat(TExportFormat callerFormat, int chosenFilterIndex, const QString& fileName)
{
    // With caller format 1, list entry 3 and the name "wyniki", format 3 is written; with
    // "wyniki.txt" the typed extension wins and format 1 stays.
    if (ExportTypedExtension(fileName).isEmpty() && IsExportFormatNumber(chosenFilterIndex)
        && chosenFilterIndex != int(callerFormat))
        return TExportFormat(chosenFilterIndex);
    return callerFormat;
}

QString WithExportExtension(const QString& fileName, TExportFormat format)
{
    const qsizetype dot = extensionDot(fileName);
    return (dot < 0 ? fileName : fileName.left(dot)) + ExportExtension(format);
}

TExportOpener SetExportOpener(TExportOpener newOpener)
{
    // The old opener is moved out before the new one is stored, so it can be handed back intact.
    TExportOpener previous = std::move(opener());
    opener() = std::move(newOpener);
    return previous;
}

bool ExportGrid(const TExportTable& table, const QString& prefix, int format)
{
    // The number is checked before any dialog appears.
    if (!IsExportFormatNumber(format))
        throw std::out_of_range("ExportGrid: format must be 1..5");
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Save;
    request.title = u"Zapisz jako"_s;
    request.fileName = ExportProposedFileName(prefix, TClock::today());
    request.filter = ExportFilterText();
    request.filterIndex = format;
    request.writtenFile = [format](const TFileDialogAnswer& a) {
        return WithExportExtension(a.fileName, ChooseExportFormat(TExportFormat(format), a.filterIndex, a.fileName));
    };
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    // A blank name is treated like a cancel: nothing is written.
    if (!answer.accepted || answer.fileName.trimmed().isEmpty())
        return false;

    const TExportFormat chosen = ChooseExportFormat(TExportFormat(format), answer.filterIndex, answer.fileName);
    // Made absolute, so the question's footer shows the full location.
    const QString fileName = QFileInfo(WithExportExtension(answer.fileName, chosen)).absoluteFilePath();
    // A write failure throws here, before the question is asked.
    ExportTableToFile(table, fileName, chosen);
    if (AskOkCancel(ExportDoneQuestion(), QDir::toNativeSeparators(fileName)))
        openFile(fileName);
    return true;
}

bool ExportGrid(const TDataSet& dataSet, const QStringList& fields, const QString& prefix, int format)
{
    return ExportGrid(FromDataSet(dataSet, fields), prefix, format);
}
