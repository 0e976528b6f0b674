/*
 * A console-style window that logs start-up. Log appends time-stamped lines, or continues the last
 * one. It shows the window on demand and processes pending events so each line appears while
 * start-up is blocking. LogFN wraps LogSimple in a callback that does nothing once the window is
 * gone. F1 and Escape go through handleKey whether the keys reach the memo, through the event
 * filter, or the window itself, through keyPressEvent.
 */
#include "shell/widgets/TSplash.h"

#include "common/CommonUtils.h"
#include "common/TClock.h"
#include "common/TIniFile.h"
#include "common/TSmartLogText.h"
#include "common/widgets/ShellLook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSplash::TSplash(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"Splash"_s);
    setWindowTitle(u"Uruchamianie programu"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setFont(ConsoleFont(u"Courier New"_s, 13, true));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Its own sheet: the application's look must not recolour the console.
    Memo->setStyleSheet(u"QPlainTextEdit { background: black; color: lime; border: none; }"_s);
    // The memo starts with this text; appendPlainText adds after it, so it remains the first line.
    Memo->setPlainText(u"proszę czekać..."_s);
    Memo->installEventFilter(this);
    layout->addWidget(Memo);

    setFixedSize(562, 128);
}

void TSplash::Title(const QString& text)
{
    setWindowTitle(text);
}

void TSplash::Log(const QString& text, bool cont)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (isHidden())
        show();
    if (cont) {
        // With cont, the text is inserted at the document's end with no new line and no stamp. For
        // example, Log("Łączenie") then Log(" OK", true) gives one stamped line ending in
        // "Łączenie OK".
        QTextCursor cursor(Memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    } else {
        Memo->appendPlainText(TSmartLogText::TimeStampPrefix(TClock::now()) + text);
    }
    // Moves the view to the end, so the newest line is visible even after the user has scrolled.
    Memo->moveCursor(QTextCursor::End);
    Memo->ensureCursorVisible();
    repaint();
    // Start-up blocks the event loop: let the line reach the screen now.
    QCoreApplication::processEvents();
}

TLogFN TSplash::LogFN()
{
    // The QPointer becomes null when the splash is destroyed, so a callback still held elsewhere
    // then does nothing.
    QPointer<TSplash> self(this);
    return [self](const QString& text) {
        if (self)
            self->LogSimple(text);
    };
}

void TSplash::OpenIniFile()
{
    // With no name set, the INI file is derived from the executable's path.
    const QString file = m_iniFileName.isEmpty() ? TIniFile::ProgramIniFileName(QCoreApplication::applicationFilePath())
                                                 : m_iniFileName;
    CommonUtils::OpenWithShell(file);
}

QString TSplash::Text() const
{
    return Memo->toPlainText();
}

bool TSplash::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        OpenIniFile();
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return false;
    }
}

bool TSplash::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees keys before the memo does.
    if (watched == Memo && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TSplash::keyPressEvent(QKeyEvent* event)
{
    // Handles keys when the window itself, not the memo, has focus.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void TSplash::showEvent(QShowEvent* event)
{
    // Centred before the first show only.
    if (!m_centred) {
        CentreOnScreen(this);
        m_centred = true;
    }
    QWidget::showEvent(event);
}
