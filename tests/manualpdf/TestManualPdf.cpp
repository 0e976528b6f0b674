/*
 * Checks the Polish user manual PDF in two ways: the copy the build left in the binary tree, read
 * back as text and compared with its Markdown source and CMakeLists.txt; and small PDFs that
 * WriteManualPdf writes from made-up Markdown into temporary directories. The anonymous-namespace
 * helpers read the source files, list the headings of one level, and find the page where a heading
 * stands or the page the contents list for it. PdfText supplies the text, either whole or one
 * string per page, and Simplified is applied before most comparisons. The last two tests check
 * that a text without a "# " title is refused and that a refused write leaves an earlier file byte
 * for byte.
 */
#include "PdfText.h"
#include "TManualPdf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString builtManual()
{
    // BRENVIK_BINARY_DIR is a string literal joined to the rest at compile time, so the path is
    // fixed when the test is built.
    return QStringLiteral(BRENVIK_BINARY_DIR "/bin/instrukcja.pdf");
}

QString manualSource()
{
    QFile file(QStringLiteral(BRENVIK_SOURCE_DIR "/doc/instrukcja.md"));
    // An unreadable source gives an empty string, so headings() finds nothing and the count checks
    // in the tests fail instead of passing with nothing to check.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString projectVersion()
{
    QFile file(QStringLiteral(BRENVIK_SOURCE_DIR "/CMakeLists.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The expression is static, so it is compiled once; captured(1) is the run of digits and dots
    // after VERSION, or empty when nothing matches.
    static const QRegularExpression version(uR"(project\(BrenvikS VERSION ([0-9.]+))"_s);
    return version.match(QString::fromUtf8(file.readAll())).captured(1);
}

/// The headings of a level ("## " for chapters) in the Markdown source, in order.
QStringList headings(const QString& markdown, const QString& marker)
{
    QStringList found;
    for (const QString& line : markdown.split(u'\n')) {
        // Levels stay apart because the marker includes its space: "### Sekcja" does not start
        // with "## ", since its third character is '#'.
        if (line.startsWith(marker))
            found << line.mid(marker.size()).trimmed();
    }
    return found;
}

/// The number of the page (from 1) whose text holds the heading on a line of
/// its own (a long one may wrap: then its first line), or 0.
int pageHolding(const QStringList& pages, const QString& heading, int from = 0)
{
    // from is a 0-based page index, while the result is 1-based, so callers pass a page number
    // minus one.
    for (int i = from; i < pages.size(); ++i) {
        for (const QString& l : pages.at(i).split(u'\n')) {
            const QString line = PdfText::Simplified(l.trimmed());
            // A long heading that wraps is matched by its first line, but only if that line has at
            // least 20 characters. For example, a 30-character heading broken after 22 characters
            // matches its 22-character first line, while a short line cannot stand in for many
            // headings.
            if (line == heading || (line.size() >= 20 && heading.startsWith(line)))
                return i + 1;
        }
    }
    return 0;
}

/// The page number the table of contents gives a heading: the last number on its line.
int contentsPage(const QString& firstPages, const QString& heading)
{
    for (const QString& l : firstPages.split(u'\n')) {
        const QString simple = PdfText::Simplified(l.trimmed());
        // The space after the heading keeps a heading from matching a longer word that merely
        // starts with it. The page is the last space-separated token: "Rozdział pierwszy 2" gives
        // 2, and a last token that is not a number gives 0.
        if (simple.startsWith(heading + u' ')) {
            bool ok = false;
            const int page = simple.section(u' ', -1).toInt(&ok);
            return ok ? page : 0;
        }
    }
    return 0;
}

} // namespace

class TestManualPdf : public QObject
{
    Q_OBJECT

private slots:
    void builtManualHasEveryChapter();
    void builtManualKeepsThePolishLetters();
    void contentsGiveTheHeadingsPages();
    void pagesAreA4WithNumberedFooters();
    void writesPolishText_data();
    void writesPolishText();
    void textWithoutTitleIsRefused();
    void failedWriteKeepsThePreviousFile();
};

void TestManualPdf::builtManualHasEveryChapter()
{
    // The whole document is one simplified string, so the chapter check does not depend on which
    // page a chapter falls on.
    const QString text = PdfText::Simplified(PdfText::Layout(builtManual()));
    QVERIFY2(!text.isEmpty(), "the build makes bin/instrukcja.pdf");
    QVERIFY(text.contains(u"Brenvik S — instrukcja użytkownika"_s));
    QVERIFY(text.contains(u"Spis treści"_s));
    // The version is read from the project file, so this check follows each new version without an
    // edit here.
    QVERIFY(text.contains(u"Wersja programu %1"_s.arg(projectVersion())));
    const QStringList chapters = headings(manualSource(), u"## "_s);
    // At least ten chapters keeps the loop below from passing on an empty or cut-down list.
    QVERIFY(chapters.size() >= 10);
    for (const QString& chapter : chapters)
        QVERIFY2(text.contains(chapter), qPrintable(chapter));
    // What the brief of the manual promises: the register's keys, backups, server mode, the command line.
    for (const QString& phrase : {u"Insert"_s, u"Ctrl+Shift+M"_s, u"„Ustaw status wielodniowy”"_s,
             u"„Przywróć z kopii”"_s, u"[connect]"_s, u"brenviks backup --verify"_s, u"brenviks report"_s})
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
}

void TestManualPdf::builtManualKeepsThePolishLetters()
{
    // Every Polish letter the source uses comes back from the PDF as that letter.
    const QString source = manualSource();
    const QString text = PdfText::Layout(builtManual());
    int checked = 0;
    for (const QChar letter : u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ„”–—×"_s) {
        if (!source.contains(letter))
            continue;
        ++checked;
        QVERIFY2(text.contains(letter), qPrintable(QString(letter)));
    }
    QVERIFY(checked >= 12);
    QVERIFY(text.contains(u"Usuwanie danych pracowników"_s));
    QVERIFY(text.contains(u"„Koloruj wpisy (C)horoba”"_s));
}

void TestManualPdf::contentsGiveTheHeadingsPages()
{
    const QStringList pages = PdfText::Pages(builtManual());
    QVERIFY(pages.size() >= 8);
    // The contents fill the first pages; the chapters follow them.
    const QString front = pages.mid(0, 3).join(u'\n');
    const QString source = manualSource();
    QStringList all = headings(source, u"## "_s) + headings(source, u"### "_s);
    // The contents heading itself is not listed in the contents, so it is not looked up.
    all.removeAll(u"Spis treści"_s);
    // value(1) is the second "## " heading, or an empty string if there is none; the check on the
    // next line then fails, because an empty heading is found on no page.
    const int firstChapter = pageHolding(pages, headings(source, u"## "_s).value(1));
    QVERIFY(firstChapter > 1);
    for (const QString& heading : std::as_const(all)) {
        const int listed = contentsPage(front, heading);
        QVERIFY2(listed > 0, qPrintable(heading));
        // The search starts at the first chapter's page, so the lines of the contents cannot be
        // taken for the heading itself.
        QVERIFY2(pageHolding(pages, heading, firstChapter - 1) == listed, qPrintable(heading));
    }
}

void TestManualPdf::pagesAreA4WithNumberedFooters()
{
    const QStringList pages = PdfText::Pages(builtManual());
    // Each page's footer must carry its own number out of the total, e.g. "strona 3 z 9" on the
    // third of nine pages.
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(PdfText::Simplified(pages.at(i)).contains(u"strona %1 z %2"_s.arg(i + 1).arg(pages.size())),
            qPrintable(QString::number(i + 1)));
    QProcess info;
    info.start(u"pdfinfo"_s, {builtManual()});
    // waitForFinished is false on timeout or when pdfinfo cannot be started, and either case fails
    // the test.
    QVERIFY(info.waitForFinished(60000));
    // The pattern takes 841 or 842 around 841.89 and also requires pdfinfo's own "(A4)" tag.
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // A4 is 595.276 × 841.89 points.
    QVERIFY2(out.contains(QRegularExpression(u"Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"_s)),
        qPrintable(out));
}

void TestManualPdf::writesPolishText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paragraph") << u"Zażółć gęślą jaźń."_s << u"Zażółć gęślą jaźń."_s;
    QTest::newRow("capitals") << u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s << u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ"_s;
    // Each expected value is the text left once the markup goes: asterisks are dropped, table
    // pipes are dropped with cells joined by spaces, and the code fence keeps its content.
    QTest::newRow("bold") << u"**Łódź** i *Kraków*"_s << u"Łódź i Kraków"_s;
    QTest::newRow("table") << u"| Kolumna | Treść |\n|---|---|\n| „Ilość” | źdźbło |"_s << u"„Ilość” źdźbło"_s;
    QTest::newRow("list") << u"- pierwsza pozycja\n- druga: ćma"_s << u"druga: ćma"_s;
    QTest::newRow("code") << u"```\n[connect]\nhasło=żółw\n```"_s << u"hasło=żółw"_s;
}

void TestManualPdf::writesPolishText()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The out/ subdirectory does not exist in the fresh temporary directory, so the writer has to
    // create it before it can succeed.
    const QString pdf = dir.filePath(u"out/instrukcja.pdf"_s);
    // The smallest whole manual: a "# " title, an introduction, a hand-written "Spis treści" list,
    // one chapter holding the body, and one "### " section.
    const QString markdown = u"# Tytuł próbny\n\nWstęp.\n\n## Spis treści\n\n1. Rozdział\n\n## Rozdział pierwszy\n\n"_s
        + body + u"\n\n### Sekcja ósma\n\nKoniec.\n"_s;
    // An empty returned string means success; the version given here shows up later in the title
    // text and in the footer.
    QCOMPARE(WriteManualPdf(markdown, pdf, {u"9.99"_s}), QString());
    const QStringList pages = PdfText::Pages(pdf);
    QCOMPARE(pages.size(), 2); // the title page with the contents, then the chapter
    const QString text = PdfText::Simplified(pages.join(u'\n'));
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY(text.contains(u"Wersja programu 9.99"_s));
    QCOMPARE(contentsPage(pages.first(), u"Rozdział pierwszy"_s), 2);
    QCOMPARE(contentsPage(pages.first(), u"Sekcja ósma"_s), 2);
    // The source's own list under "Spis treści" gave way to the generated one.
    QVERIFY(!pages.first().contains(u"1. Rozdział\n"_s));
    // The footer reads the title, a middle dot, the version, then the page out of the total.
    QVERIFY(PdfText::Simplified(pages.last()).contains(u"Tytuł próbny · wersja 9.99 strona 2 z 2"_s));
}

void TestManualPdf::textWithoutTitleIsRefused()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"instrukcja.pdf"_s);
    // There is no "# " line, so there is no title; the error text says so and no file is created.
    const QString error = WriteManualPdf(u"## Rozdział bez tytułu\n\nTekst.\n"_s, pdf, {u"1.0"_s});
    QVERIFY(error.contains(u"nie ma tytułu"_s));
    QVERIFY(!QFile::exists(pdf));
}

void TestManualPdf::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"instrukcja.pdf"_s);
    QCOMPARE(WriteManualPdf(u"# Pierwsza\n\nTekst.\n"_s, pdf, {u"1.0"_s}), QString());
    const QByteArray before = [&] {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());
    QVERIFY(!WriteManualPdf(u"Bez tytułu.\n"_s, pdf, {u"1.0"_s}).isEmpty());
    QFile after(pdf);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

QTEST_MAIN(TestManualPdf)
#include "TestManualPdf.moc"
