/*
 * Tests grid export: the proposed file name, how a typed extension or the save dialog's type list
 * picks one of five formats, the extension the written file gets, and the whole ExportGrid flow
 * through scripted save and message dialogs. init gives each test a fresh temporary folder and
 * fresh scripted dialogs. It also installs an opener that records paths instead of opening files,
 * and fixes the clock at 15 May 2013 10:00. cleanup restores the previous opener and the real
 * clock. Each flow test queues its dialog answers first, then calls ExportGrid, then checks the
 * folder, the file's first bytes, the messages shown and the paths opened.
 */
#include "ErrorOf.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileDialogs.h"
#include "common/TClock.h"
#include "grid/export/ExportGrid.h"
#include "grid/export/TExportTable.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Caption|pattern pairs in format order: 1 html, 2 xml, 3 xls, 4 txt, 5 xlsx. The format numbers
// used throughout these tests follow this order.
const QString kFilter = u"Strona www (*.html)|*.html|Plik xml (*.xml)|*.xml|Arkusz MS Excel (*.xls)|*.xls|"
                        u"Plik tekstowy (*.txt)|*.txt|Arkusz MS Excel 2007 (*.xlsx)|*.xlsx"_s;
const QString kQuestion = u"Eksport zakończono, czy otworzyć wyeksportowany plik?"_s;

// Two columns, the rate formatted "0.00". The second row's rate is null, and the text export
// writes nothing for it.
TExportTable workers()
{
    return TExportTable::FromRows(
        {{u"Nazwisko"_s, TExportKind::Text, {}, 20, {}}, {u"Stawka"_s, TExportKind::Float, u"0.00"_s, 8, {}}},
        {{u"Żółkiewska"_s, 21.5}, {u"Gęślak"_s, QVariant()}});
}

// Returns an empty array when the file cannot be opened, so the comparison that uses it fails
// instead of throwing.
QByteArray head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

/// The first bytes that tell the five formats apart.
QByteArray signature(int format)
{
    switch (format) {
    case 1:
        return "<!DOCTYPE html>";
    case 2:
        return "<?xml";
    case 3:
        return "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"; // compound file
    case 4:
        return "\xEF\xBB\xBFNazwisko";
    default:
        return "PK\x03\x04"; // zip container
    }
}

} // namespace

class TestExportGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void proposedName_data();
    void proposedName();
    void typedExtension_data();
    void typedExtension();
    void chosenFormat_data();
    void chosenFormat();
    void extensionReplaced_data();
    void extensionReplaced();
    void filterText();

    void dialogRequest();
    void exportsAndOffersToOpen_data();
    void exportsAndOffersToOpen();
    void cancelAtTheOpenQuestionLeavesTheFile();
    void cancelledSaveDialogWritesNothing();
    void existingFileIsReplacedOnlyAfterTheQuestion();
    void unwritableFolderThrowsBeforeTheQuestion();
    void formatOutOfRange();
    void withoutAFileDialogNothingHappens();

private:
    // Recreated in init, so the entryList checks see only the files written by the current test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
    std::unique_ptr<TScriptedFileDialogs> m_files;
    // Paths the export asked to open, in order.
    QStringList m_opened;
    // The opener that was installed before init, put back in cleanup.
    TExportOpener m_previousOpener;
};

void TestExportGrid::initTestCase()
{
    // The grids show a decimal comma, as on the Polish desktop the program runs on.
    QLocale::setDefault(QLocale(QLocale::Polish));
}

void TestExportGrid::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<TScriptedDialogs>();
    m_files = std::make_unique<TScriptedFileDialogs>();
    m_opened.clear();
    // Records the path instead of launching anything, so a test can check whether the file was
    // offered and accepted for opening.
    m_previousOpener = SetExportOpener([this](const QString& fileName) {
        m_opened << fileName;
        return 1;
    });
    // With a fixed clock, every proposed name ends in 2013_05_15.
    TClock::setFixed(QDateTime(QDate(2013, 5, 15), QTime(10, 0)));
}

void TestExportGrid::cleanup()
{
    // Puts the real clock and the previous opener back, so later test classes and functions see
    // them.
    TClock::reset();
    SetExportOpener(m_previousOpener);
    m_files.reset();
    m_dialogs.reset();
    m_dir.reset();
}

// The date is appended as yyyy_MM_dd with zero padding (2 January → 01_02). Every colon in the
// prefix becomes an underscore, including consecutive ones: "a:b::c:_" becomes "a_b__c__".
void TestExportGrid::proposedName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("workers") << u"Brenvik S_Pracownicy_"_s << QDate(2013, 5, 15)
                             << u"Brenvik S_Pracownicy_2013_05_15"_s;
    QTest::newRow("work register, one-digit day and month")
        << u"Brenvik S_Praca_"_s << QDate(2024, 1, 2) << u"Brenvik S_Praca_2024_01_02"_s;
    QTest::newRow("operators keep their spelling")
        << u"Brenvik S_Opertorzy_"_s << QDate(2013, 12, 31) << u"Brenvik S_Opertorzy_2013_12_31"_s;
    QTest::newRow("report title with a colon") << u"Brenvik S_Raport23: karta pracy produktu_"_s << QDate(2013, 5, 15)
                                               << u"Brenvik S_Raport23_ karta pracy produktu_2013_05_15"_s;
    QTest::newRow("every colon goes") << u"a:b::c:_"_s << QDate(2013, 5, 15) << u"a_b__c__2013_05_15"_s;
}

void TestExportGrid::proposedName()
{
    QFETCH(QString, prefix);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    QCOMPARE(ExportProposedFileName(prefix, today), expected);
    QVERIFY(!ExportProposedFileName(prefix, today).contains(u':'));
    // The proposed name carries no extension, so the dialog starts with no typed extension.
    QCOMPARE(ExportTypedExtension(expected), QString());
}

// Only the last dot of the file name itself counts; dots in folder names are ignored. The case is
// kept ("XLS"), and kinds the export does not write, such as csv, are still reported. There is no
// extension after a trailing dot, for a name that is only ".txt", or when the part after the dot
// is as long as "abcdefghi".
void TestExportGrid::typedExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::newRow("none") << u"/tmp/wyniki"_s << QString();
    QTest::newRow("txt") << u"/tmp/wyniki.txt"_s << u"txt"_s;
    QTest::newRow("upper case") << u"/tmp/WYNIKI.XLS"_s << u"XLS"_s;
    QTest::newRow("unknown kind") << u"/tmp/wyniki.csv"_s << u"csv"_s;
    QTest::newRow("last dot counts") << u"/tmp/wyniki.2013.txt"_s << u"txt"_s;
    QTest::newRow("dot in the folder only") << u"/tmp/raporty.2013/wyniki"_s << QString();
    QTest::newRow("windows folder with a dot") << u"C:\\Dane.old\\wyniki"_s << QString();
    QTest::newRow("dot in a report title") << u"/tmp/Brenvik S_Raport1_ zest. mies._2013_05_15"_s << QString();
    QTest::newRow("trailing dot") << u"/tmp/wyniki."_s << QString();
    QTest::newRow("hidden file name") << u"/tmp/.txt"_s << QString();
    QTest::newRow("too long to be one") << u"/tmp/a.abcdefghi"_s << QString();
}

void TestExportGrid::typedExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QCOMPARE(ExportTypedExtension(fileName), extension);
}

// A typed extension, whatever it is, keeps the caller's format even if the type list was switched.
// Without one, the list entry wins if it is 1 to 5. For example, caller 3, entry 4 and "wyniki"
// give 4, while the same with "wyniki.txt" gives 3. Entry 0 or 6 leaves the caller's format.
void TestExportGrid::chosenFormat_data()
{
    QTest::addColumn<int>("callerFormat");
    QTest::addColumn<int>("chosenIndex");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("expected");
    QTest::newRow("list untouched") << 3 << 3 << u"wyniki"_s << 3;
    QTest::newRow("list switched to txt") << 3 << 4 << u"wyniki"_s << 4;
    QTest::newRow("list switched to xlsx") << 4 << 5 << u"wyniki"_s << 5;
    QTest::newRow("list switched to html") << 3 << 1 << u"wyniki"_s << 1;
    QTest::newRow("typed extension keeps the caller's format") << 3 << 3 << u"wyniki.txt"_s << 3;
    QTest::newRow("typed extension wins over a switched list") << 3 << 4 << u"wyniki.txt"_s << 3;
    QTest::newRow("typed matching extension with switched list") << 3 << 5 << u"wyniki.xlsx"_s << 3;
    QTest::newRow("unknown answer of the dialog") << 4 << 0 << u"wyniki"_s << 4;
    QTest::newRow("entry beyond the list") << 4 << 6 << u"wyniki"_s << 4;
}

void TestExportGrid::chosenFormat()
{
    QFETCH(int, callerFormat);
    QFETCH(int, chosenIndex);
    QFETCH(QString, fileName);
    QFETCH(int, expected);
    QCOMPARE(int(ChooseExportFormat(TExportFormat(callerFormat), chosenIndex, fileName)), expected);
}

// A typed extension is replaced by the format's own, whatever its case ("wyniki.XLS" as text
// becomes "wyniki.txt"). An htm becomes html. A trailing dot is not an extension, so ".txt" goes
// after it. Dots in the folder or in a report title are left alone.
void TestExportGrid::extensionReplaced_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("added") << u"/d/Brenvik S_Pracownicy_2013_05_15"_s << 3
                           << u"/d/Brenvik S_Pracownicy_2013_05_15.xls"_s;
    QTest::newRow("replaced") << u"/d/wyniki.txt"_s << 3 << u"/d/wyniki.xls"_s;
    QTest::newRow("same kept once") << u"/d/wyniki.xlsx"_s << 5 << u"/d/wyniki.xlsx"_s;
    QTest::newRow("html") << u"/d/wyniki.htm"_s << 1 << u"/d/wyniki.html"_s;
    QTest::newRow("xml") << u"/d/wyniki"_s << 2 << u"/d/wyniki.xml"_s;
    QTest::newRow("text") << u"/d/wyniki.XLS"_s << 4 << u"/d/wyniki.txt"_s;
    QTest::newRow("trailing dot stays") << u"/d/wyniki."_s << 4 << u"/d/wyniki..txt"_s;
    QTest::newRow("report title with a dot") << u"/d/Brenvik S_Raport1_ zest. mies._2013_05_15"_s << 3
                                             << u"/d/Brenvik S_Raport1_ zest. mies._2013_05_15.xls"_s;
    QTest::newRow("dot in the folder") << u"/d/a.b/wyniki"_s << 4 << u"/d/a.b/wyniki.txt"_s;
}

void TestExportGrid::extensionReplaced()
{
    QFETCH(QString, fileName);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(WithExportExtension(fileName, TExportFormat(format)), expected);
}

void TestExportGrid::filterText()
{
    QCOMPARE(ExportFilterText(), kFilter);
}

// The save request carries the proposed name without folder or extension, the fixed filter and the
// caller's format as the list index. Cancelling the save dialog makes ExportGrid return false.
void TestExportGrid::dialogRequest()
{
    m_files->cancelNext();
    QVERIFY(!ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QCOMPARE(m_files->count(), 1);
    const TFileDialogRequest& request = m_files->last();
    QCOMPARE(request.mode, TFileDialogMode::Save);
    QCOMPARE(request.fileName, u"Brenvik S_Pracownicy_2013_05_15"_s);
    QCOMPARE(request.filter, kFilter);
    QCOMPARE(request.filterIndex, 3);
}

void TestExportGrid::exportsAndOffersToOpen_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("format");
    // An empty value accepts the proposed name in the temporary folder.
    QTest::addColumn<QString>("typed"); ///< empty: keep the proposed name
    // Entry 0 leaves the type list at the caller's format.
    QTest::addColumn<int>("listEntry"); ///< 0: leave the type list as it was
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("writtenFormat");

    QTest::newRow("workers to xls on 15 May 2013")
        << u"Brenvik S_Pracownicy_"_s << 3 << QString() << 0 << u"Brenvik S_Pracownicy_2013_05_15.xls"_s << 3;
    QTest::newRow("list switched to txt, name kept")
        << u"Brenvik S_Pracownicy_"_s << 3 << QString() << 4 << u"Brenvik S_Pracownicy_2013_05_15.txt"_s << 4;
    // The typed ".txt" is replaced by the caller's xls, since a typed extension overrides the list
    // and is then rewritten.
    QTest::newRow("typed wyniki.txt still writes Excel")
        << u"Brenvik S_Pracownicy_"_s << 3 << u"wyniki.txt"_s << 0 << u"wyniki.xls"_s << 3;
    QTest::newRow("typed extension beats a switched list")
        << u"Brenvik S_Praca_"_s << 3 << u"wyniki.txt"_s << 4 << u"wyniki.xls"_s << 3;
    // "wyniki" has no extension, so switching the list to entry 5 is what chooses xlsx.
    QTest::newRow("xlsx only by the list")
        << u"Brenvik S_Produkty_"_s << 4 << u"wyniki"_s << 5 << u"wyniki.xlsx"_s << 5;
    QTest::newRow("report title with a colon to html")
        << u"Brenvik S_Raport23: karta pracy produktu_"_s << 1 << QString() << 0
        << u"Brenvik S_Raport23_ karta pracy produktu_2013_05_15.html"_s << 1;
    QTest::newRow("report to xml") << u"Brenvik S_Raport5: zestawienie_"_s << 2 << QString() << 0
                                   << u"Brenvik S_Raport5_ zestawienie_2013_05_15.xml"_s << 2;
    QTest::newRow("operators to txt") << u"Brenvik S_Opertorzy_"_s << 4 << QString() << 0
                                      << u"Brenvik S_Opertorzy_2013_05_15.txt"_s << 4;
}

void TestExportGrid::exportsAndOffersToOpen()
{
    QFETCH(QString, prefix);
    QFETCH(int, format);
    QFETCH(QString, typed);
    QFETCH(int, listEntry);
    QFETCH(QString, written);
    QFETCH(int, writtenFormat);

    // acceptProposed keeps the proposed file name inside the given folder; acceptNext answers with
    // a full path.
    if (typed.isEmpty())
        m_files->acceptProposed(m_dir->path(), listEntry);
    else
        m_files->acceptNext(m_dir->filePath(typed), listEntry);
    // This answer is for the question asked after writing; Ok leads to the opener being called.
    m_dialogs->answerNext(TModalResult::Ok);

    QVERIFY(ExportGrid(workers(), prefix, format));

    const QString path = m_dir->filePath(written);
    // Hidden files are listed too, so any second file, even a hidden one, fails the comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {written});
    const QByteArray expected = signature(writtenFormat);
    QCOMPARE(head(path, int(expected.size())), expected);

    QCOMPARE(m_dialogs->count(), 1);
    const TDialogRecord& question = m_dialogs->last();
    QCOMPARE(question.kind, DialogKind::Confirmation);
    QCOMPARE(question.captions(), (QStringList {u"OK"_s, u"Cancel"_s}));
    QCOMPARE(question.message, kQuestion);
    // The question's footer shows the written path with native separators.
    QCOMPARE(question.footer, QDir::toNativeSeparators(path));
    QCOMPARE(m_opened, QStringList {path});
}

// Cancel at the open question still returns true and leaves the file in place; it only skips
// opening.
void TestExportGrid::cancelAtTheOpenQuestionLeavesTheFile()
{
    m_files->acceptProposed(m_dir->path());
    m_dialogs->answerNext(TModalResult::Cancel);
    QVERIFY(ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 4));
    const QString path = m_dir->filePath(u"Brenvik S_Pracownicy_2013_05_15.txt"_s);
    // In the text format the name is padded to its width of 20, followed by one space and the rate
    // right-aligned in 8 with a decimal comma: "Nazwisko" plus 15 spaces before "Stawka". Lines
    // end in CR LF, and a row whose last value is null ends right after the name, without trailing
    // blanks.
    QCOMPARE(head(path, 100),
        QByteArray("\xEF\xBB\xBFNazwisko               Stawka\r\n\xC5\xBB\xC3\xB3\xC5\x82kiewska              21,50\r\n"
                   "G\xC4\x99\xC5\x9Blak\r\n"));
    QCOMPARE(m_dialogs->messages(), QStringList {kQuestion});
    QVERIFY(m_opened.isEmpty());
}

void TestExportGrid::cancelledSaveDialogWritesNothing()
{
    m_files->cancelNext();
    QVERIFY(!ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(m_dialogs->isEmpty());
    QVERIFY(m_opened.isEmpty());
    // An accepted dialog with an empty name is no choice either.
    m_files->acceptNext(QString(), 3);
    QVERIFY(!ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QVERIFY(m_dialogs->isEmpty());
}

// An existing file (with the extension the export adds) is replaced only
// after the question; "No" shows the save dialog again.
void TestExportGrid::existingFileIsReplacedOnlyAfterTheQuestion()
{
    const QString path = m_dir->filePath(u"wyniki.xls"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stary plik");
    old.close();
    const QString replace = u"Plik „wyniki.xls” już istnieje. Czy go zastąpić?"_s;
    // First round: "wyniki" as xls hits the existing file. Cancel at the replace question shows
    // the save dialog again, and that dialog is cancelled here, so two requests are made and the
    // old bytes remain.
    m_files->acceptNext(m_dir->filePath(u"wyniki"_s), 3);
    m_files->cancelNext();
    m_dialogs->answerNext(TModalResult::Cancel);
    QVERIFY(!ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QCOMPARE(m_files->count(), 2);
    QCOMPARE(head(path, 8), QByteArray("stary pl"));
    QCOMPARE(m_dialogs->messages(), QStringList {replace});

    // Cleared so the next message list holds only the second round: the replace question, then the
    // open question.
    m_dialogs->clear();
    m_files->acceptNext(m_dir->filePath(u"wyniki"_s), 3);
    m_dialogs->answerNext(TModalResult::Ok);
    QVERIFY(ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QCOMPARE(head(path, 8), signature(3));
    QCOMPARE(m_dialogs->messages(), QStringList({replace, kQuestion}));
}

void TestExportGrid::unwritableFolderThrowsBeforeTheQuestion()
{
    // A folder below a plain file cannot exist, whoever runs the test.
    QFile blocker(m_dir->filePath(u"plik"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = m_dir->filePath(u"plik/eksport"_s);
    // For every format, creating the file fails with the full native path, including that format's
    // extension. The error is thrown before any message is shown, so the queued Ok stays pending
    // and a fresh TScriptedDialogs is needed for the next format.
    for (int format = 1; format <= 5; ++format) {
        m_files->acceptProposed(folder);
        m_dialogs->answerNext(TModalResult::Ok);
        const QString path = folder + u"/Brenvik S_Pracownicy_2013_05_15"_s + ExportExtension(TExportFormat(format));
        QCOMPARE(ErrorOf([&] { ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, format); }),
            u"Nie można utworzyć pliku \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
        QVERIFY(m_dialogs->isEmpty());
        QCOMPARE(m_dialogs->pendingAnswers(), 1);
        m_dialogs = std::make_unique<TScriptedDialogs>();
    }
    // Nothing besides the blocking file was created.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {u"plik"_s});
    QVERIFY(m_opened.isEmpty());
}

void TestExportGrid::formatOutOfRange()
{
    // Formats 0 and 6 fall outside 1 to 5 and throw before any save dialog is requested.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, ExportGrid(workers(), u"x_"_s, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, ExportGrid(workers(), u"x_"_s, 6));
    QCOMPARE(m_files->count(), 0);
}

void TestExportGrid::withoutAFileDialogNothingHappens()
{
    // With no file dialog handler installed, ExportGrid returns false and shows no message.
    m_files.reset();
    QCOMPARE(InstalledFileDialogHandler(), nullptr);
    QVERIFY(!ExportGrid(workers(), u"Brenvik S_Pracownicy_"_s, 3));
    QVERIFY(m_dialogs->isEmpty());
}

QTEST_GUILESS_MAIN(TestExportGrid)
#include "TestExportGrid.moc"
