/*
 * Installs itself as the file-dialog handler for its lifetime and answers each dialog from a
 * queue. acceptNext, acceptProposed and cancelNext each enqueue one Answer. Execute records every
 * request first, then dequeues the next Answer and builds the result from it. An empty queue or a
 * cancel answer returns a default-constructed TFileDialogAnswer.
 */
#include "ScriptedFileDialogs.h"

#include <QDir>
#include <QTest>

TScriptedFileDialogs::TScriptedFileDialogs()
{
    // Keeps the replaced handler so the destructor can put it back.
    m_previous = InstallFileDialogHandler(this);
}

TScriptedFileDialogs::~TScriptedFileDialogs()
{
    // Restores the previous handler only while this one is still installed, so a handler installed
    // later is not replaced.
    if (InstalledFileDialogHandler() == this)
        InstallFileDialogHandler(m_previous);
}

void TScriptedFileDialogs::acceptNext(const QString& fileName, int filterIndex)
{
    m_answers.enqueue({true, false, fileName, filterIndex});
}

void TScriptedFileDialogs::acceptProposed(const QString& folder, int filterIndex)
{
    m_answers.enqueue({true, true, folder, filterIndex});
}

void TScriptedFileDialogs::cancelNext()
{
    m_answers.enqueue({});
}

const TFileDialogRequest& TScriptedFileDialogs::last() const
{
    static const TFileDialogRequest none;
    if (m_requests.isEmpty()) {
        QTest::qFail("no file dialog was shown", __FILE__, __LINE__);
        return none;
    }
    return m_requests.constLast();
}

TFileDialogAnswer TScriptedFileDialogs::Execute(const TFileDialogRequest& request)
{
    m_requests << request;
    if (m_answers.isEmpty())
        return {};
    const Answer answer = m_answers.dequeue();
    if (!answer.accept)
        return {};
    TFileDialogAnswer result;
    result.accepted = true;
    // With proposed, the request's own name goes inside the folder: folder /tmp/x and proposed
    // a.csv give /tmp/x/a.csv.
    result.fileName = answer.proposed ? QDir(answer.path).filePath(request.fileName) : answer.path;
    result.filterIndex = answer.filterIndex > 0 ? answer.filterIndex : request.filterIndex;
    return result;
}
