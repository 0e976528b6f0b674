#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

/// Every message and question of the program goes through the calls below. They
/// describe the dialog and hand it to the installed TMessageDialogHandler: the
/// real windows in the program, a scripted responder in tests. Core code may
/// therefore ask in the middle of a post without knowing about windows.

/// Kind of a message dialog; the numbers are the ones callers pass.
enum class DialogKind : int
{
    Warning = 0,
    Error = 1,
    Information = 2,
    Confirmation = 3,
};

/// Result of a dialog: the value of the pressed button.
enum class TModalResult : int
{
    None = 0, ///< no button pressed: a task dialog that could not be shown
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    Close = 8, ///< Escape or the close box: the user chose none of the buttons
    All = 12,
    NoToAll = 13,
    YesToAll = 14,
};

/// The two presentations: the program's own message window with a footer strip,
/// and the task dialog (bold main instruction, content text below it).
enum class TDialogStyle
{
    Message,
    Task,
    Plain, ///< the platform's plain message box: the message and one "OK" button
};

struct TDialogButton
{
    QString caption; ///< "&" marks the accelerator letter
    TModalResult result = TModalResult::None;

    friend bool operator==(const TDialogButton&, const TDialogButton&) = default;
};

/// Everything a handler needs to present one dialog.
struct TDialogRequest
{
    TDialogStyle style = TDialogStyle::Message;
    DialogKind kind = DialogKind::Information;
    QString caption; ///< window title
    QString message; ///< main text (task dialog: main instruction); may hold line breaks
    QString footer; ///< message dialog only: the footer strip, hidden when empty
    QString content; ///< task dialog only: the text below the main instruction
    QList<TDialogButton> buttons; ///< the visible buttons, left to right
    int defaultButton = 0; ///< index into buttons of the button Enter presses; -1 for none

    QStringList captions() const;
};

/// Presents dialogs. Execute returns only when the user has answered; Escape and
/// the close box answer TModalResult::Close, never the result of a button, so
/// that closing a question cannot start what one of its buttons offers. A task
/// dialog that cannot be shown answers TModalResult::None.
class TMessageDialogHandler
{
public:
    virtual ~TMessageDialogHandler() = default;
    virtual TModalResult Execute(const TDialogRequest& request) = 0;
};

/// Installs handler (not owned; it must outlive its installation) and returns the
/// one it replaces, so that a scoped installer can put that one back.
TMessageDialogHandler* InstallMessageDialogHandler(TMessageDialogHandler* handler);
/// Removes handler if it is the installed one; a newer installation stays.
void UninstallMessageDialogHandler(TMessageDialogHandler* handler);
TMessageDialogHandler* InstalledMessageDialogHandler();

/// Window metrics of the message dialog: the client height grows by one line
/// step for every line beyond the second; wrapped lines do not count.
constexpr int kMessageDialogWidth = 472;
constexpr int kMessageDialogHeight = 161;
constexpr int kMessageDialogLineStep = 18;
int MessageDialogLineCount(const QString& message);
int MessageDialogClientHeight(const QString& message);

/// Window title of a kind: "Warning", "Error", "Information", "Confirm".
QString DialogKindCaption(DialogKind kind);

/// The request ShowMessageDialog hands to the handler: the four buttons "OK",
/// "Cancel", "&Abort", "&Retry" answer 1, 2, 3 and 5; captions (up to four)
/// replace them, an empty caption hides its button, the first button always
/// shows. Error forces "&Abort" on the first button, Confirmation shows the second.
TDialogRequest MessageDialogRequest(
    DialogKind kind, const QString& message, const QString& footer = {}, const QStringList& captions = {});

// When no handler is installed the calls below write the message to stderr and
// answer as if the user pressed Escape (task dialogs: as if they could not be
// shown), so core code never blocks on a missing window.

/// Returns the pressed button's result: Ok, Cancel, Abort or Ignore (the fourth
/// button); Close for Escape and the close box.
TModalResult ShowMessageDialog(
    DialogKind kind, const QString& message, const QString& footer = {}, const QStringList& captions = {});
TModalResult ShowDialogKind(const QString& message, DialogKind kind, const QString& footer = {});
/// The three notices return true once the user has closed the dialog.
bool ShowInfo(const QString& message, const QString& footer = {});
bool ShowWarning(const QString& message, const QString& footer = {});
bool ShowError(const QString& message, const QString& footer = {});
/// The platform's plain message box (not the program's message window): the
/// message under the program's title with one "OK" button; `kind` picks the
/// icon, and Information shows none. Used where a short notice needs no footer.
void ShowPlainMessage(const QString& message, DialogKind kind = DialogKind::Information);
/// True only for the first button; Escape and the close box answer false.
bool AskOkCancel(const QString& message, const QString& footer = {});
bool AskYesNo(const QString& message, const QString& footer = {});
/// Returns the number (1 to 4) of the pressed button; Escape and the close box
/// give 0, which callers treat as "no": it chooses none of the offered actions.
int AskChoice(const QString& message, const QStringList& captions, const QString& footer = {});

/// Standard buttons of a task dialog; they appear in the order declared here.
enum class TTaskButton : unsigned
{
    Yes = 0x001,
    No = 0x002,
    Ok = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    NoToAll = 0x100,
    YesToAll = 0x200,
};
Q_DECLARE_FLAGS(TTaskButtons, TTaskButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTaskButtons)

/// The request TaskMessageDialog hands to the handler. defaultIndex counts the
/// added buttons from 0; out of range means no default button.
TDialogRequest TaskDialogRequest(
    const QString& message, DialogKind kind, TTaskButtons buttons, const QString& content = {}, int defaultIndex = 0);

/// Returns the standard result of the pressed button, Close for Escape and the
/// close box, None when the dialog could not be shown.
TModalResult TaskMessageDialog(
    const QString& message, DialogKind kind, TTaskButtons buttons, const QString& content = {}, int defaultIndex = 0);
/// True when "&Yes" was pressed; a dialog that could not be shown counts as declined.
bool TaskAskYesNo(const QString& message, const QString& content = {}, int defaultIndex = 0);
bool TaskWarning(const QString& message);
