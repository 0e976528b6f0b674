#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// Open and save dialogs go through the call below, which describes the dialog
/// and hands it to the installed TFileDialogHandler: the real file dialog in the
/// program, a scripted answer in tests. Core code (exports, backups) can thus
/// ask for a file name without knowing about windows.

enum class TFileDialogMode
{
    Save,
    Open,
};

/// One entry of the dialog's type list.
struct TFileFilter
{
    QString name; ///< as the list shows it: "Plik tekstowy (*.txt)"
    QStringList patterns; ///< "*.txt"; several were separated by ";"

    friend bool operator==(const TFileFilter&, const TFileFilter&) = default;
};

struct TFileDialogAnswer
{
    bool accepted = false;
    QString fileName; ///< as chosen, with its folder; nothing added
    int filterIndex = 0; ///< the type-list entry selected when the dialog closed, from 1; 0 when unknown
};

struct TFileDialogRequest
{
    TFileDialogMode mode = TFileDialogMode::Save;
    QString title; ///< empty: the dialog's own title
    QString fileName; ///< proposed name, without folder
    QString folder; ///< where the dialog opens; empty: where it was last used
    /// The type list in the form "Name (*.ext)|*.ext|Name 2 (*.a;*.b)|*.a;*.b".
    QString filter;
    int filterIndex = 1; ///< preselected type-list entry, counted from 1

    /// Save: before a file the user chose is replaced, the user is asked (see
    /// ExecuteFileDialog). Off only where nothing is replaced by the choice.
    bool confirmOverwrite = true;
    /// Save: the extension (without the dot) the caller adds to a chosen name
    /// that has none, so that the question looks at the file really written.
    QString defaultSuffix;
    /// Save: the file the caller writes for an answer, where that is more than
    /// the chosen name with defaultSuffix (an export takes the extension of the
    /// chosen type). Empty: the chosen name with defaultSuffix.
    std::function<QString(const TFileDialogAnswer&)> writtenFile;
};

/// Presents file dialogs; Execute returns when the user has chosen or cancelled.
class TFileDialogHandler
{
public:
    virtual ~TFileDialogHandler() = default;
    virtual TFileDialogAnswer Execute(const TFileDialogRequest& request) = 0;
};

/// Installs handler (not owned; it must outlive its installation) and returns the
/// one it replaces, so that a scoped installer can put that one back.
TFileDialogHandler* InstallFileDialogHandler(TFileDialogHandler* handler);
/// Removes handler if it is the installed one; a newer installation stays.
void UninstallFileDialogHandler(TFileDialogHandler* handler);
TFileDialogHandler* InstalledFileDialogHandler();

/// Shows the dialog through the installed handler. Without one it writes the
/// request to stderr and answers as if the user cancelled, so core code never
/// waits for a window that does not exist. A save dialog whose file exists
/// asks whether to replace it (ConfirmReplace); "No" shows the dialog again
/// on the chosen name, so the user picks another name or cancels.
TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& request);
/// The file a save answer leads to: writtenFile's, else the chosen name with
/// defaultSuffix added when it has no extension.
QString WrittenFileName(const TFileDialogRequest& request, const TFileDialogAnswer& answer);
/// True when `path` does not exist or the user agrees to replace it: the
/// question "Plik „name” już istnieje. Czy go zastąpić?" with the folder as footer.
bool ConfirmReplace(const QString& path);

/// Splits "Name (*.ext)|*.ext|…" into its entries. A trailing name without
/// patterns takes the patterns from its own brackets.
QList<TFileFilter> ParseFileFilter(const QString& filter);
/// The same type list in Qt's form, one entry per string: "Name (*.ext)" when
/// the name already shows the patterns, otherwise "Name (*.a *.b)".
QStringList QtNameFilters(const QString& filter);
