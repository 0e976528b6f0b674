/*
 * Qt Test cases for the licences window: its table rows, the texts it loads from its Folder, the
 * notice for a missing text, and the open-folder and close buttons. Each case builds its own
 * TFormLicenses. By default, Folder is the licencje folder beside the running executable.
 * missingTextIsNamed and missingFolderIsReported point it at a temporary folder before the window
 * is used. The open-folder case routes file URLs of QDesktopServices to a catcher object, so
 * nothing is launched on the desktop.
 */
#include "ScriptedDialogs.h"
#include "admin/TLicenses.h"
#include "admin/widgets/TFormLicenses.h"

#include <QDesktopServices>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Same lookup as in the about test. qFatal ends the run instead of returning null.
template<typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

/// Saves a picture of window when BRENVIK_SCREENSHOTS names a folder, to look at.
void screenshot(QWidget* window, const QString& name)
{
    // Nothing is saved when the variable is unset or empty.
    const QString folder = qEnvironmentVariable("BRENVIK_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + u".png"_s));
}

/// Stands in for the desktop's file manager.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order.
    QList<QUrl> urls;

public slots:
    // The slot's name must match the "open" string given to setUrlHandler, which calls it by name.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestFormLicenses : public QObject
{
    Q_OBJECT

private slots:
    void textsLieBesideTheProgram_data();
    void textsLieBesideTheProgram();
    void programEntryClaimsNothing();
    void missingTextIsNamed();
    void openFolderAsksTheDesktop();
    void missingFolderIsReported();
};

void TestFormLicenses::textsLieBesideTheProgram_data()
{
    // The build copies the texts into bin/licencje, beside the program and this test.
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("phrases");
    // Rows 1 to 5 are the embedded libraries. Row 0, the program's own entry, is covered by
    // programEntryClaimsNothing.
    QTest::newRow("MariaDB") << 1 << QStringList {u"GNU GENERAL PUBLIC LICENSE"_s, u"Version 2, June 1991"_s};
    QTest::newRow("Qt") << 2
                        << QStringList {u"GNU LESSER GENERAL PUBLIC LICENSE"_s, u"Version 3, 29 June 2007"_s,
                               u"GNU GENERAL PUBLIC LICENSE"_s};
    QTest::newRow("libxlsxwriter") << 3 << QStringList {u"libxlsxwriter"_s, u"BSD-2-Clause"_s};
    QTest::newRow("libcurl") << 4 << QStringList {u"curl"_s, u"Daniel Stenberg"_s};
    QTest::newRow("OpenSSL") << 5 << QStringList {u"Apache License"_s, u"Version 2.0, January 2004"_s};
}

void TestFormLicenses::textsLieBesideTheProgram()
{
    QFETCH(int, row);
    QFETCH(QStringList, phrases);
    TFormLicenses window;
    QCOMPARE(QDir(window.Folder), QDir(QCoreApplication::applicationDirPath() + u"/licencje"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* table = child<QTableWidget>(&window, "tvLicenses");
    auto* text = child<QPlainTextEdit>(&window, "mText");
    QVERIFY(text->isReadOnly());
    // Selecting a cell loads that entry's text, which is read straight afterwards.
    table->setCurrentCell(row, 0);
    const QString shown = text->toPlainText();
    for (const QString& phrase : std::as_const(phrases))
        QVERIFY2(shown.contains(phrase), qPrintable(phrase));
    // No missing-file notice may appear.
    QVERIFY(!shown.contains(u"Nie znaleziono"_s));
    screenshot(&window, u"FormLicenses_%1"_s.arg(row));
    const QList<TLicenseEntry> entries = ProgramLicenses();
    // Takes the table row to index the same ProgramLicenses() entry. Each of its files must be
    // over 1000 bytes, and a missing file has size 0.
    for (const QString& name : entries.at(row).files)
        QVERIFY2(QFileInfo(QDir(window.Folder).filePath(name)).size() > 1000, qPrintable(name));
}

void TestFormLicenses::programEntryClaimsNothing()
{
    TFormLicenses window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first entry is shown at once.
    QCOMPARE(child<QTableWidget>(&window, "tvLicenses")->currentRow(), 0);
    QCOMPARE(child<QPlainTextEdit>(&window, "mText")->toPlainText(),
        u"Licencja programu Brenvik S nie została określona."_s);
}

void TestFormLicenses::missingTextIsNamed()
{
    QTemporaryDir empty;
    TFormLicenses window;
    window.Folder = empty.path();
    window.show();
    // Row 2 names two files, LGPL-3.txt and GPL-3.txt. With both missing, each gets its own notice
    // with its full path.
    child<QTableWidget>(&window, "tvLicenses")->setCurrentCell(2, 0);
    const QString shown = child<QPlainTextEdit>(&window, "mText")->toPlainText();
    QVERIFY(shown.contains(u"Nie znaleziono pliku licencji „%1”."_s.arg(QDir(empty.path()).filePath(u"LGPL-3.txt"_s))));
    QVERIFY(shown.contains(u"Nie znaleziono pliku licencji „%1”."_s.arg(QDir(empty.path()).filePath(u"GPL-3.txt"_s))));
}

void TestFormLicenses::openFolderAsksTheDesktop()
{
    TScriptedDialogs dialogs;
    TUrlCatcher catcher;
    // File URLs go to catcher.open. The guard removes the handler on every exit, so later code
    // uses the desktop again.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
    TFormLicenses window;
    window.show();
    QTest::mouseClick(child<QPushButton>(&window, "bOpenFolder"), Qt::LeftButton);
    // The single URL is Folder's absolute path as a local file URL. Success shows no message.
    QCOMPARE(catcher.urls, QList<QUrl> {QUrl::fromLocalFile(QDir(window.Folder).absolutePath())});
    QVERIFY(dialogs.isEmpty());
    QTest::mouseClick(child<QPushButton>(&window, "bClose"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestFormLicenses::missingFolderIsReported()
{
    TScriptedDialogs dialogs;
    QTemporaryDir dir;
    TFormLicenses window;
    window.Folder = dir.filePath(u"licencje"_s);
    // Called directly on a window that is not shown. The folder does not exist inside the new
    // temporary directory, so one message names it with native separators.
    window.bOpenFolderClick();
    QCOMPARE(dialogs.messages(),
        QStringList {u"Nie znaleziono folderu licencji „%1”."_s.arg(QDir::toNativeSeparators(window.Folder))});
}

QTEST_MAIN(TestFormLicenses)
#include "TestFormLicenses.moc"
