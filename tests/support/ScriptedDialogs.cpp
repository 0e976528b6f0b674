/*
 * Replaces the program's dialog and progress handlers for a test, for as long as the objects live.
 * Each constructor installs the object and keeps the previous handler, and each destructor puts it
 * back. TScriptedDialogs::Execute records each request and answers from the queue filled by
 * answerNext and answerButton, then from the default answer. A scripted answer the dialog cannot
 * give fails the test and is replaced by Close. TRecordingProgress logs each Go call and tracks
 * whether the window would be showing. The toString overloads let QCOMPARE print these types.
 */
#include "ScriptedDialogs.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool canAnswer(const TDialogRequest& request, TModalResult result)
{
    // Escape and the close box answer Close; a task dialog may fail to show.
    if (result == TModalResult::Close)
        return true;
    if (result == TModalResult::None)
        return request.style == TDialogStyle::Task;
    for (const TDialogButton& button : request.buttons) {
        if (button.result == result)
            return true;
    }
    return false;
}

void fail(const QString& message)
{
    // qFail marks the test failed but returns, so the caller keeps running with the Close result
    // chosen after it.
    QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
}

} // namespace

TScriptedDialogs::TScriptedDialogs()
{
    m_previous = InstallMessageDialogHandler(this);
}

TScriptedDialogs::~TScriptedDialogs()
{
    // The previous handler is restored only if this object is still the installed one. When nested
    // objects are destroyed in reverse order, each puts back the one before it.
    if (InstalledMessageDialogHandler() == this)
        InstallMessageDialogHandler(m_previous);
}

void TScriptedDialogs::answerNext(TModalResult result)
{
    // A button number of 0 means "answer by result", as opposed to answerButton's 1-based number.
    m_answers.enqueue({result, 0});
}

void TScriptedDialogs::answerButton(int number)
{
    m_answers.enqueue({TModalResult::None, number});
}

void TScriptedDialogs::setDefaultAnswer(TModalResult result)
{
    m_defaultAnswer = result;
}

const TDialogRecord& TScriptedDialogs::last() const
{
    // The static empty record keeps the returned reference valid after the failure.
    static const TDialogRecord none;
    if (m_records.isEmpty()) {
        fail(u"no dialog was shown"_s);
        return none;
    }
    return m_records.last();
}

QStringList TScriptedDialogs::messages() const
{
    QStringList result;
    for (const TDialogRecord& record : m_records)
        result << record.message;
    return result;
}

TModalResult TScriptedDialogs::Execute(const TDialogRequest& request)
{
    TDialogRecord record;
    // Copies the request into the record's TDialogRequest part; the answer field is filled below.
    static_cast<TDialogRequest&>(record) = request;

    // Once the queue is empty every dialog gets the default answer, which is Close unless
    // setDefaultAnswer changed it.
    const Answer answer = m_answers.isEmpty() ? Answer {m_defaultAnswer, 0} : m_answers.dequeue();
    TModalResult result = answer.result;
    if (answer.button != 0) {
        // With three buttons shown, answerButton(4) fails here, and the dialog is answered Close.
        if (answer.button < 1 || answer.button > request.buttons.size()) {
            fail(u"dialog \"%1\" has no button %2"_s.arg(request.message).arg(answer.button));
            result = TModalResult::Close;
        } else {
            result = request.buttons[answer.button - 1].result;
        }
    } else if (!canAnswer(request, result)) {
        // For example, answerNext(Yes) for a dialog showing only Ok and Cancel fails, and the
        // dialog is answered Close.
        fail(u"no button of dialog \"%1\" (%2) answers %3"_s.arg(request.message, request.captions().join(u", "_s))
                 .arg(int(result)));
        result = TModalResult::Close;
    }
    record.answer = result;
    m_records.append(record);
    return result;
}

TRecordingProgress::TRecordingProgress()
{
    m_previous = InstallProgressHandler(this);
}

TRecordingProgress::~TRecordingProgress()
{
    if (InstalledProgressHandler() == this)
        InstallProgressHandler(m_previous);
}

QStringList TRecordingProgress::texts() const
{
    QStringList result;
    for (const TProgressCall& call : m_calls) {
        if (call.isText)
            result << call.text;
    }
    return result;
}

void TRecordingProgress::Go(const QString& text)
{
    m_calls.append({true, text, 0, 0});
    // An empty text hides the window; any other text shows it.
    m_visible = !text.isEmpty();
}

void TRecordingProgress::Go(int position, int count)
{
    m_calls.append({false, QString(), position, count});
    // A bar position always counts as showing the window.
    m_visible = true;
}

char* toString(const TModalResult& result)
{
    // QTest frees the returned string with delete[], which is why the text is copied with qstrdup.
    return qstrdup(QByteArray::number(int(result)).constData());
}

char* toString(const DialogKind& kind)
{
    return qstrdup(DialogKindCaption(kind).toUtf8().constData());
}

char* toString(const TProgressCall& call)
{
    const QString text
        = call.isText ? u"Go(\"%1\")"_s.arg(call.text) : u"Go(%1, %2)"_s.arg(call.position).arg(call.count);
    return qstrdup(text.toUtf8().constData());
}
