/*
 * Checks the message dialog family against a scripted handler: each test creates a
 * TScriptedDialogs, which takes over dialog display while it lives, runs a call, then inspects the
 * record of the dialog (style, kind, caption, buttons, default button, texts) and what the call
 * returned for a scripted answer. Table-driven tests reach calls of different signatures through
 * runCall, which turns every result into a number. With no handler installed the calls return
 * fixed results without blocking and write their text to stderr, which TStderrCapture collects.
 * The last two tests check progress reporting in the same way through TRecordingProgress and
 * TProgressScope.
 */
#include "ScriptedDialogs.h"

#include "common/MessageDialogs.h"
#include "common/Progress.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

using TButtons = QList<TDialogButton>;
// These types appear as QTest data columns, so the meta-type system must know them.
Q_DECLARE_METATYPE(TButtons)
Q_DECLARE_METATYPE(DialogKind)
Q_DECLARE_METATYPE(TModalResult)
Q_DECLARE_METATYPE(TDialogStyle)
Q_DECLARE_METATYPE(TTaskButtons)

namespace {

// Long Polish texts check that captions and messages pass through without loss.
const QString kMessage = u"Zamierzasz usunąć jedynego użytkownika z prawami Administratora."_s;
const QString kFooter = u"Czy jesteś pewien, że chcesz to zrobić?"_s;
// Three captions for one question; the second, "Aktualizuj", matters to the Escape rows of
// resultMapping.
const QStringList kUpdateChoices {u"Zmiany"_s, u"Aktualizuj"_s, u"Anuluj"_s};

// Runs one call of the family by name and returns what it returned as a number
// (true = 1), so that one table covers calls of different signatures.
int runCall(const QString& call, const QString& message, const QString& footer)
{
    if (call == u"ShowInfo")
        return ShowInfo(message, footer);
    if (call == u"ShowWarning")
        return ShowWarning(message, footer);
    if (call == u"ShowError")
        return ShowError(message, footer);
    if (call == u"AskOkCancel")
        return AskOkCancel(message, footer);
    if (call == u"AskYesNo")
        return AskYesNo(message, footer);
    if (call == u"AskChoice")
        return AskChoice(message, kUpdateChoices, footer);
    // A four-caption variant of the same question.
    if (call == u"AskChoice4")
        return AskChoice(message, kUpdateChoices + QStringList {u"Później"_s}, footer);
    if (call == u"ShowMessageDialog4")
        return int(ShowMessageDialog(DialogKind::Information, message, footer, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    // DialogKind is given by number; callShape maps 0 to Warning, 1 to Error, 2 to Information and
    // 3 to Confirmation.
    if (call == u"ShowDialogKind0")
        return int(ShowDialogKind(message, DialogKind(0), footer));
    if (call == u"ShowDialogKind1")
        return int(ShowDialogKind(message, DialogKind(1), footer));
    if (call == u"ShowDialogKind2")
        return int(ShowDialogKind(message, DialogKind(2), footer));
    if (call == u"ShowDialogKind3")
        return int(ShowDialogKind(message, DialogKind(3), footer));
    if (call == u"TaskAskYesNo")
        return TaskAskYesNo(message, footer, 0);
    if (call == u"TaskWarning")
        return TaskWarning(message);
    if (call == u"TaskMessageDialog")
        return int(TaskMessageDialog(
            message, DialogKind::Error, TTaskButton::Abort | TTaskButton::Retry | TTaskButton::Ignore, footer, 1));
    // qFatal does not return, so a misspelled call name ends the run at once and the function
    // needs no final return.
    qFatal("unknown call");
}

// Builds an expected button list from caption and result-value pairs, so the tables can write
// values as plain numbers.
TButtons buttons(std::initializer_list<std::pair<const char16_t*, int>> list)
{
    TButtons result;
    for (const auto& [caption, value] : list)
        result.append({QString::fromUtf16(caption), TModalResult(value)});
    return result;
}

// Catches what the calls write to stderr while no handler is installed.
class TStderrCapture
{
public:
    // Sends everything written to stderr into a temporary file until restore() runs.
    TStderrCapture()
    {
        m_file.open();
        // Flushes first so that text already buffered goes to the real stderr, not into the
        // capture.
        std::fflush(stderr);
        // Keeps a duplicate of the original stderr so restore() can put it back.
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~TStderrCapture() { restore(); }
    QString text()
    {
        // Restores before reading: the flush inside restore() pushes every buffered byte into the
        // file, and anything written later goes to the terminal again.
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        // A negative m_saved marks stderr as already restored, so the destructor does nothing
        // after text().
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void callShape_data();
    void callShape();
    void resultMapping_data();
    void resultMapping();
    void messageButtons_data();
    void messageButtons();
    void taskButtons_data();
    void taskButtons();
    void heightRule_data();
    void heightRule();
    void withoutHandlerNothingBlocks();
    void installationsNest();
    void scriptedAnswersFollowTheQueue();
    void impossibleAnswerFailsTheTest();
    void progressCallsReachTheHandler();
    void progressScopeHidesOnThrow();
};

void TestMessageDialogs::callShape_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<TDialogStyle>("style");
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultButton");

    const auto message = TDialogStyle::Message;
    const auto task = TDialogStyle::Task;
    QTest::newRow("ShowInfo") << u"ShowInfo"_s << message << DialogKind::Information << u"Information"_s
                              << QStringList {u"OK"_s} << 0;
    QTest::newRow("ShowWarning") << u"ShowWarning"_s << message << DialogKind::Warning << u"Warning"_s
                                 << QStringList {u"OK"_s} << 0;
    QTest::newRow("ShowError") << u"ShowError"_s << message << DialogKind::Error << u"Error"_s
                               << QStringList {u"&Abort"_s} << 0;
    QTest::newRow("AskOkCancel") << u"AskOkCancel"_s << message << DialogKind::Confirmation << u"Confirm"_s
                                 << QStringList {u"OK"_s, u"Cancel"_s} << 0;
    QTest::newRow("AskYesNo") << u"AskYesNo"_s << message << DialogKind::Confirmation << u"Confirm"_s
                              << QStringList {u"&Yes"_s, u"&No"_s} << 0;
    QTest::newRow("AskChoice") << u"AskChoice"_s << message << DialogKind::Confirmation << u"Confirm"_s
                               << kUpdateChoices << 0;
    QTest::newRow("ShowDialogKind 0") << u"ShowDialogKind0"_s << message << DialogKind::Warning << u"Warning"_s
                                      << QStringList {u"OK"_s} << 0;
    QTest::newRow("ShowDialogKind 1") << u"ShowDialogKind1"_s << message << DialogKind::Error << u"Error"_s
                                      << QStringList {u"&Abort"_s} << 0;
    QTest::newRow("ShowDialogKind 2") << u"ShowDialogKind2"_s << message << DialogKind::Information << u"Information"_s
                                      << QStringList {u"OK"_s} << 0;
    QTest::newRow("ShowDialogKind 3") << u"ShowDialogKind3"_s << message << DialogKind::Confirmation << u"Confirm"_s
                                      << QStringList {u"OK"_s, u"Cancel"_s} << 0;
    QTest::newRow("TaskAskYesNo") << u"TaskAskYesNo"_s << task << DialogKind::Confirmation << u"Confirm"_s
                                  << QStringList {u"&Yes"_s, u"&No"_s} << 0;
    QTest::newRow("TaskWarning") << u"TaskWarning"_s << task << DialogKind::Warning << u"Warning"_s
                                 << QStringList {u"OK"_s} << 0;
    QTest::newRow("TaskMessageDialog") << u"TaskMessageDialog"_s << task << DialogKind::Error << u"Error"_s
                                       << QStringList {u"&Abort"_s, u"&Retry"_s, u"&Ignore"_s} << 1;
}

void TestMessageDialogs::callShape()
{
    QFETCH(QString, call);
    QFETCH(TDialogStyle, style);
    QFETCH(DialogKind, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, captions);
    QFETCH(int, defaultButton);

    TScriptedDialogs dialogs;
    runCall(call, kMessage, kFooter);

    // Each call must show exactly one dialog.
    QCOMPARE(dialogs.count(), 1);
    const TDialogRecord& shown = dialogs.last();
    QCOMPARE(shown.style, style);
    QCOMPARE(shown.kind, kind);
    QCOMPARE(shown.caption, caption);
    QCOMPARE(shown.message, kMessage);
    QCOMPARE(shown.captions(), captions);
    // Message-style dialogs default to the first button; TaskMessageDialog is given default index
    // 1 by runCall.
    QCOMPARE(shown.defaultButton, defaultButton);
    // The footer goes to the footer strip, or below the main instruction of a task dialog.
    const bool takesDetail = call != u"TaskWarning";
    QCOMPARE(style == TDialogStyle::Message ? shown.footer : shown.content, takesDetail ? kFooter : QString());
    // The field not used for the footer must stay empty for either style.
    QCOMPARE(style == TDialogStyle::Message ? shown.content : shown.footer, QString());
}

void TestMessageDialogs::resultMapping_data()
{
    QTest::addColumn<QString>("call");
    // The rows either press a button or give an answer; answerButton and answerNext fill the same
    // queue of answers.
    QTest::addColumn<int>("button"); // 1-based press, 0 = answer below
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<int>("expected");

    const auto none = TModalResult::None;
    const auto escape = TModalResult::Close;
    QTest::newRow("AskOkCancel OK") << u"AskOkCancel"_s << 1 << none << 1;
    QTest::newRow("AskOkCancel Cancel") << u"AskOkCancel"_s << 2 << none << 0;
    // Escape gives Close, which AskOkCancel returns as false, the same as Cancel.
    QTest::newRow("AskOkCancel Escape") << u"AskOkCancel"_s << 0 << escape << 0;
    QTest::newRow("AskYesNo Yes") << u"AskYesNo"_s << 1 << none << 1;
    QTest::newRow("AskYesNo No") << u"AskYesNo"_s << 2 << none << 0;
    QTest::newRow("AskYesNo Escape") << u"AskYesNo"_s << 0 << escape << 0;
    QTest::newRow("AskChoice first") << u"AskChoice"_s << 1 << none << 1;
    QTest::newRow("AskChoice second") << u"AskChoice"_s << 2 << none << 2;
    QTest::newRow("AskChoice third") << u"AskChoice"_s << 3 << none << 3;
    // Escape never picks a button: the update question's second button is "Aktualizuj".
    QTest::newRow("AskChoice Escape") << u"AskChoice"_s << 0 << escape << 0;
    QTest::newRow("AskChoice4 Escape") << u"AskChoice4"_s << 0 << escape << 0;
    QTest::newRow("AskChoice fourth") << u"AskChoice4"_s << 4 << none << 4;
    QTest::newRow("ShowMessageDialog first") << u"ShowMessageDialog4"_s << 1 << none << 1;
    QTest::newRow("ShowMessageDialog third") << u"ShowMessageDialog4"_s << 3 << none << 3;
    // ShowMessageDialog returns the button's result value, and the fourth button's value is 5, as
    // in messageButtons.
    QTest::newRow("ShowMessageDialog fourth") << u"ShowMessageDialog4"_s << 4 << none << 5;
    // Escape comes back unchanged as the numeric value of Close.
    QTest::newRow("ShowMessageDialog Escape") << u"ShowMessageDialog4"_s << 0 << escape << 8;
    QTest::newRow("ShowDialogKind confirm OK") << u"ShowDialogKind3"_s << 1 << none << 1;
    QTest::newRow("ShowDialogKind confirm Cancel") << u"ShowDialogKind3"_s << 2 << none << 2;
    QTest::newRow("ShowInfo OK") << u"ShowInfo"_s << 1 << none << 1;
    // A single-button notice returns true however it is closed.
    QTest::newRow("ShowInfo Escape") << u"ShowInfo"_s << 0 << escape << 1;
    QTest::newRow("ShowWarning Escape") << u"ShowWarning"_s << 0 << escape << 1;
    QTest::newRow("ShowError Abort") << u"ShowError"_s << 1 << none << 1;
    QTest::newRow("ShowError Escape") << u"ShowError"_s << 0 << escape << 1;
    QTest::newRow("TaskAskYesNo Yes") << u"TaskAskYesNo"_s << 1 << none << 1;
    QTest::newRow("TaskAskYesNo No") << u"TaskAskYesNo"_s << 2 << none << 0;
    // A None answer, as when no dialog could be shown, reads as No.
    QTest::newRow("TaskAskYesNo not shown") << u"TaskAskYesNo"_s << 0 << none << 0;
    QTest::newRow("TaskAskYesNo closed") << u"TaskAskYesNo"_s << 0 << escape << 0;
    QTest::newRow("TaskWarning OK") << u"TaskWarning"_s << 1 << none << 1;
    // TaskWarning returns true even when nothing was pressed.
    QTest::newRow("TaskWarning not shown") << u"TaskWarning"_s << 0 << none << 1;
    // TaskMessageDialog returns the pressed button's result, the same values as in taskButtons:
    // Abort 3, Retry 4, Ignore 5.
    QTest::newRow("TaskMessageDialog Abort") << u"TaskMessageDialog"_s << 1 << none << 3;
    QTest::newRow("TaskMessageDialog Retry") << u"TaskMessageDialog"_s << 2 << none << 4;
    QTest::newRow("TaskMessageDialog Ignore") << u"TaskMessageDialog"_s << 3 << none << 5;
    // With no press, TaskMessageDialog returns None, which is 0 as a number.
    QTest::newRow("TaskMessageDialog not shown") << u"TaskMessageDialog"_s << 0 << none << 0;
}

void TestMessageDialogs::resultMapping()
{
    QFETCH(QString, call);
    QFETCH(int, button);
    QFETCH(TModalResult, answer);
    QFETCH(int, expected);

    TScriptedDialogs dialogs;
    if (button > 0)
        dialogs.answerButton(button);
    else
        dialogs.answerNext(answer);
    // An empty footer is passed so the rows depend only on the answer.
    QCOMPARE(runCall(call, kMessage, QString()), expected);
    QCOMPARE(dialogs.count(), 1);
    // Zero pending answers shows the scripted answer was taken by this dialog, not left for a
    // later one.
    QCOMPARE(dialogs.pendingAnswers(), 0);
}

void TestMessageDialogs::messageButtons_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<TButtons>("expected");

    QTest::newRow("warning") << DialogKind::Warning << QStringList() << buttons({{u"OK", 1}});
    QTest::newRow("information") << DialogKind::Information << QStringList() << buttons({{u"OK", 1}});
    QTest::newRow("error") << DialogKind::Error << QStringList() << buttons({{u"&Abort", 1}});
    QTest::newRow("confirmation") << DialogKind::Confirmation << QStringList() << buttons({{u"OK", 1}, {u"Cancel", 2}});
    // Only four captions are used, and the fourth button gets the value 5, not 4.
    QTest::newRow("four captions") << DialogKind::Information << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s}
                                   << buttons({{u"A", 1}, {u"B", 2}, {u"C", 3}, {u"D", 5}});
    // A fifth caption is ignored.
    QTest::newRow("fifth caption dropped")
        << DialogKind::Warning << QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}
        << buttons({{u"A", 1}, {u"B", 2}, {u"C", 3}, {u"D", 5}});
    // An empty caption hides its button, but the remaining buttons keep their positions' values: C
    // stays 3.
    QTest::newRow("empty caption hides") << DialogKind::Warning << QStringList {u"A"_s, QString(), u"C"_s}
                                         << buttons({{u"A", 1}, {u"C", 3}});
    // The first button is shown even with an empty caption.
    QTest::newRow("first always shown") << DialogKind::Information << QStringList {QString(), u"B"_s}
                                        << buttons({{u"", 1}, {u"B", 2}});
    // An error dialog always has &Abort as its first button, whatever caption is given.
    QTest::newRow("error overrides first")
        << DialogKind::Error << QStringList {u"X"_s, u"Y"_s} << buttons({{u"&Abort", 1}, {u"Y", 2}});
    // A confirmation always shows a second button, empty caption or not.
    QTest::newRow("confirmation shows second")
        << DialogKind::Confirmation << QStringList {u"Tylko"_s} << buttons({{u"Tylko", 1}, {u"", 2}});
    QTest::newRow("update choices") << DialogKind::Confirmation << kUpdateChoices
                                    << buttons({{u"Zmiany", 1}, {u"Aktualizuj", 2}, {u"Anuluj", 3}});
}

void TestMessageDialogs::messageButtons()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, captions);
    QFETCH(TButtons, expected);

    TScriptedDialogs dialogs;
    ShowMessageDialog(kind, kMessage, QString(), captions);
    QCOMPARE(dialogs.last().buttons, expected);
    // ShowMessageDialog always makes the first button the default.
    QCOMPARE(dialogs.last().defaultButton, 0);
}

void TestMessageDialogs::taskButtons_data()
{
    QTest::addColumn<TTaskButtons>("set");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<TButtons>("expected");
    QTest::addColumn<int>("expectedDefault");

    const TTaskButtons all = TTaskButton::Yes | TTaskButton::No | TTaskButton::Ok | TTaskButton::Cancel
        | TTaskButton::Abort | TTaskButton::Retry | TTaskButton::Ignore | TTaskButton::All | TTaskButton::NoToAll
        | TTaskButton::YesToAll;
    // Buttons come in a fixed order whatever flags are set, each with its own result value.
    QTest::newRow("all in standard order")
        << all << 0
        << buttons({{u"&Yes", 6}, {u"&No", 7}, {u"OK", 1}, {u"Cancel", 2}, {u"&Abort", 3}, {u"&Retry", 4},
               {u"&Ignore", 5}, {u"&All", 12}, {u"N&o to All", 13}, {u"Yes to &All", 14}})
        << 0;
    // The default index counts positions in that fixed order: 1 picks Cancel, which follows Yes.
    QTest::newRow("set order does not matter")
        << (TTaskButton::Cancel | TTaskButton::Yes) << 1 << buttons({{u"&Yes", 6}, {u"Cancel", 2}}) << 1;
    // A default index that does not name a shown button becomes -1, meaning no default.
    QTest::newRow("default out of range") << TTaskButtons(TTaskButton::Ok) << 1 << buttons({{u"OK", 1}}) << -1;
    QTest::newRow("negative default") << TTaskButtons(TTaskButton::Ok) << -1 << buttons({{u"OK", 1}}) << -1;
    // An empty set shows no buttons and has no default.
    QTest::newRow("empty set") << TTaskButtons() << 0 << TButtons() << -1;
}

void TestMessageDialogs::taskButtons()
{
    QFETCH(TTaskButtons, set);
    QFETCH(int, defaultIndex);
    QFETCH(TButtons, expected);
    QFETCH(int, expectedDefault);

    TScriptedDialogs dialogs;
    TaskMessageDialog(kMessage, DialogKind::Information, set, u"treść"_s, defaultIndex);
    QCOMPARE(dialogs.last().buttons, expected);
    QCOMPARE(dialogs.last().defaultButton, expectedDefault);
    // The footer argument of TaskMessageDialog goes to the content field.
    QCOMPARE(dialogs.last().content, u"treść"_s);
}

void TestMessageDialogs::heightRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("height");

    QTest::newRow("empty") << QString() << 161;
    QTest::newRow("one line") << kMessage << 161;
    QTest::newRow("two lines") << u"a\r\nb"_s << 161;
    QTest::newRow("three lines") << u"a\r\nb\r\nc"_s << 179;
    QTest::newRow("five lines") << u"a\r\nb\r\nc\r\nd\r\ne"_s << 215;
    // A trailing line break counts as one more line, so two lines plus a break count as three.
    QTest::newRow("trailing break") << u"a\r\nb\r\n"_s << 179;
    // A bare line feed counts as a line break just as CR LF does.
    QTest::newRow("bare line feeds") << u"a\nb\nc"_s << 179;
    // Only line breaks count: a line long enough to wrap still gives the base height.
    QTest::newRow("long line wraps uncounted") << kMessage.repeated(10) << 161;
}

void TestMessageDialogs::heightRule()
{
    QFETCH(QString, message);
    QFETCH(int, height);
    QCOMPARE(MessageDialogClientHeight(message), height);
}

void TestMessageDialogs::withoutHandlerNothingBlocks()
{
    // The test starts with no handler, so every call below goes to stderr.
    QVERIFY(!InstalledMessageDialogHandler());
    TStderrCapture capture;
    // Without a handler, questions answer as if cancelled and notices as if confirmed, so nothing
    // waits for input.
    QCOMPARE(AskOkCancel(u"Usunąć pracownika?"_s, u"Kowalski Jan"_s), false);
    QCOMPARE(AskYesNo(kMessage), false);
    QCOMPARE(AskChoice(kMessage, kUpdateChoices), 0);
    QCOMPARE(ShowInfo(kMessage), true);
    QCOMPARE(ShowError(kMessage), true);
    // ShowMessageDialog reports Close, as if Escape had been pressed.
    QCOMPARE(ShowMessageDialog(DialogKind::Warning, kMessage), TModalResult::Close);
    QCOMPARE(
        TaskMessageDialog(kMessage, DialogKind::Confirmation, TTaskButton::Yes | TTaskButton::No), TModalResult::None);
    QCOMPARE(TaskAskYesNo(kMessage), false);
    QCOMPARE(TaskWarning(u"Nie wybrano żadnego pracownika"_s), true);
    const QString text = capture.text();
    // The stderr text is the caption, a colon, the message and, on the next line, the footer.
    QVERIFY2(text.contains(u"Confirm: Usunąć pracownika?\nKowalski Jan"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Warning: Nie wybrano żadnego pracownika"_s), qPrintable(text));
}

void TestMessageDialogs::installationsNest()
{
    TScriptedDialogs outer;
    {
        // The inner handler takes over while it lives and hands back to the outer one when it is
        // destroyed.
        TScriptedDialogs inner;
        ShowInfo(u"wewnątrz"_s);
        QCOMPARE(inner.messages(), QStringList {u"wewnątrz"_s});
        // Removing a handler that is not installed leaves the installed one.
        UninstallMessageDialogHandler(&outer);
        QCOMPARE(InstalledMessageDialogHandler(), &inner);
    }
    ShowInfo(u"na zewnątrz"_s);
    QCOMPARE(outer.messages(), QStringList {u"na zewnątrz"_s});
    // Uninstalling the last handler leaves none installed.
    UninstallMessageDialogHandler(&outer);
    QVERIFY(!InstalledMessageDialogHandler());
}

void TestMessageDialogs::scriptedAnswersFollowTheQueue()
{
    TScriptedDialogs dialogs;
    dialogs.answerNext(TModalResult::Ok);
    // Answers are used in the order queued: Ok for the first dialog, a press of the second button
    // for the next.
    dialogs.answerButton(2);
    QCOMPARE(AskOkCancel(u"pierwsze"_s), true);
    QCOMPARE(AskChoice(u"drugie"_s, kUpdateChoices), 2);
    // Then the default answer: Escape, until configured otherwise.
    QCOMPARE(AskYesNo(u"trzecie"_s), false);
    dialogs.setDefaultAnswer(TModalResult::Ok);
    QCOMPARE(AskYesNo(u"czwarte"_s), true);

    QCOMPARE(dialogs.messages(), (QStringList {u"pierwsze"_s, u"drugie"_s, u"trzecie"_s, u"czwarte"_s}));
    QCOMPARE(dialogs.at(0).answer, TModalResult::Ok);
    // The press of the second button is recorded as Cancel, the result whose value is 2.
    QCOMPARE(dialogs.at(1).answer, TModalResult::Cancel);
    QCOMPARE(dialogs.at(2).answer, TModalResult::Close);
    QCOMPARE(dialogs.at(3).answer, TModalResult::Ok);
    // clear() drops the records of shown dialogs.
    dialogs.clear();
    QVERIFY(dialogs.isEmpty());
}

void TestMessageDialogs::impossibleAnswerFailsTheTest()
{
    TScriptedDialogs dialogs;
    dialogs.answerNext(TModalResult::Yes);
    // AskOkCancel has no Yes button: a wrongly scripted test must not pass unnoticed.
    QEXPECT_FAIL("", "Yes is not a button of an OK/Cancel dialog", Continue);
    const bool answer = AskOkCancel(kMessage);
    QCOMPARE(answer, false);
    // The impossible answer is replaced by Close, so the call returns as if cancelled.
    QCOMPARE(dialogs.last().answer, TModalResult::Close);
}

void TestMessageDialogs::progressCallsReachTheHandler()
{
    // With no progress handler, Go calls do nothing and must not fail.
    Go(u"bez okna"_s); // nothing installed: nothing happens
    Go(1, 2);

    // TRecordingProgress installs itself for the rest of the test and records every Go call.
    TRecordingProgress progress;
    Go(u"Zapis do bazy"_s);
    QVERIFY(progress.isVisible());
    Go(1, 3);
    Go(2, 3);
    // An empty text hides the progress display.
    Go(QString());
    QVERIFY(!progress.isVisible());
    QCOMPARE(progress.texts(), (QStringList {u"Zapis do bazy"_s, QString()}));
    // Each call is recorded in order: text calls carry their text and zero counts, step calls an
    // empty text with position and total.
    const QList<TProgressCall> expected {
        {true, u"Zapis do bazy"_s, 0, 0}, {false, {}, 1, 3}, {false, {}, 2, 3}, {true, {}, 0, 0}};
    QCOMPARE(progress.calls(), expected);
}

void TestMessageDialogs::progressScopeHidesOnThrow()
{
    TRecordingProgress progress;
    try {
        // The scope shows its text when made and hides the progress display when destroyed, here
        // during stack unwinding.
        TProgressScope scope(u"Usuwanie danych"_s);
        Go(1, 10);
        QVERIFY(progress.isVisible());
        throw std::runtime_error("przerwane");
    } catch (const std::runtime_error&) { }
    // The throw did not leave the display shown; the empty text recorded last is the hide.
    QVERIFY(!progress.isVisible());
    QCOMPARE(progress.texts(), (QStringList {u"Usuwanie danych"_s, QString()}));
}

QTEST_GUILESS_MAIN(TestMessageDialogs)
#include "TestMessageDialogs.moc"
