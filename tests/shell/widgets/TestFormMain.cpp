// The main window on the test database; it runs @server too, where the data
// move is not offered.

#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "common/Cp1250.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "shell/TMainMenuLayout.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// A stand-in window carrying the object name the main window looks for.
std::unique_ptr<QWidget> stubWindow(const QString& name)
{
    // Each test that registers a factory returning this widget passes the same string as the
    // registry key, e.g. "FormWorkers" for the FormWorkers entry, so the window created and the
    // entry agree on one name.
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    return w;
}

QString separatorText()
{
    // An em dash marks a separator in the caption lists the tests build; no expected caption
    // contains one, so a separator can never compare equal to a real entry.
    return u"—"_s;
}

/// Stands in for the desktop's PDF viewer or browser while set as a scheme's handler.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the catcher is kept in arrival order; tests compare the whole list, so a
    // second open of the same file would fail them just as no open would.
    QList<QUrl> urls;

public slots:
    // QDesktopServices::setUrlHandler is given the method name "open" as a string and calls it
    // through the meta-object, so this must stay a slot with exactly that name and signature.
    void open(const QUrl& url) { urls.append(url); }
};

/// Makes a small file named like the manual in the folder.
void putManual(const QString& folder)
{
    QFile file(QDir(folder).filePath(u"instrukcja.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the PDF header line is written; the tests check which path the viewer is asked to open,
    // never what the file holds.
    file.write("%PDF-1.4\n");
}

} // namespace

// QtTest runs every private slot as a test function: initTestCase once, then init and cleanup
// around each test function and around each row of its _data table.
class TestFormMain : public QObject
{
    Q_OBJECT

private slots:
    // Connects once to a fresh test database; the database and TDM then live for the whole run,
    // shared by all tests.
    void initTestCase();
    // Gives each test its own ini folder, a registry holding only FormMain, and an empty dialog
    // recorder.
    void init();
    void cleanup();

    void windowShape();
    void menuBarOrder();
    // QtTest pairs a function named X_data with X by name and runs X once per row it adds.
    void menuEntries_data();
    void menuEntries();
    void menuEntriesOfMissingWindowsAreDisabled();
    void menusOpenByAltLetterAndF10();
    void administrationFollowsRights();
    void reportEntriesPassTheirKind();
    void workEntryShowsProgressAroundTheWindow();
    void statusPanels();
    void missingManualIsReported();
    void manualOpensWithTheDesktop_data();
    void manualOpensWithTheDesktop();
    void manualWithoutViewerIsReported();
    void builtManualIsFoundBesideTheProgram();
    void webPageOpensInTheBrowser();
    void webPageWithoutBrowserIsReported();
    void closeQuery_data();
    void closeQuery();
    void escapeEndsTheRun();
    void loadIniSettings_data();
    void loadIniSettings();
    void loadIniSettingsLeavesMissingWindowsAlone();
    void saveIniSettings();
    void activationHappensOnce();
    void firstRunShowsWelcomeOnce();

private:
    // Builds the main window over the current registry without creating any other registered
    // window; tests that need those windows call CreateAll and fetch FormMain from the registry
    // instead.
    std::unique_ptr<TFormMain> makeMain();
    // Overwrites the ini file with the given text, line endings included as written by the caller.
    void writeIni(const QString& text);
    // Returns an empty string when the ini file cannot be opened, e.g. when nothing has written it
    // yet.
    QString iniText() const;

    // The database and its TDM outlive every test; the three members below are rebuilt in init for
    // each one.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TWindowRegistry> m_registry;
    std::unique_ptr<TScriptedDialogs> m_dialogs;
};

void TestFormMain::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    TConnectionSettings settings = TestDatabase::connectionSettings();
    // The settings come from TestDatabase, with only the database name replaced by the one this
    // run created.
    settings.database = m_db->name();
    m_dm = std::make_unique<TDM>(settings);
    // Every test uses this connection, so a failure stops the run here with the connection's own
    // error text.
    QVERIFY2(!m_dm->ErrorConnection, qPrintable(m_dm->ConnectionError));
}

void TestFormMain::init()
{
    // A new folder per test keeps one test's ini file from being read by the next.
    m_dir = std::make_unique<QTemporaryDir>();
    // The ini file does not exist until a test writes it with writeIni or the main window saves
    // its settings.
    m_dm->IniFileName = m_dir->filePath(u"brenviks.ini"_s);
    // This login is what the first status panel is expected to show.
    m_dm->LoggedUser.Login = u"kowalski"_s;
    // The Param rows persist in the database between tests, so both the exit question and the
    // first-run flag are cleared to start each test with no row.
    m_dm->My->Exec(u"DELETE FROM Param WHERE Symbol IN ('AskOnExit', 'FTR')"_s);
    m_registry = std::make_unique<TWindowRegistry>();
    // Only the main window is registered here; each test adds the windows it needs before building
    // the form, since entries are enabled by what the registry holds.
    m_registry->Add(u"FormMain"_s, u"Tworzenie formularza głównego."_s,
        [](TWindowContext& c) { return std::make_unique<TFormMain>(c.dm, c.registry); });
    // A fresh recorder per test, because the tests count every dialog raised and expect to start
    // at zero.
    m_dialogs = std::make_unique<TScriptedDialogs>();
}

void TestFormMain::cleanup()
{
    m_registry.reset();
    m_dialogs.reset();
    // Deleting the QTemporaryDir also removes its folder and the ini file inside it.
    m_dir.reset();
}

std::unique_ptr<TFormMain> TestFormMain::makeMain()
{
    return std::make_unique<TFormMain>(*m_dm, *m_registry);
}

void TestFormMain::writeIni(const QString& text)
{
    QFile file(m_dm->IniFileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text is stored in code page 1250 so Polish letters round-trip through TIniFile the way
    // the program writes them.
    file.write(Cp1250::encode(text));
}

QString TestFormMain::iniText() const
{
    QFile file(m_dm->IniFileName);
    // Decoding mirrors writeIni, so a file saved by the program compares directly with text
    // written by a test.
    return file.open(QIODevice::ReadOnly) ? Cp1250::decode(file.readAll()) : QString();
}

void TestFormMain::windowShape()
{
    auto form = makeMain();
    QCOMPARE(form->objectName(), u"FormMain"_s);
    QCOMPARE(form->windowTitle(), u"Brenvik S"_s);
    // The window keeps this exact size; equal minimum and maximum sizes below mean the user cannot
    // resize it.
    QCOMPARE(form->size(), QSize(474, 167));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // With no maximize button and a fixed size, only minimizing changes the window's state.
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->menuBar()->windowTitle(), u"Menu główne programu"_s);
}

void TestFormMain::menuBarOrder()
{
    auto form = makeMain();
    QStringList captions;
    // The ampersand marks a menu's Alt letter, so it is stripped before comparing with plain
    // captions.
    for (QAction* a : form->menuBar()->actions())
        captions.append(a->text().remove(u'&'));
    QCOMPARE(captions,
        (QStringList {u"Akord"_s, u"Tabele"_s, u"Narzędzia"_s, u"Administracja"_s, u"Raporty"_s, u"Pomoc"_s}));

    // Every menu in its order, separators included.
    const QMap<QString, QStringList> expected {
        {u"Akord"_s, {u"Praca akordowa"_s, separatorText(), u"Wyjdź"_s}},
        {u"Tabele"_s, {u"Pracownicy"_s, u"Produkty i czynności"_s}},
        {u"Narzędzia"_s, {u"Pokaż zegar"_s}},
        {u"Administracja"_s,
            {u"Ustawienia"_s, u"Operatorzy"_s, separatorText(), u"Archiwizacja"_s, u"Usuwanie danych"_s,
                u"Wstaw losowe dane"_s, u"Przenieś dane na serwer"_s, u"Kto pracuje"_s, separatorText(),
                u"Zaawansowane"_s}},
        {u"Raporty"_s,
            {u"Raport dzienny pracownika"_s, u"Raport miesięczny pracownika"_s, u"Raport miesięczny z sumami"_s,
                u"Raport dzienny zbiorczy"_s, u"Raport wykonania produktów"_s, u"Raport wykonania - szczegółowy"_s,
                u"Raport - karta produktu"_s, separatorText(), u"Statystyki"_s}},
        {u"Pomoc"_s, {u"Instrukcja"_s, u"O programie..."_s, separatorText(), u"Strona www"_s}},
    };
    // Each top action must own a menu; expected.value yields an empty list for an unknown caption,
    // so a menu outside the map fails unless it is empty too.
    for (QAction* top : form->menuBar()->actions()) {
        QStringList entries;
        for (QAction* a : top->menu()->actions())
            entries.append(a->isSeparator() ? separatorText() : a->text().remove(u'&'));
        QCOMPARE(entries, expected.value(top->text().remove(u'&')));
    }
}

void TestFormMain::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("hint");

    // The tooltip defaults to the caption; only two rows pass their own, e.g. bAbout's caption "O
    // programie..." has the tooltip "O programie" without the dots.
    const auto row = [](const char* name, const QString& menu, const QString& caption, const QKeySequence& key,
                         const QString& hint = {}) {
        // The row name is the action's object name; menuEntries reads it back through
        // currentDataTag to find the action.
        QTest::newRow(name) << menu << caption << key << (hint.isEmpty() ? caption : hint);
    };
    row("bWork", u"Akord"_s, u"Praca akordowa"_s, QKeySequence(Qt::Key_F9));
    row("bQuit", u"Akord"_s, u"Wyjdź"_s, QKeySequence(Qt::Key_Escape));
    row("bWorkers", u"Tabele"_s, u"Pracownicy"_s, QKeySequence(Qt::Key_F2));
    row("bOperations", u"Tabele"_s, u"Produkty i czynności"_s, QKeySequence(Qt::Key_F3));
    // An empty QKeySequence means the entry has no shortcut, and the comparison checks that no key
    // was assigned.
    row("bClock", u"Narzędzia"_s, u"Pokaż zegar"_s, QKeySequence());
    row("bSettings", u"Administracja"_s, u"Ustawienia"_s, QKeySequence(Qt::Key_F4));
    row("bOperators", u"Administracja"_s, u"Operatorzy"_s, QKeySequence());
    row("bBackup", u"Administracja"_s, u"Archiwizacja"_s, QKeySequence());
    row("bDelWork", u"Administracja"_s, u"Usuwanie danych"_s, QKeySequence());
    row("bInsertRandom", u"Administracja"_s, u"Wstaw losowe dane"_s, QKeySequence());
    row("bMoveToServer", u"Administracja"_s, u"Przenieś dane na serwer"_s, QKeySequence());
    row("bSessions", u"Administracja"_s, u"Kto pracuje"_s, QKeySequence());
    row("bAdvanced", u"Administracja"_s, u"Zaawansowane"_s, QKeySequence());
    row("bReport1", u"Raporty"_s, u"Raport dzienny pracownika"_s, QKeySequence(Qt::CTRL | Qt::Key_1));
    row("bReport1b", u"Raporty"_s, u"Raport miesięczny pracownika"_s, QKeySequence(Qt::CTRL | Qt::Key_2));
    row("bReport1b2", u"Raporty"_s, u"Raport miesięczny z sumami"_s, QKeySequence());
    row("bReport1c", u"Raporty"_s, u"Raport dzienny zbiorczy"_s, QKeySequence(Qt::CTRL | Qt::Key_3));
    row("bReport2", u"Raporty"_s, u"Raport wykonania produktów"_s, QKeySequence(Qt::CTRL | Qt::Key_4),
        u"Raport wykonania produktu"_s);
    row("bReport2a", u"Raporty"_s, u"Raport wykonania - szczegółowy"_s, QKeySequence(Qt::CTRL | Qt::Key_5));
    row("bReport2b", u"Raporty"_s, u"Raport - karta produktu"_s, QKeySequence(Qt::CTRL | Qt::Key_6));
    row("bStats", u"Raporty"_s, u"Statystyki"_s, QKeySequence(Qt::Key_F12));
    row("bManual", u"Pomoc"_s, u"Instrukcja"_s, QKeySequence(Qt::Key_F1));
    row("bAbout", u"Pomoc"_s, u"O programie..."_s, QKeySequence(), u"O programie"_s);
    row("bGotoWWW", u"Pomoc"_s, u"Strona www"_s, QKeySequence());
}

void TestFormMain::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, key);
    QFETCH(QString, hint);

    auto form = makeMain();
    // The data tag doubles as the object name, e.g. row "bWork" looks up the QAction named bWork.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* action = form->findChild<QAction*>(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text().remove(u'&'), caption);
    QCOMPARE(action->shortcut(), key);
    QCOMPARE(action->toolTip(), hint);
    QMenu* owner = nullptr;
    // The owning menu is found by scanning each top menu's actions, so an entry placed in the
    // wrong menu fails on the title below.
    for (QAction* top : form->menuBar()->actions()) {
        if (top->menu()->actions().contains(action))
            owner = top->menu();
    }
    QVERIFY(owner);
    QCOMPARE(owner->title().remove(u'&'), menu);
    // Shortcuts work from the window itself, with every menu closed.
    QVERIFY(form->actions().contains(action));
}

void TestFormMain::menuEntriesOfMissingWindowsAreDisabled()
{
    // FormWorkers gets a working factory while FormOperations is only listed, so exactly one of
    // the two Tabele entries should come out enabled.
    m_registry->Add(u"FormWorkers"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormWorkers"_s); });
    m_registry->Add(u"FormOperations"_s, u"x"_s); // listed, but no window yet
    auto form = makeMain();
    // Quit, the manual and the web page need no registered window, so these four are the only
    // entries enabled; administration entries also start disabled regardless of their windows.
    const QStringList enabled {u"bWorkers"_s, u"bQuit"_s, u"bManual"_s, u"bGotoWWW"_s};
    // Looping over MainMenuLayout checks every non-separator entry of the layout, so an entry the
    // form failed to build fails the findChild check.
    for (const TMainMenu& menu : MainMenuLayout()) {
        for (const TMainMenuEntry& e : menu.entries) {
            if (e.isSeparator())
                continue;
            auto* action = form->findChild<QAction*>(e.objectName);
            QVERIFY(action);
            // The object name is printed on failure so the failing entry can be told apart.
            QVERIFY2(action->isEnabled() == enabled.contains(e.objectName), qPrintable(e.objectName));
        }
    }
}

// Every menu and every entry of a menu has its own Alt letter, and the keys
// open the menus as a clerk presses them: F10 the first, Alt+R "Raporty",
// then a letter chooses the entry.
void TestFormMain::menusOpenByAltLetterAndF10()
{
    // A factory for the statistics window makes bStats enabled; a disabled action would ignore its
    // letter and never emit triggered.
    m_registry->Add(
        u"FormReports"_s, u"Tworzenie okna statystyk."_s, [](TWindowContext&) { return std::make_unique<QWidget>(); });
    auto form = makeMain();
    form->show();
    // Key clicks go to the active window, so the test waits until the shown form has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const auto letterOf = [](const QAction* a) {
        const qsizetype amp = a->text().indexOf(u'&');
        // The letter is the character after the first ampersand, lowercased; a caption with no
        // ampersand, or one ending in it, gives a null QChar, e.g. "&Raporty" gives 'r'.
        return amp >= 0 && amp + 1 < a->text().size() ? a->text().at(amp + 1).toLower() : QChar();
    };
    // The menu bar is one level and each menu is another; letters only have to be unique within a
    // level, not across levels.
    QList<QList<QAction*>> levels {form->menuBar()->actions()};
    for (QAction* top : form->menuBar()->actions())
        levels.append(top->menu()->actions());
    for (const QList<QAction*>& level : levels) {
        QSet<QChar> letters;
        for (const QAction* a : level) {
            if (a->isSeparator())
                continue;
            const QChar letter = letterOf(a);
            // Both a missing letter and a letter already used at this level fail, naming the
            // caption.
            QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(a->text()));
            letters.insert(letter);
        }
    }

    // F10 activates the menu bar on its first menu, which must be Akord.
    QTest::keyClick(form.get(), Qt::Key_F10);
    QTRY_VERIFY(form->menuBar()->activeAction());
    QCOMPARE(form->menuBar()->activeAction()->text().remove(u'&'), u"Akord"_s);
    // The first Escape closes the open popup and the second leaves the menu bar; the wait confirms
    // no popup remains before the Alt test starts.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(form->menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QMenu* reports = form->findChild<QMenu*>(u"mReports"_s);
    // The letter is read from the menu's caption rather than typed in, so changing the caption's
    // ampersand keeps the test aligned with it.
    QTest::keyClick(form.get(), letterOf(reports->menuAction()).toLatin1(), Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), reports);
    // The entry's letter opens the window it names.
    auto* stats = form->findChild<QAction*>(u"bStats"_s);
    // Counting triggered shows the entry was chosen by its letter, not merely highlighted.
    QSignalSpy chosen(stats, &QAction::triggered);
    // The letter goes to the open popup, which is where a menu takes its entries' letters.
    QTest::keyClick(reports, letterOf(stats).toLatin1());
    QTRY_COMPARE(chosen.count(), 1);
}

void TestFormMain::administrationFollowsRights()
{
    // Both windows get factories, so only the administration rights and the backend decide whether
    // these entries are enabled.
    m_registry->Add(u"FormOperators"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormOperators"_s); });
    m_registry->Add(u"FormMoveToServer"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormMoveToServer"_s); });
    auto form = makeMain();
    auto* menu = form->findChild<QMenu*>(u"bAdministration"_s);
    QVERIFY(menu);
    auto* operators = form->findChild<QAction*>(u"bOperators"_s);
    // Both the menu and its bar action start disabled, and so do the entries inside it.
    QVERIFY(!menu->isEnabled());
    QVERIFY(!menu->menuAction()->isEnabled());
    QVERIFY(!operators->isEnabled());

    // Enabling administration reaches the menu, its bar action and the entries whose windows are
    // registered.
    form->SetAdministrationEnabled(true);
    QVERIFY(menu->isEnabled());
    QVERIFY(menu->menuAction()->isEnabled());
    QVERIFY(operators->isEnabled());
    // Rights alone are not enough: an entry whose window is not registered stays disabled after
    // administration is enabled.
    QVERIFY(!form->findChild<QAction*>(u"bSettings"_s)->isEnabled()); // no settings window yet
    // Data already on a server have nowhere further to move.
    QCOMPARE(form->findChild<QAction*>(u"bMoveToServer"_s)->isEnabled(), !TestDatabase::isServerBackend());

    form->SetAdministrationEnabled(false);
    QVERIFY(!menu->isEnabled());
    QVERIFY(!operators->isEnabled());
}

void TestFormMain::reportEntriesPassTheirKind()
{
    // The fourth argument to Add is called each time the window is opened, with the window and an
    // int; here it records that int.
    QList<int> kinds;
    m_registry->Add(
        u"FormReport1"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormReport1"_s); },
        [&kinds](QWidget*, int kind) { kinds.append(kind); });
    TWindowContext context {*m_dm, *m_registry};
    // CreateAll builds every registered window, FormMain included, so the main window can reach
    // FormReport1 when an entry is triggered.
    m_registry->CreateAll(context, {});
    auto* form = m_registry->WindowAs<TFormMain>(u"FormMain"_s);
    QVERIFY(form);
    // All seven entries open the same FormReport1 window and differ only in the int they pass.
    for (const char16_t* name :
        {u"bReport1", u"bReport1b", u"bReport1b2", u"bReport1c", u"bReport2", u"bReport2a", u"bReport2b"}) {
        auto* action = form->findChild<QAction*>(QString::fromUtf16(name));
        QVERIFY(action->isEnabled());
        action->trigger();
    }
    // The kinds follow the trigger order: bReport1 1, bReport1b 2, bReport1b2 7, bReport1c 3,
    // bReport2 4, bReport2a 5, bReport2b 6; the third entry passes 7, not 3.
    QCOMPARE(kinds, (QList<int> {1, 2, 7, 3, 4, 5, 6}));
}

void TestFormMain::workEntryShowsProgressAroundTheWindow()
{
    // progress records every text set on it; the callback samples its visibility at the moment the
    // work window opens.
    TRecordingProgress progress;
    bool progressShownWhileOpening = false;
    m_registry->Add(
        u"FormWork"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormWork"_s); },
        [&](QWidget* w, int) {
            progressShownWhileOpening = progress.isVisible();
            w->show();
        });
    TWindowContext context {*m_dm, *m_registry};
    m_registry->CreateAll(context, {});
    auto* form = m_registry->WindowAs<TFormMain>(u"FormMain"_s);
    form->findChild<QAction*>(u"bWork"_s)->trigger();
    QVERIFY(progressShownWhileOpening);
    // Exactly two texts: the message set before the window opens, then an empty string once it is
    // open.
    QCOMPARE(progress.texts(), (QStringList {u"Aktualizacja danych w formularzu pracy."_s, QString()}));
    // The callback shows the window, so it must still be visible after the progress text is
    // cleared.
    QVERIFY(m_registry->Window(u"FormWork"_s)->isVisible());
}

void TestFormMain::missingManualIsReported()
{
    // Neither the working folder nor the program's folder holds "instrukcja.pdf".
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The program folder is a separate empty folder, so the manual is absent from both places
    // searched.
    QTemporaryDir program;
    auto form = makeMain();
    // ProgramFolder is set after construction and replaces the folder the form searches for the
    // manual.
    form->ProgramFolder = program.path();
    TUrlCatcher catcher;
    // Any attempt to open a file URL lands in the catcher, so a wrong open is recorded rather than
    // passed to the desktop.
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    // The guard unregisters the handler even when a check below returns early, so later tests do
    // not inherit it.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
    form->findChild<QAction*>(u"bManual"_s)->trigger();
    // A missing manual gives exactly one warning and no open attempt.
    QCOMPARE(m_dialogs->all().size(), 1);
    QCOMPARE(m_dialogs->all().first().kind, DialogKind::Warning);
    // Named where the program looks for it last: where the package puts it.
    QCOMPARE(m_dialogs->all().first().message,
        u"Nie znaleziono pliku instrukcji „%1”."_s.arg(QDir(program.path()).filePath(u"instrukcja.pdf"_s)));
    QVERIFY(catcher.urls.isEmpty());
}

void TestFormMain::manualOpensWithTheDesktop_data()
{
    // Columns say where the file is put and which folder's copy is expected to be opened.
    QTest::addColumn<bool>("inWorkFolder");
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("opensWorkFolders");
    QTest::newRow("beside the program") << false << true << false;
    QTest::newRow("in the working folder") << true << false << true;
    // With a copy in both folders the working folder's copy is opened.
    QTest::newRow("both: the working folder's first") << true << true << true;
}

void TestFormMain::manualOpensWithTheDesktop()
{
    QFETCH(bool, inWorkFolder);
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, opensWorkFolders);
    QTemporaryDir program;
    if (inWorkFolder)
        putManual(m_dir->path());
    if (inProgramFolder)
        putManual(program.path());
    // The working folder is made current after the files are placed, so the search sees them
    // there.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    auto form = makeMain();
    form->ProgramFolder = program.path();
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
    // F1 anywhere in the main window.
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // F1 is sent to the window, not to the action, so the shortcut must work from the form with no
    // menu open.
    QTest::keyClick(form.get(), Qt::Key_F1);
    const QString folder = opensWorkFolders ? m_dir->path() : program.path();
    // Exactly one open, of the expected folder's file as a local file URL.
    QCOMPARE(catcher.urls, QList<QUrl> {QUrl::fromLocalFile(QDir(folder).filePath(u"instrukcja.pdf"_s))});
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormMain::manualWithoutViewerIsReported()
{
    // No handler and no desktop session here: nothing takes the file.
    QTemporaryDir program;
    // The manual exists, so any warning must come from the failed open and not from a missing
    // file.
    putManual(program.path());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    auto form = makeMain();
    form->ProgramFolder = program.path();
    // With no file handler registered and no desktop session, QDesktopServices::openUrl fails and
    // the form warns.
    form->findChild<QAction*>(u"bManual"_s)->trigger();
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().kind, DialogKind::Warning);
    QCOMPARE(m_dialogs->last().message,
        u"Nie można otworzyć instrukcji „%1”."_s.arg(QDir(program.path()).filePath(u"instrukcja.pdf"_s)));
    // The footer's text has to mention PDF.
    QVERIFY(m_dialogs->last().footer.contains(u"PDF"_s));
}

void TestFormMain::builtManualIsFoundBesideTheProgram()
{
    // The build puts the manual beside the program (this test runs from the same folder).
    QVERIFY(QDir::setCurrent(m_dir->path()));
    auto form = makeMain();
    // Without a set ProgramFolder the form searches the executable's folder, which for this test
    // is the test binary's folder.
    QCOMPARE(QDir(form->ProgramFolder), QDir(QCoreApplication::applicationDirPath()));
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });
    form->findChild<QAction*>(u"bManual"_s)->trigger();
    QCOMPARE(catcher.urls.size(), 1);
    const QString opened = catcher.urls.first().toLocalFile();
    // The opened file must come from the executable's folder; the working folder is empty.
    QCOMPARE(QFileInfo(opened).dir(), QDir(QCoreApplication::applicationDirPath()));
    QFile pdf(opened);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Reading the first five bytes checks the found file is a real PDF, not just a file with the
    // right name.
    QVERIFY(pdf.read(5) == "%PDF-");
}

void TestFormMain::webPageOpensInTheBrowser()
{
    auto form = makeMain();
    TUrlCatcher catcher;
    // The scheme is taken from MakerWebPage, so an http or https address is caught either way.
    const QString scheme = QUrl(MakerWebPage()).scheme();
    QVERIFY(scheme.startsWith(u"http"_s));
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The scheme is captured by value because the guard runs at scope exit and must unregister the
    // same scheme.
    const auto unset = qScopeGuard([scheme] { QDesktopServices::unsetUrlHandler(scheme); });
    form->findChild<QAction*>(u"bGotoWWW"_s)->trigger();
    // The form opens MakerWebPage unchanged, as one URL.
    QCOMPARE(catcher.urls, QList<QUrl> {QUrl(MakerWebPage())});
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormMain::webPageWithoutBrowserIsReported()
{
    auto form = makeMain();
    // No handler is set for the page's scheme, so opening fails and the form must warn.
    form->findChild<QAction*>(u"bGotoWWW"_s)->trigger();
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_dialogs->last().kind, DialogKind::Warning);
    QCOMPARE(m_dialogs->last().message, u"Nie można otworzyć strony „%1”."_s.arg(MakerWebPage()));
    // The footer's text has to mention the browser.
    QVERIFY(m_dialogs->last().footer.contains(u"przeglądarki"_s));
}

void TestFormMain::statusPanels()
{
    auto form = makeMain();
    // Panels are indexed from zero; both must exist and sit in the form's status bar.
    QLabel* first = form->StatusPanel(0);
    QLabel* second = form->StatusPanel(1);
    QVERIFY(first && second);
    QCOMPARE(first->parentWidget(), form->statusBar());
    // The login set in init appears after the fixed prefix.
    QCOMPARE(first->text(), u"zalogowany: kowalski"_s);
    // A server backend shows its host from the connection settings; a local one shows a fixed
    // word.
    QCOMPARE(second->text(),
        TestDatabase::isServerBackend() ? u"serwer: %1"_s.arg(TestDatabase::connectionSettings().host)
                                        : u"serwer: LOKALNY"_s);
    // Both panels are 160 pixels wide and centred; only the first is bold.
    QCOMPARE(first->width(), 160);
    QCOMPARE(second->width(), 160);
    QVERIFY(first->font().bold());
    QVERIFY(!second->font().bold());
    QCOMPARE(first->alignment(), Qt::AlignCenter);
    QCOMPARE(second->alignment(), Qt::AlignCenter);
}

void TestFormMain::closeQuery_data()
{
    // An empty string together with present = false means no row; with present = true it means a
    // row holding empty text.
    QTest::addColumn<QString>("stored"); // empty: no row
    QTest::addColumn<bool>("present");
    // The scripted dialog answers with button 1 for "&Yes" or 2 for "&No".
    QTest::addColumn<int>("button"); // 1 "&Yes", 2 "&No"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    // Only the exact text "Y" makes the form ask; lower case, a trailing blank, "N" and empty text
    // all close without a question.
    QTest::newRow("no row") << QString() << false << 2 << false << true;
    QTest::newRow("N") << u"N"_s << true << 2 << false << true;
    QTest::newRow("lower-case y") << u"y"_s << true << 2 << false << true;
    QTest::newRow("Y with a blank") << u"Y "_s << true << 2 << false << true;
    QTest::newRow("empty text") << QString() << true << 2 << false << true;
    // Answering No to the question is the only case that keeps the window open.
    QTest::newRow("Y, answered No") << u"Y"_s << true << 2 << true << false;
    QTest::newRow("Y, answered Yes") << u"Y"_s << true << 1 << true << true;
}

void TestFormMain::closeQuery()
{
    QFETCH(QString, stored);
    QFETCH(bool, present);
    QFETCH(int, button);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    // The row is written only for present rows, so the "no row" case finds the Param table without
    // one.
    if (present)
        m_dm->My->SetParamS(u"AskOnExit"_s, stored);
    // The answer is set before the dialog is raised, so the recorder can reply when the form asks.
    m_dialogs->answerButton(button);
    auto form = makeMain();
    QSignalSpy closed(form.get(), &TFormMain::Closed);
    form->show();
    // Waiting until the window is exposed makes isVisible meaningful before and after the quit
    // entry.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    form->findChild<QAction*>(u"bQuit"_s)->trigger();

    // When asked, the dialog is a confirmation with exactly the two captions Yes and No.
    QCOMPARE(m_dialogs->count(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_dialogs->last().message, u"Czy zamknąć program?"_s);
        QCOMPARE(m_dialogs->last().kind, DialogKind::Confirmation);
        QCOMPARE(m_dialogs->last().captions(), (QStringList {u"&Yes"_s, u"&No"_s}));
    }
    // Closing hides the window and emits Closed once; a refused close does neither.
    QCOMPARE(form->isVisible(), !closes);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // The program never writes the setting itself.
    QCOMPARE(m_dm->My->QueryList(u"SELECT COUNT(*) FROM Param WHERE Symbol = 'AskOnExit'"_s).value(0).toInt(),
        present ? 1 : 0);
}

void TestFormMain::escapeEndsTheRun()
{
    auto form = makeMain();
    QSignalSpy closed(form.get(), &TFormMain::Closed);
    form->show();
    // Setting the active window before waiting ensures Escape is delivered to this form.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // init removed the exit question, so Escape closes at once and raises no dialog.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(m_dialogs->isEmpty());
}

void TestFormMain::loadIniSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("slow");
    QTest::addColumn<bool>("illness");
    QTest::addColumn<bool>("holidays");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QDate>("date1");
    QTest::addColumn<QDate>("date2");

    // The windows start with every toggle on, preview on, 2024-01-10 .. 2024-01-20.
    const QDate d1(2024, 1, 10);
    const QDate d2(2024, 1, 20);
    // With no ini file every window keeps its starting values.
    QTest::newRow("no file") << QString() << true << true << true << true << d1 << d2;
    QTest::newRow("all stored")
        << u"[Work]\r\nColorizeSlow=0\r\nColorIllness=0\r\nColorHolidays=1\r\n[Raport1]\r\nPreview=0\r\n"
           u"Date1=2023-05-01\r\nDate2=2023-05-31\r\n"_s
        << false << false << true << false << QDate(2023, 5, 1) << QDate(2023, 5, 31);
    // A zero Date1 discards the pair: Date2 keeps its starting value even though its own text is a
    // valid date.
    QTest::newRow("zero date keeps both dates")
        << u"[Raport1]\r\nPreview=0\r\nDate1=0000-00-00\r\nDate2=2023-05-31\r\n"_s << true << true << true << false
        << d1 << d2;
    // A missing Date1 differs from a zero one: Date2 is still read and applied.
    QTest::newRow("missing Date1 still reads Date2")
        << u"[Raport1]\r\nDate2=2023-05-31\r\n"_s << true << true << true << true << d1 << QDate(2023, 5, 31);
    // A dotted Date1 and a Date2 naming a day absent from its month both fail to parse, and each
    // field keeps its value.
    QTest::newRow("unparsable dates keep the fields")
        << u"[Raport1]\r\nDate1=31.05.2023\r\nDate2=2023-02-30\r\n"_s << true << true << true << true << d1 << d2;
    // "2" reads as true, "0" as false, and the text "tak" is not a number, so it keeps the
    // starting value true.
    QTest::newRow("booleans: any number but 0 is true, text is the default")
        << u"[Work]\r\nColorizeSlow=2\r\nColorIllness=tak\r\nColorHolidays=0\r\n"_s << true << true << false << true
        << d1 << d2;
}

void TestFormMain::loadIniSettings()
{
    QFETCH(QString, ini);
    QFETCH(bool, slow);
    QFETCH(bool, illness);
    QFETCH(bool, holidays);
    QFETCH(bool, preview);
    QFETCH(QDate, date1);
    QFETCH(QDate, date2);

    // The stub windows carry dynamic properties with the names the settings are loaded into.
    m_registry->Add(u"FormWork"_s, u"x"_s, [](TWindowContext&) {
        auto w = stubWindow(u"FormWork"_s);
        w->setProperty("ColorizeSlow", true);
        w->setProperty("ColorIllness", true);
        w->setProperty("ColorHolidays", true);
        return w;
    });
    m_registry->Add(u"FormReport1"_s, u"x"_s, [](TWindowContext&) {
        auto w = stubWindow(u"FormReport1"_s);
        w->setProperty("Preview", true);
        w->setProperty("Date1", QDate(2024, 1, 10));
        w->setProperty("Date2", QDate(2024, 1, 20));
        return w;
    });
    // An empty ini column means no file at all, not an empty one.
    if (!ini.isEmpty())
        writeIni(ini);
    TWindowContext context {*m_dm, *m_registry};
    m_registry->CreateAll(context, {});
    // LoadIniSettings is called directly here; the stub windows only hold what it writes into
    // their properties.
    m_registry->WindowAs<TFormMain>(u"FormMain"_s)->LoadIniSettings();

    const QWidget* work = m_registry->Window(u"FormWork"_s);
    const QWidget* report = m_registry->Window(u"FormReport1"_s);
    QCOMPARE(work->property("ColorizeSlow").toBool(), slow);
    QCOMPARE(work->property("ColorIllness").toBool(), illness);
    QCOMPARE(work->property("ColorHolidays").toBool(), holidays);
    QCOMPARE(report->property("Preview").toBool(), preview);
    QCOMPARE(report->property("Date1").toDate(), date1);
    QCOMPARE(report->property("Date2").toDate(), date2);
}

void TestFormMain::loadIniSettingsLeavesMissingWindowsAlone()
{
    // No other windows are registered, so loading has nothing to fill and saving nothing to write.
    writeIni(u"[Work]\r\nColorizeSlow=0\r\n[Raport1]\r\nDate1=2023-05-01\r\n"_s);
    auto form = makeMain();
    form->LoadIniSettings();
    form->SaveIniSettings();
    // Nothing to read into, nothing to write from: the file is as it was.
    QCOMPARE(iniText(), u"[Work]\r\nColorizeSlow=0\r\n[Raport1]\r\nDate1=2023-05-01\r\n"_s);
}

void TestFormMain::saveIniSettings()
{
    m_registry->Add(u"FormWork"_s, u"x"_s, [](TWindowContext&) {
        auto w = stubWindow(u"FormWork"_s);
        w->setProperty("ColorizeSlow", false);
        w->setProperty("ColorIllness", true);
        w->setProperty("ColorHolidays", false);
        return w;
    });
    m_registry->Add(u"FormReport1"_s, u"x"_s, [](TWindowContext&) {
        auto w = stubWindow(u"FormReport1"_s);
        w->setProperty("Preview", false);
        // An invalid QDate leaves Date1 as stored, while Date2 overwrites the stored value.
        w->setProperty("Date1", QDate()); // an empty field
        w->setProperty("Date2", QDate(2024, 2, 29));
        return w;
    });
    // The stored dates show which keys were left alone and which were replaced.
    writeIni(u"[Raport1]\r\nDate1=2023-05-01\r\nDate2=2023-05-31\r\n"_s);
    TWindowContext context {*m_dm, *m_registry};
    m_registry->CreateAll(context, {});
    auto* form = m_registry->WindowAs<TFormMain>(u"FormMain"_s);
    form->show();
    // Closing the shown window runs the save, so no explicit SaveIniSettings call is needed.
    form->close(); // FormClose saves

    const TIniFile ini(m_dm->IniFileName);
    // Booleans are written as "1" and "0", dates in ISO form.
    QCOMPARE(ini.ReadString(u"Work"_s, u"ColorizeSlow"_s), u"0"_s);
    QCOMPARE(ini.ReadString(u"Work"_s, u"ColorIllness"_s), u"1"_s);
    QCOMPARE(ini.ReadString(u"Work"_s, u"ColorHolidays"_s), u"0"_s);
    QCOMPARE(ini.ReadString(u"Raport1"_s, u"Preview"_s), u"0"_s);
    QCOMPARE(ini.ReadString(u"Raport1"_s, u"Date1"_s), u"2023-05-01"_s); // unchanged
    QCOMPARE(ini.ReadString(u"Raport1"_s, u"Date2"_s), u"2024-02-29"_s);
}

void TestFormMain::activationHappensOnce()
{
    m_registry->Add(u"FormWork"_s, u"x"_s, [](TWindowContext&) {
        auto w = stubWindow(u"FormWork"_s);
        w->setProperty("ColorizeSlow", true);
        return w;
    });
    TWindowContext context {*m_dm, *m_registry};
    m_registry->CreateAll(context, {});
    auto* form = m_registry->WindowAs<TFormMain>(u"FormMain"_s);
    QWidget* work = m_registry->Window(u"FormWork"_s);

    // The ini is written after the windows exist, so the value read must come from activation and
    // not from construction.
    writeIni(u"[Work]\r\nColorizeSlow=0\r\n"_s);
    form->FormActivate();
    QCOMPARE(work->property("ColorizeSlow").toBool(), false);

    // Later activations leave the settings to the windows.
    work->setProperty("ColorizeSlow", true);
    // A second activation does not read the ini again, so the window's own change survives.
    form->FormActivate();
    QCOMPARE(work->property("ColorizeSlow").toBool(), true);
}

void TestFormMain::firstRunShowsWelcomeOnce()
{
    // Without a welcome window the first-run flag is left for it.
    {
        // Without a FormIntro window, activation leaves the first-run flag unwritten, so a later
        // run with that window can still show it.
        auto form = makeMain();
        form->FormActivate();
        QCOMPARE(m_dm->My->GetParamS(u"FTR"_s), QString());
    }

    int shown = 0;
    // The open callback counts how often the welcome window is shown.
    m_registry->Add(
        u"FormIntro"_s, u"x"_s, [](TWindowContext&) { return stubWindow(u"FormIntro"_s); },
        [&shown](QWidget*, int) { ++shown; });
    TWindowContext context {*m_dm, *m_registry};
    m_registry->CreateAll(context, {});
    m_registry->WindowAs<TFormMain>(u"FormMain"_s)->FormActivate();
    QCOMPARE(shown, 1);
    // Showing the welcome sets the flag to "N".
    QCOMPARE(m_dm->My->GetParamS(u"FTR"_s), u"N"_s);

    // The next run's main window finds the flag set.
    auto next = makeMain();
    // A new main window finds the flag already written and shows no welcome.
    next->FormActivate();
    QCOMPARE(shown, 1);
}

// QTEST_MAIN creates the application object needed by the widgets and runs every test slot; the
// moc include supplies the meta-object code for the Q_OBJECT classes defined in this file.
QTEST_MAIN(TestFormMain)
#include "TestFormMain.moc"
