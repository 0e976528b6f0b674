/*
 * A log panel: a menu bar whose three actions come from one table of object names, captions and
 * handlers, and a read-only console-coloured QPlainTextEdit. The text edit is the only store of
 * the log: Lines, SaveToFile and Log all read it. Log works out the merged list of lines through
 * TSmartLogText::Merged, then either appends the new last line or rewrites the last block, and
 * scrolls to the bottom.
 */
#include "common/widgets/TFrameSmartLog.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"
#include "common/TClock.h"
#include "common/widgets/MenuKeys.h"
#include "common/widgets/ShellLook.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameSmartLog::TFrameSmartLog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"FrameSmartLog"_s);
    resize(384, 128);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    bar->setObjectName(u"LogMenu"_s);
    bar->setNativeMenuBar(false);
    QMenu* menu = bar->addMenu(u"Log"_s);
    menu->setObjectName(u"mLog"_s);
    menu->setToolTipsVisible(true);
    // Each entry ties an action's object name and caption to the member function that handles it;
    // the caption also serves as the tooltip.
    const struct
    {
        const char16_t* name;
        const char16_t* caption;
        void (TFrameSmartLog::*handler)();
    } items[] = {
        {u"bSaveToFile", u"Zapisz do pliku", &TFrameSmartLog::bSaveToFileClick},
        {u"bCopyToClipboard", u"Kopiuj do schowka", &TFrameSmartLog::bCopyToClipboardClick},
        {u"bClear", u"Wyczyść", &TFrameSmartLog::bClearClick},
    };
    for (const auto& item : items) {
        QAction* action = menu->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromUtf16(item.name));
        action->setToolTip(action->text());
        connect(action, &QAction::triggered, this, item.handler);
    }
    // Runs after all actions exist so that every caption takes part.
    AddMenuAccelerators(bar);
    layout->addWidget(bar);

    m = new QPlainTextEdit(this);
    m->setObjectName(u"m"_s);
    m->setReadOnly(true);
    m->setFrameShape(QFrame::NoFrame);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setFont(ConsoleFont(u"Lucida Console"_s, 11));
    m->setStyleSheet(u"QPlainTextEdit { background: black; color: rgb(0, 255, 0); border: none; }"_s);
    // The initial text is a real line: Lines returns it, and Merged sees it until the log is
    // cleared.
    m->setPlainText(u"Log..."_s);
    layout->addWidget(m, 1);
}

QStringList TFrameSmartLog::Lines() const
{
    const QString text = m->toPlainText();
    // An empty text would split into one empty string, so it is turned into no lines at all.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TFrameSmartLog::Log(const QString& s, TLogMergeType lmt)
{
    // The stamp is taken once per call and handed to Merged, which decides where it goes.
    const QString stamp = AddTimeStamp ? TSmartLogText::TimeStampPrefix(TClock::now()) : QString();
    const QStringList before = Lines();
    const QStringList after = TSmartLogText::Merged(before, s, lmt, stamp);
    // A longer list means a new line, which is appended. Otherwise only the last line differs from
    // what is shown, and it is rewritten in place.
    if (after.size() > before.size()) {
        m->appendPlainText(after.last());
    } else {
        // Only the last line changes; the rest of a long log stays untouched.
        QTextCursor cursor(m->document()->lastBlock());
        // The cursor starts at the start of the last block and selects to its end, so insertText
        // replaces exactly that line.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(after.last());
    }
    // Each entry scrolls to the newest line.
    m->verticalScrollBar()->setValue(m->verticalScrollBar()->maximum());
}

void TFrameSmartLog::Log(const QString& fmt, const QVariantList& args, TLogMergeType lmt)
{
    // Formatted first, then logged exactly like a plain string.
    Log(CommonUtils::Format(fmt, args), lmt);
}

void TFrameSmartLog::SaveToFile(const QString& fileName) const
{
    TSmartLogText::SaveToFile(Lines(), fileName);
}

void TFrameSmartLog::bSaveToFileClick()
{
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Save;
    request.filter = u"Pliki tekstowe (*.txt)|*.txt"_s;
    // The dialog goes through whichever file-dialog handler is installed.
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (!answer.accepted || answer.fileName.isEmpty())
        return;
    // A failed write is shown to the user and not passed on to the menu's caller.
    try {
        SaveToFile(answer.fileName);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}

void TFrameSmartLog::bCopyToClipboardClick()
{
    // Copying needs a selection. The selection is cleared afterwards so the log does not stay
    // highlighted.
    m->selectAll();
    m->copy();
    QTextCursor cursor = m->textCursor();
    cursor.clearSelection();
    m->setTextCursor(cursor);
}

void TFrameSmartLog::bClearClick()
{
    // After this the text is empty and Lines returns no lines, unlike the initial "Log..." text.
    m->clear();
}
