/*
 * Implements TFileDialogHandler with QFileDialog. The constructor installs this object and keeps
 * the handler it replaced. The destructor puts that handler back only if this one is still
 * installed. Execute picks a starting folder, sets up the dialog from the request, maps the
 * 1-based filter index both ways, and remembers the folder of each accepted file.
 */
#include "common/widgets/TShellFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TShellFileDialogs::TShellFileDialogs(QWidget* mainWindow)
    : m_mainWindow(mainWindow)
{
    m_previous = InstallFileDialogHandler(this);
}

TShellFileDialogs::~TShellFileDialogs()
{
    // If another handler has been installed since, it is left in place.
    if (InstalledFileDialogHandler() == this)
        InstallFileDialogHandler(m_previous);
}

TFileDialogAnswer TShellFileDialogs::Execute(const TFileDialogRequest& request)
{
    QString folder = request.folder;
    if (folder.isEmpty())
        folder = m_lastFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A folder that is gone (or never was): the nearest one above it that exists,
    // so the proposed name stays a whole path and not one relative to nowhere.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // Climbs until a folder exists. Example: /home/u/gone/deeper becomes /home/u/gone, then
    // /home/u. At the root, path() returns the folder itself, which ends the loop.
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();

    QFileDialog dialog(m_mainWindow, request.title);
    dialog.setObjectName(u"fileDialog"_s);
    const bool save = request.mode == TFileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex is 1-based; 0 or an index past the list leaves the dialog's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    }
    dialog.setDirectory(folder);
    if (!request.fileName.isEmpty())
        dialog.selectFile(QDir(folder).filePath(request.fileName));

    TFileDialogAnswer answer;
    // A cancelled dialog returns a default-constructed answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.fileName = dialog.selectedFiles().constFirst();
    // indexOf gives -1 when nothing matches or there are no filters, so the answer's index is 0
    // then.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // The next request without a folder opens where this file was chosen.
    m_lastFolder = QFileInfo(answer.fileName).absolutePath();
    return answer;
}
