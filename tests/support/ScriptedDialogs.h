#pragma once

#include "common/MessageDialogs.h"
#include "common/Progress.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

/// One dialog the code under test showed, with the answer it got.
struct TDialogRecord : TDialogRequest
{
    TModalResult answer = TModalResult::None;
};

/// Stands in for the dialog windows while it lives: records every dialog and
/// answers from a queue of scripted answers, then with the default answer
/// (Close, as if the user pressed Escape). An answer that no button of the
/// dialog could give fails the running test.
///
///     TScriptedDialogs dialogs;
///     dialogs.answerNext(TModalResult::Ok);
///     deleteWorker();
///     QCOMPARE(dialogs.last().message, u"..."_s);
class TScriptedDialogs final : public TMessageDialogHandler
{
public:
    TScriptedDialogs();
    ~TScriptedDialogs() override;
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    /// Queues the result of one of the next dialog's buttons (or Close for Escape).
    void answerNext(TModalResult result);
    /// Queues a press of the next dialog's number-th shown button, counted from 1 left to right.
    void answerButton(int number);
    /// The answer once the queue is empty.
    void setDefaultAnswer(TModalResult result);
    qsizetype pendingAnswers() const { return m_answers.size(); }

    qsizetype count() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const TDialogRecord& at(qsizetype i) const { return m_records.at(i); }
    /// The most recent dialog; fails the test when there was none.
    const TDialogRecord& last() const;
    const QList<TDialogRecord>& all() const { return m_records; }
    /// Messages of all dialogs in order, for a quick comparison.
    QStringList messages() const;
    void clear() { m_records.clear(); }

    TModalResult Execute(const TDialogRequest& request) override;

private:
    struct Answer
    {
        TModalResult result = TModalResult::Close;
        int button = 0; ///< 1-based button number when non-zero
    };

    QQueue<Answer> m_answers;
    TModalResult m_defaultAnswer = TModalResult::Close;
    QList<TDialogRecord> m_records;
    TMessageDialogHandler* m_previous = nullptr;
};

/// One call of Go: a text (empty hides the window) or a bar position.
struct TProgressCall
{
    bool isText = true;
    QString text;
    int position = 0;
    int count = 0;

    friend bool operator==(const TProgressCall&, const TProgressCall&) = default;
};

/// Stands in for the progress window while it lives and records every Go.
class TRecordingProgress final : public TProgressHandler
{
public:
    TRecordingProgress();
    ~TRecordingProgress() override;
    TRecordingProgress(const TRecordingProgress&) = delete;
    TRecordingProgress& operator=(const TRecordingProgress&) = delete;

    const QList<TProgressCall>& calls() const { return m_calls; }
    /// The texts passed to Go(text) in order, the empty ones that hide included.
    QStringList texts() const;
    /// Whether the window would be showing now.
    bool isVisible() const { return m_visible; }
    void clear() { m_calls.clear(); }

    void Go(const QString& text) override;
    void Go(int position, int count) override;

private:
    QList<TProgressCall> m_calls;
    bool m_visible = false;
    TProgressHandler* m_previous = nullptr;
};

char* toString(const TModalResult& result);
char* toString(const DialogKind& kind);
char* toString(const TProgressCall& call);
