/*
 * Builds a TDialogRequest for one of three styles and passes it through execute. execute hands the
 * request to the single installed handler. Without a handler it writes the text to stderr and
 * answers Close, or None for a task dialog. MessageDialogRequest maps up to four captions onto
 * fixed results, and the Show, Ask and AskChoice wrappers build on it and turn the result into a
 * bool or a button number. TaskDialogRequest takes standard buttons from flags in the order of a
 * fixed table.
 */
#include "common/MessageDialogs.h"

#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

TMessageDialogHandler* g_handler = nullptr;

// Without a window nobody could answer, so the text at least reaches the console.
void writeUnanswered(const TDialogRequest& request)
{
    QString text = request.caption + u": "_s + request.message;
    // The second line is the content for a task dialog and the footer for the other styles.
    const QString& detail = request.style == TDialogStyle::Task ? request.content : request.footer;
    if (!detail.isEmpty())
        text += u"\n"_s + detail;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

TModalResult execute(const TDialogRequest& request)
{
    if (g_handler)
        return g_handler->Execute(request);
    writeUnanswered(request);
    // A task dialog answers None ("could not be shown"); message and plain dialogs answer Close,
    // as if Escape had been pressed.
    return request.style == TDialogStyle::Task ? TModalResult::None : TModalResult::Close;
}

} // namespace

// The button captions, in the same left-to-right order as buttons.
QStringList TDialogRequest::captions() const
{
    QStringList result;
    result.reserve(buttons.size());
    for (const TDialogButton& button : buttons)
        result << button.caption;
    return result;
}

TMessageDialogHandler* InstallMessageDialogHandler(TMessageDialogHandler* handler)
{
    TMessageDialogHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

void UninstallMessageDialogHandler(TMessageDialogHandler* handler)
{
    if (g_handler == handler)
        g_handler = nullptr;
}

TMessageDialogHandler* InstalledMessageDialogHandler()
{
    return g_handler;
}

// Counts line feeds plus one: "a\r\nb" gives 2 and an empty message gives 1.
int MessageDialogLineCount(const QString& message)
{
    // Callers break lines with "\r\n"; a bare "\n" breaks the line on screen too.
    return int(message.count(u'\n')) + 1;
}

int MessageDialogClientHeight(const QString& message)
{
    const int lines = MessageDialogLineCount(message);
    // Lines beyond the second add one step each: 4 lines give 161 + 18 × 2 = 197, while 1 or 2
    // lines give 161.
    return kMessageDialogHeight + kMessageDialogLineStep * qMax(0, lines - 2);
}

QString DialogKindCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return u"Warning"_s;
    case DialogKind::Error:
        return u"Error"_s;
    case DialogKind::Information:
        return u"Information"_s;
    case DialogKind::Confirmation:
        return u"Confirm"_s;
    }
    // Reached only for a value outside the four kinds, which gets an empty title.
    return {};
}

TDialogRequest MessageDialogRequest(
    DialogKind kind, const QString& message, const QString& footer, const QStringList& captions)
{
    // Result of each of the four slots by position; the fourth slot, captioned "&Retry" by
    // default, answers Ignore (5).
    static constexpr std::array kResults {
        TModalResult::Ok, TModalResult::Cancel, TModalResult::Abort, TModalResult::Ignore};
    std::array<QString, 4> caption {u"OK"_s, u"Cancel"_s, u"&Abort"_s, u"&Retry"_s};
    std::array<bool, 4> visible {true, false, false, false};

    // Given captions replace all four slots, and slots beyond them become empty and hidden:
    // {"Tak", "Nie"} shows two buttons.
    if (!captions.isEmpty()) {
        for (std::size_t i = 0; i < caption.size(); ++i) {
            caption[i] = qsizetype(i) < captions.size() ? captions[qsizetype(i)] : QString();
            visible[i] = !caption[i].isEmpty();
        }
    }
    if (kind == DialogKind::Error)
        caption[0] = u"&Abort"_s;
    // Confirmation shows the second slot whatever the captions say, so "Cancel" appears by
    // default.
    if (kind == DialogKind::Confirmation)
        visible[1] = true;
    // The first button is the default one and always takes the leftmost place.
    visible[0] = true;

    TDialogRequest request;
    request.style = TDialogStyle::Message;
    request.kind = kind;
    request.caption = DialogKindCaption(kind);
    request.message = message;
    request.footer = footer;
    // Hidden slots leave no gap, but each button keeps its slot's result: captions {"A", "", "C"}
    // give A→Ok and C→Abort.
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (visible[i])
            request.buttons.append({caption[i], kResults[i]});
    }
    // Index 0 is always the first slot's button, because that slot is forced visible above.
    request.defaultButton = 0;
    return request;
}

TModalResult ShowMessageDialog(
    DialogKind kind, const QString& message, const QString& footer, const QStringList& captions)
{
    return execute(MessageDialogRequest(kind, message, footer, captions));
}

TModalResult ShowDialogKind(const QString& message, DialogKind kind, const QString& footer)
{
    return ShowMessageDialog(kind, message, footer);
}

void ShowPlainMessage(const QString& message, DialogKind kind)
{
    TDialogRequest request;
    request.style = TDialogStyle::Plain;
    request.kind = kind;
    request.caption = u"Brenvik S"_s;
    request.message = message;
    request.buttons.append({u"OK"_s, TModalResult::Ok});
    request.defaultButton = 0;
    execute(request);
}

bool ShowInfo(const QString& message, const QString& footer)
{
    // The result is ignored: the notice only has to be closed.
    ShowMessageDialog(DialogKind::Information, message, footer);
    return true;
}

bool ShowWarning(const QString& message, const QString& footer)
{
    ShowMessageDialog(DialogKind::Warning, message, footer);
    return true;
}

bool ShowError(const QString& message, const QString& footer)
{
    ShowMessageDialog(DialogKind::Error, message, footer);
    return true;
}

bool AskOkCancel(const QString& message, const QString& footer)
{
    return ShowMessageDialog(DialogKind::Confirmation, message, footer) == TModalResult::Ok;
}

bool AskYesNo(const QString& message, const QString& footer)
{
    // Confirmation always yields buttons 0 and 1, so both indices exist; only the captions change,
    // and "&Yes" still answers Ok.
    TDialogRequest request = MessageDialogRequest(DialogKind::Confirmation, message, footer);
    request.buttons[0].caption = u"&Yes"_s;
    request.buttons[1].caption = u"&No"_s;
    return execute(request) == TModalResult::Ok;
}

int AskChoice(const QString& message, const QStringList& captions, const QString& footer)
{
    // Ok, Cancel, Abort and Ignore are the four slots' results in order, so they map to 1 to 4.
    const TModalResult result = ShowMessageDialog(DialogKind::Confirmation, message, footer, captions);
    // The fourth button answers 5; callers count buttons. Closing the window
    // chooses nothing: the second button may well be the action (an update).
    switch (result) {
    case TModalResult::Ok:
        return 1;
    case TModalResult::Cancel:
        return 2;
    case TModalResult::Abort:
        return 3;
    case TModalResult::Ignore:
        return 4;
    default:
        return 0;
    }
}

TDialogRequest TaskDialogRequest(
    const QString& message, DialogKind kind, TTaskButtons buttons, const QString& content, int defaultIndex)
{
    struct Standard
    {
        TTaskButton flag;
        const char16_t* caption;
        TModalResult result;
    };
    // The table order, not the order of the flags, fixes the left-to-right order of the buttons.
    static constexpr std::array<Standard, 10> kStandard {{
        {TTaskButton::Yes, u"&Yes", TModalResult::Yes},
        {TTaskButton::No, u"&No", TModalResult::No},
        {TTaskButton::Ok, u"OK", TModalResult::Ok},
        {TTaskButton::Cancel, u"Cancel", TModalResult::Cancel},
        {TTaskButton::Abort, u"&Abort", TModalResult::Abort},
        {TTaskButton::Retry, u"&Retry", TModalResult::Retry},
        {TTaskButton::Ignore, u"&Ignore", TModalResult::Ignore},
        {TTaskButton::All, u"&All", TModalResult::All},
        {TTaskButton::NoToAll, u"N&o to All", TModalResult::NoToAll},
        {TTaskButton::YesToAll, u"Yes to &All", TModalResult::YesToAll},
    }};

    TDialogRequest request;
    request.style = TDialogStyle::Task;
    request.kind = kind;
    request.caption = DialogKindCaption(kind);
    request.message = message;
    request.content = content;
    for (const Standard& standard : kStandard) {
        if (buttons.testFlag(standard.flag))
            request.buttons.append({QString::fromUtf16(standard.caption), standard.result});
    }
    // An out-of-range index becomes -1, so no button is pressed by Enter.
    request.defaultButton = defaultIndex >= 0 && defaultIndex < request.buttons.size() ? defaultIndex : -1;
    return request;
}

TModalResult TaskMessageDialog(
    const QString& message, DialogKind kind, TTaskButtons buttons, const QString& content, int defaultIndex)
{
    return execute(TaskDialogRequest(message, kind, buttons, content, defaultIndex));
}

bool TaskAskYesNo(const QString& message, const QString& content, int defaultIndex)
{
    // Only Yes counts; No, Close and None all give false.
    return TaskMessageDialog(
               message, DialogKind::Confirmation, TTaskButton::Yes | TTaskButton::No, content, defaultIndex)
        == TModalResult::Yes;
}

bool TaskWarning(const QString& message)
{
    TaskMessageDialog(message, DialogKind::Warning, TTaskButton::Ok);
    return true;
}
