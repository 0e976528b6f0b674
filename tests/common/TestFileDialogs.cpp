/*
 * Checks the file dialog layer. Filter strings of alternating name and pattern fields are parsed
 * into entries and Qt name filters. ExecuteFileDialog routes each request to the innermost
 * installed scripted handler, or cancels it when none is installed. A save dialog asks before
 * replacing an existing file and reopens the dialog when refused. TScriptedFileDialogs and
 * TScriptedDialogs queue answers in order and record what was shown, so each test can compare the
 * questions, the dialog count and the final name.
 */
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "common/FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using TFilters = QList<TFileFilter>;
Q_DECLARE_METATYPE(TFilters)

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void scriptedHandlerIsInstalledAndRemoved();
    void withoutHandlerTheDialogIsCancelled();
    void existingFileIsReplacedOnlyWhenTheUserAgrees_data();
    void existingFileIsReplacedOnlyWhenTheUserAgrees();
};

// Filters alternate a display name and its patterns, split on '|', with patterns inside a field
// split on ';'.
void TestFileDialogs::parse_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<TFilters>("entries");
    QTest::addColumn<QStringList>("qtFilters");

    QTest::newRow("export types") << u"Strona www (*.html)|*.html|Plik xml (*.xml)|*.xml|Arkusz MS Excel (*.xls)|*.xls|"
                                     u"Plik tekstowy (*.txt)|*.txt|Arkusz MS Excel 2007 (*.xlsx)|*.xlsx"_s
                                  << TFilters {{u"Strona www (*.html)"_s, {u"*.html"_s}},
                                         {u"Plik xml (*.xml)"_s, {u"*.xml"_s}},
                                         {u"Arkusz MS Excel (*.xls)"_s, {u"*.xls"_s}},
                                         {u"Plik tekstowy (*.txt)"_s, {u"*.txt"_s}},
                                         {u"Arkusz MS Excel 2007 (*.xlsx)"_s, {u"*.xlsx"_s}}}
                                  << QStringList {u"Strona www (*.html)"_s, u"Plik xml (*.xml)"_s,
                                         u"Arkusz MS Excel (*.xls)"_s, u"Plik tekstowy (*.txt)"_s,
                                         u"Arkusz MS Excel 2007 (*.xlsx)"_s};
    // When the name does not already show its patterns, the Qt filter appends them in parentheses
    // joined by spaces.
    QTest::newRow("name without patterns shown")
        << u"Kopia bazy|*.sql;*.sqe|Wszystkie pliki|*.*"_s
        << TFilters {{u"Kopia bazy"_s, {u"*.sql"_s, u"*.sqe"_s}}, {u"Wszystkie pliki"_s, {u"*.*"_s}}}
        << QStringList {u"Kopia bazy (*.sql *.sqe)"_s, u"Wszystkie pliki (*.*)"_s};
    // Patterns written in the name with semicolons are shown with spaces in the Qt filter, while
    // the parsed entry keeps the name as written.
    QTest::newRow("patterns in the name separated by semicolons")
        << u"Kopie (*.sql;*.sqe)|*.sql;*.sqe"_s << TFilters {{u"Kopie (*.sql;*.sqe)"_s, {u"*.sql"_s, u"*.sqe"_s}}}
        << QStringList {u"Kopie (*.sql *.sqe)"_s};
    // A trailing name with no pattern field takes its patterns from the parentheses in the name.
    QTest::newRow("last name without its pair")
        << u"Skrypty SQL (*.sql)"_s << TFilters {{u"Skrypty SQL (*.sql)"_s, {u"*.sql"_s}}}
        << QStringList {u"Skrypty SQL (*.sql)"_s};
    QTest::newRow("empty") << QString() << TFilters {} << QStringList {};
}

void TestFileDialogs::parse()
{
    QFETCH(QString, filter);
    QFETCH(TFilters, entries);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(ParseFileFilter(filter), entries);
    QCOMPARE(QtNameFilters(filter), qtFilters);
}

// Handlers stack by scope: the newest one answers, and destroying it restores the one installed
// before it.
void TestFileDialogs::scriptedHandlerIsInstalledAndRemoved()
{
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
    {
        TScriptedFileDialogs outer;
        {
            TScriptedFileDialogs inner;
            QCOMPARE(InstalledFileDialogHandler(), &inner);
            // The scripted answer's filter index 2 replaces the request's 4 in the result, and
            // only the inner handler records a call.
            inner.acceptNext(u"/tmp/a.txt"_s, 2);
            TFileDialogRequest request;
            request.fileName = u"a"_s;
            request.filterIndex = 4;
            const TFileDialogAnswer answer = ExecuteFileDialog(request);
            QVERIFY(answer.accepted);
            QCOMPARE(answer.fileName, u"/tmp/a.txt"_s);
            QCOMPARE(answer.filterIndex, 2);
            QCOMPARE(inner.count(), 1);
            QCOMPARE(outer.count(), 0);
        }
        QCOMPARE(InstalledFileDialogHandler(), &outer);
    }
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
}

// With no handler installed, the request is answered as cancelled with an empty name rather than
// showing a real dialog.
void TestFileDialogs::withoutHandlerTheDialogIsCancelled()
{
    TFileDialogRequest request;
    request.fileName = u"Brenvik S_Praca_2013_05_15"_s;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    QVERIFY(!answer.accepted);
    QVERIFY(answer.fileName.isEmpty());
}

void TestFileDialogs::existingFileIsReplacedOnlyWhenTheUserAgrees_data()
{
    QTest::addColumn<int>("mode"); // TFileDialogMode
    QTest::addColumn<bool>("confirm"); // the request's confirmOverwrite
    QTest::addColumn<QString>("suffix"); // the request's defaultSuffix
    QTest::addColumn<QString>("chosen"); // the name chosen in the first dialog
    QTest::addColumn<QList<int>>("answers"); // TModalResult to the questions, in turn
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("dialogs"); // file dialogs shown
    QTest::addColumn<QString>("answered"); // the file name answered; empty: cancelled

    // Each case starts with kopia.sql on disk and two queued file answers: the chosen name first,
    // then inna.sql. Refusing the replacement question therefore opens a second dialog, which
    // accepts inna.sql.
    const QString asked = u"Plik „kopia.sql” już istnieje. Czy go zastąpić?"_s;
    using R = QList<int>;
    QTest::newRow("new file: no question") << int(TFileDialogMode::Save) << true << QString() << u"nowa.sql"_s << R {}
                                           << QStringList {} << 1 << u"nowa.sql"_s;
    QTest::newRow("existing file, yes: replaced")
        << int(TFileDialogMode::Save) << true << QString() << u"kopia.sql"_s << R {int(TModalResult::Ok)}
        << QStringList {asked} << 1 << u"kopia.sql"_s;
    QTest::newRow("existing file, no: the dialog again, then another name")
        << int(TFileDialogMode::Save) << true << QString() << u"kopia.sql"_s << R {int(TModalResult::Cancel)}
        << QStringList {asked} << 2 << u"inna.sql"_s;
    // Closing the question counts as a refusal, so the dialog reopens just as it does on Cancel.
    QTest::newRow("existing file, question closed: as no")
        << int(TFileDialogMode::Save) << true << QString() << u"kopia.sql"_s << R {int(TModalResult::Close)}
        << QStringList {asked} << 2 << u"inna.sql"_s;
    // A chosen "kopia" with default suffix sql names the existing kopia.sql, so the question is
    // asked even though the typed name differs.
    QTest::newRow("the extension the caller adds counts")
        << int(TFileDialogMode::Save) << true << u"sql"_s << u"kopia"_s << R {int(TModalResult::Cancel)}
        << QStringList {asked} << 2 << u"inna.sql"_s;
    // With suffix sqe, "kopia" means kopia.sqe, which does not exist, so no question is asked and
    // the answer keeps the bare name.
    QTest::newRow("another extension is another file")
        << int(TFileDialogMode::Save) << true << u"sqe"_s << u"kopia"_s << R {} << QStringList {} << 1 << u"kopia"_s;
    QTest::newRow("opening asks nothing") << int(TFileDialogMode::Open) << true << QString() << u"kopia.sql"_s << R {}
                                          << QStringList {} << 1 << u"kopia.sql"_s;
    QTest::newRow("a caller that replaces nothing by the choice")
        << int(TFileDialogMode::Save) << false << QString() << u"kopia.sql"_s << R {} << QStringList {} << 1
        << u"kopia.sql"_s;
}

void TestFileDialogs::existingFileIsReplacedOnlyWhenTheUserAgrees()
{
    QFETCH(int, mode);
    QFETCH(bool, confirm);
    QFETCH(QString, suffix);
    QFETCH(QString, chosen);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, dialogs);
    QFETCH(QString, answered);

    QTemporaryDir dir;
    QFile existing(dir.filePath(u"kopia.sql"_s));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("stara kopia");
    existing.close();

    TScriptedDialogs messages;
    for (const int answer : answers)
        messages.answerNext(TModalResult(answer));
    TScriptedFileDialogs files;
    // The chosen and fallback names are made absolute inside the temporary folder so the existence
    // check sees kopia.sql.
    files.acceptNext(dir.filePath(chosen));
    files.acceptNext(dir.filePath(u"inna.sql"_s));

    TFileDialogRequest request;
    request.mode = TFileDialogMode(mode);
    request.fileName = u"kopia.sql"_s;
    request.confirmOverwrite = confirm;
    request.defaultSuffix = suffix;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);

    QCOMPARE(messages.messages(), questions);
    if (!questions.isEmpty()) {
        QCOMPARE(messages.last().kind, DialogKind::Confirmation);
        // The question's footer shows the folder of the file in native separator form.
        QCOMPARE(messages.last().footer, QDir::toNativeSeparators(dir.path()));
    }
    QCOMPARE(files.count(), dialogs);
    // A reopened dialog starts on the refused name in the same folder, so the user can edit it
    // rather than browse again.
    if (dialogs > 1) { // again on the name chosen, in its folder
        QCOMPARE(files.at(1).fileName, chosen);
        QCOMPARE(files.at(1).folder, dir.path());
    }
    QCOMPARE(answer.accepted, !answered.isEmpty());
    QCOMPARE(answer.fileName, dir.filePath(answered));
    // The written name adds the default suffix to the answered name: in the sqe case, the answered
    // "kopia" is written as kopia.sqe, while names that already carry an extension, such as
    // inna.sql, are written unchanged.
    QCOMPARE(WrittenFileName(request, answer), dir.filePath(answered == u"kopia"_s ? u"kopia.sqe"_s : answered));
}

QTEST_GUILESS_MAIN(TestFileDialogs)
#include "TestFileDialogs.moc"
