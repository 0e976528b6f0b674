/*
 * Checks the log panel widget: its first look and menu, how Log joins each new text to the last
 * line under the three merge types, formatted logging, clearing, saving to a file and copying to
 * the clipboard. init fixes the test clock so that time stamps come out as [14:05:09], and cleanup
 * undoes it; every stamped row below relies on that order. The save tests read the written file
 * back byte for byte. The command tests create scripted file and message dialogs, which record
 * each request and answer it as the test has told them to.
 */
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "common/Errors.h"
#include "common/TClock.h"
#include "common/widgets/TFrameSmartLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFrameSmartLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shape();
    void merge_data();
    void merge();
    void formatted();
    void clearOnEmptyLog();
    void saveBytes_data();
    void saveBytes();
    void saveKeepsTheNameAsChosen();
    void saveToUnwritablePlaceThrows();
    void saveCommandAsksForTheFile();
    void saveCommandShowsWriteErrors();
    void copyToClipboard();
};

void TestFrameSmartLog::init()
{
    // Each test starts with a fixed clock, so a stamped line always begins "[14:05:09] ". The
    // merge data hard-codes that prefix.
    TClock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)));
}

void TestFrameSmartLog::cleanup()
{
    // Undoes setFixed after each test so the fixed time does not outlive the test.
    TClock::reset();
}

void TestFrameSmartLog::shape()
{
    // A fresh panel is unstamped and read-only, uses an 11-pixel font, and holds the placeholder
    // "Log...".
    TFrameSmartLog frame;
    QVERIFY(!frame.AddTimeStamp);
    QCOMPARE(frame.Memo()->toPlainText(), u"Log..."_s);
    QVERIFY(frame.Memo()->isReadOnly());
    QCOMPARE(frame.Memo()->font().pixelSize(), 11);
    QStringList items;
    const auto* menu = frame.findChild<QMenu*>(u"mLog"_s);
    QVERIFY(menu);
    // Ampersands are removed before comparing, so the check holds wherever the Alt letter is
    // placed.
    QCOMPARE(menu->title().remove(u'&'), u"Log"_s);
    for (const QAction* a : menu->actions()) {
        items.append(a->text().remove(u'&'));
        // Each action's tooltip must equal its caption with the ampersand removed.
        QCOMPARE(a->toolTip(), a->text().remove(u'&'));
    }
    // The menu has exactly these three actions, in this order: save, copy, clear.
    QCOMPARE(items, (QStringList {u"Zapisz do pliku"_s, u"Kopiuj do schowka"_s, u"Wyczyść"_s}));
}

void TestFrameSmartLog::merge_data()
{
    // stamp turns AddTimeStamp on, and startEmpty clears the placeholder first. texts and types
    // are passed to Log in pairs, and lines is the memo content expected afterwards.
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<bool>("startEmpty");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("types"); // TLogMergeType values
    QTest::addColumn<QStringList>("lines");

    const int add = int(TLogMergeType::lmtAdd);
    const int merge = int(TLogMergeType::lmtMerge);
    const int replace = int(TLogMergeType::lmtReplace);
    QTest::newRow("add after the initial text")
        << false << false << QStringList {u"a"_s} << QList<int> {add} << QStringList {u"Log..."_s, u"a"_s};
    // Adding "Raport" and then merging ": gotowy" leaves one line, "Raport: gotowy", with no
    // separator added.
    QTest::newRow("merge appends to the last line") << false << true << QStringList {u"Raport"_s, u": gotowy"_s}
                                                    << QList<int> {add, merge} << QStringList {u"Raport: gotowy"_s};
    QTest::newRow("replace swaps the last line") << false << true << QStringList {u"a"_s, u"b"_s, u"c"_s}
                                                 << QList<int> {add, add, replace} << QStringList {u"a"_s, u"c"_s};
    // Only the add is stamped. The merged " OK" is appended to "[14:05:09] Start" without a second
    // stamp.
    QTest::newRow("stamped add, unstamped merge") << true << true << QStringList {u"Start"_s, u" OK"_s}
                                                  << QList<int> {add, merge} << QStringList {u"[14:05:09] Start OK"_s};
    // Replace puts a newly stamped line in place of the last one, so "a" is gone and "[14:05:09]
    // b" is left.
    QTest::newRow("stamped replace") << true << true << QStringList {u"a"_s, u"b"_s} << QList<int> {add, replace}
                                     << QStringList {u"[14:05:09] b"_s};
    // A merge with no line to join starts a new one, and it carries no stamp even when stamping is
    // on.
    QTest::newRow("merge on an empty log starts a line")
        << true << true << QStringList {u"x"_s} << QList<int> {merge} << QStringList {u"x"_s};
    QTest::newRow("replace on an empty log starts a line")
        << false << true << QStringList {u"x"_s} << QList<int> {replace} << QStringList {u"x"_s};
}

void TestFrameSmartLog::merge()
{
    QFETCH(bool, stamp);
    QFETCH(bool, startEmpty);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, types);
    QFETCH(QStringList, lines);

    TFrameSmartLog frame;
    frame.AddTimeStamp = stamp;
    // Clearing the memo makes the panel start with no lines instead of the "Log..." placeholder.
    if (startEmpty)
        frame.Memo()->clear(); // as hosts do when a job starts
    for (qsizetype i = 0; i < texts.size(); ++i)
        frame.Log(texts.at(i), TLogMergeType(types.at(i)));
    QCOMPARE(frame.Lines(), lines);
    // The core rule gives the same lines as the panel.
    QStringList core;
    // The core function is fed from an empty list, with the stamp the fixed clock gives. It can
    // therefore match only the rows that start empty, so rows that keep "Log..." skip the
    // comparison.
    for (qsizetype i = 0; i < texts.size(); ++i)
        core = TSmartLogText::Merged(
            core, texts.at(i), TLogMergeType(types.at(i)), stamp ? u"[14:05:09] "_s : QString());
    if (startEmpty)
        QCOMPARE(core, lines);
}

void TestFrameSmartLog::formatted()
{
    TFrameSmartLog frame;
    frame.Memo()->clear();
    // Each %s or %d is filled from the argument list in order. With no merge type given, each call
    // adds its own line.
    frame.Log(u"%s: %s"_s, {u"2024-03-05"_s, u"Kowalski Jan"_s});
    frame.Log(u"%s"_s, {u"Śruba M8"_s});
    // The %d text is merged, so "42 szt." joins the previous line directly, giving "Śruba M842
    // szt.".
    frame.Log(u"%d szt."_s, {42}, TLogMergeType::lmtMerge);
    QCOMPARE(frame.Lines(), (QStringList {u"2024-03-05: Kowalski Jan"_s, u"Śruba M842 szt."_s}));
}

void TestFrameSmartLog::clearOnEmptyLog()
{
    TFrameSmartLog frame;
    // Clearing removes the placeholder as well. A second clear on an empty memo must not fail, and
    // it leaves the memo blank.
    frame.bClearClick();
    QCOMPARE(frame.Lines(), QStringList());
    frame.bClearClick();
    QCOMPARE(frame.Memo()->toPlainText(), QString());
}

void TestFrameSmartLog::saveBytes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    // An empty log writes a file of zero bytes, not a lone line break.
    QTest::newRow("empty log") << QStringList() << QByteArray();
    QTest::newRow("one line") << QStringList {u"abc"_s} << QByteArray("abc\r\n");
    // ą ę ł ó ś ź ż ć ń and Ł Ś Ż in cp1250.
    QTest::newRow("Polish letters") << QStringList {u"ąęłóśźżćń"_s, u"ŁŚŻ"_s}
                                    << QByteArray("\xB9\xEA\xB3\xF3\x9C\x9F\xBF\xE6\xF1\r\n\xA3\x8C\xAF\r\n");
    // Every line, blank ones included, ends in CR LF, so three lines give three line breaks.
    QTest::newRow("blank line kept") << QStringList {u"a"_s, QString(), u"b"_s} << QByteArray("a\r\n\r\nb\r\n");
}

void TestFrameSmartLog::saveBytes()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    TFrameSmartLog frame;
    // Cleared first, so only this row's lines are written and "Log..." is not.
    frame.Memo()->clear();
    for (const QString& line : lines)
        frame.Log(line);
    QTemporaryDir dir;
    const QString name = dir.filePath(u"log.txt"_s);
    // SaveToFile writes directly to the given name, with no dialog.
    frame.SaveToFile(name);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestFrameSmartLog::saveKeepsTheNameAsChosen()
{
    TFrameSmartLog frame;
    QTemporaryDir dir;
    frame.SaveToFile(dir.filePath(u"raport"_s));
    QVERIFY(QFile::exists(dir.filePath(u"raport"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"raport.txt"_s)));
    QFile file(dir.filePath(u"raport"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The memo was not cleared, so the placeholder is the file's only line.
    QCOMPARE(file.readAll(), QByteArray("Log...\r\n"));
}

void TestFrameSmartLog::saveToUnwritablePlaceThrows()
{
    TFrameSmartLog frame;
    QTemporaryDir dir;
    // Writing into a folder that does not exist makes SaveToFile throw TError.
    QVERIFY_THROWS_EXCEPTION(TError, frame.SaveToFile(dir.filePath(u"no/such/folder/log.txt"_s)));
}

void TestFrameSmartLog::saveCommandAsksForTheFile()
{
    // The scripted file dialogs, created before the frame, record each file request the frame
    // makes and answer it as scripted.
    TScriptedFileDialogs files;
    TFrameSmartLog frame;
    frame.Log(u"Łódź"_s);
    QTemporaryDir dir;
    const QString name = dir.filePath(u"dziennik.log"_s);

    // In the first run the dialog is cancelled: one Save request is recorded, with a
    // pipe-separated text-file filter, and nothing is written.
    files.cancelNext();
    frame.findChild<QAction*>(u"bSaveToFile"_s)->trigger();
    QCOMPARE(files.count(), 1);
    QCOMPARE(files.last().mode, TFileDialogMode::Save);
    QCOMPARE(files.last().filter, u"Pliki tekstowe (*.txt)|*.txt"_s);
    QVERIFY(!QFile::exists(name));

    // In the second run a name ending in .log is accepted. The file is written under exactly that
    // name, in cp1250 with CR LF after each line, placeholder first.
    files.acceptNext(name);
    frame.findChild<QAction*>(u"bSaveToFile"_s)->trigger();
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
        QByteArray("Log...\r\n\xA3\xF3"
                   "d\x9F\r\n"));
}

void TestFrameSmartLog::saveCommandShowsWriteErrors()
{
    TScriptedFileDialogs files;
    TScriptedDialogs dialogs;
    TFrameSmartLog frame;
    QTemporaryDir dir;
    // The accepted path lies under folders that do not exist, so the write fails. The save command
    // must turn that failure into one error dialog.
    files.acceptNext(dir.filePath(u"brak/folderu/log.txt"_s));
    frame.findChild<QAction*>(u"bSaveToFile"_s)->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
}

void TestFrameSmartLog::copyToClipboard()
{
    TFrameSmartLog frame;
    frame.Log(u"Zażółć"_s);
    // Copy puts the whole memo text on the clipboard with plain \n between lines, unlike the CR LF
    // used in files, and leaves no selection in the memo.
    frame.bCopyToClipboardClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Log...\nZażółć"_s);
    QVERIFY(!frame.Memo()->textCursor().hasSelection());
}

QTEST_MAIN(TestFrameSmartLog)
#include "TestFrameSmartLog.moc"
