#pragma once

#include "common/FileDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

/// Stands in for the file dialogs while it lives: records every request and
/// answers from a queue, then as if the user cancelled.
///
///     TScriptedFileDialogs files;
///     files.acceptProposed(dir.path(), 4); // keep the name, switch the type list to entry 4
///     QVERIFY(ExportGrid(table, u"Brenvik S_Praca_"_s, 3));
class TScriptedFileDialogs final : public TFileDialogHandler
{
public:
    TScriptedFileDialogs();
    ~TScriptedFileDialogs() override;
    TScriptedFileDialogs(const TScriptedFileDialogs&) = delete;
    TScriptedFileDialogs& operator=(const TScriptedFileDialogs&) = delete;

    /// The next dialog closes with OK on `fileName` and type-list entry `filterIndex`
    /// (0: the entry the request preselected).
    void acceptNext(const QString& fileName, int filterIndex = 0);
    /// The next dialog closes with OK on its proposed name inside `folder`.
    void acceptProposed(const QString& folder, int filterIndex = 0);
    void cancelNext();
    qsizetype pendingAnswers() const { return m_answers.size(); }

    qsizetype count() const { return m_requests.size(); }
    const TFileDialogRequest& at(qsizetype i) const { return m_requests.at(i); }
    /// The most recent request; fails the test when there was none.
    const TFileDialogRequest& last() const;

    TFileDialogAnswer Execute(const TFileDialogRequest& request) override;

private:
    struct Answer
    {
        bool accept = false;
        bool proposed = false;
        QString path; ///< the file, or with `proposed` the folder
        int filterIndex = 0;
    };

    QQueue<Answer> m_answers;
    QList<TFileDialogRequest> m_requests;
    TFileDialogHandler* m_previous = nullptr;
};
