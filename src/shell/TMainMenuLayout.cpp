/*
 * Describes the main window's menus as data: each menu has a name, a caption and a list of
 * entries. Each entry carries a name, caption, shortcut, hint, window and report kind. The file
 * also gives the maker's web page, taken from TAppDefaults, and where the manual PDF is found.
 */
#include "shell/TMainMenuLayout.h"

#include "database/TAppDefaults.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

TMainMenuEntry entry(const QString& name, const QString& caption, const QString& key, const QString& window,
    int reportKind = 0, const QString& hint = {})
{
    // The hint defaults to the caption, so only entries with a different status text pass one;
    // bReport2 passes the singular "Raport wykonania produktu".
    return {name, caption, key, hint.isEmpty() ? caption : hint, window, reportKind};
}

TMainMenuEntry separator()
{
    // A value-initialised entry, with every text empty and report kind 0, stands for a separator.
    return {};
}

} // namespace

QList<TMainMenu> MainMenuLayout()
{
    // Every fixed report opens the same window, and the entries differ only in report kind 1 to 7;
    // every other entry has kind 0.
    const QString report = u"FormReport1"_s;
    // Menus and entries keep the order in which they are listed. bQuit, bManual and bGotoWWW name
    // no window.
    return {
        {u"mAkord"_s, u"Akord"_s,
            {
                entry(u"bWork"_s, u"Praca akordowa"_s, u"F9"_s, u"FormWork"_s),
                separator(),
                entry(u"bQuit"_s, u"Wyjdź"_s, u"Esc"_s, {}),
            }},
        {u"mTables"_s, u"Tabele"_s,
            {
                entry(u"bWorkers"_s, u"Pracownicy"_s, u"F2"_s, u"FormWorkers"_s),
                entry(u"bOperations"_s, u"Produkty i czynności"_s, u"F3"_s, u"FormOperations"_s),
            }},
        {u"mTools"_s, u"Narzędzia"_s,
            {
                entry(u"bClock"_s, u"Pokaż zegar"_s, {}, u"FormInfo"_s),
            }},
        {u"bAdministration"_s, u"Administracja"_s,
            {
                entry(u"bSettings"_s, u"Ustawienia"_s, u"F4"_s, u"FormSettings"_s),
                entry(u"bOperators"_s, u"Operatorzy"_s, {}, u"FormOperators"_s),
                separator(),
                entry(u"bBackup"_s, u"Archiwizacja"_s, {}, u"FormBackup"_s),
                entry(u"bDelWork"_s, u"Usuwanie danych"_s, {}, u"FormMassDelete"_s),
                entry(u"bInsertRandom"_s, u"Wstaw losowe dane"_s, {}, u"FormInsertRandom"_s),
                entry(u"bMoveToServer"_s, u"Przenieś dane na serwer"_s, {}, u"FormMoveToServer"_s),
                entry(u"bSessions"_s, u"Kto pracuje"_s, {}, u"FormSessions"_s),
                separator(), // "Zaawansowane" starts a group of its own
                entry(u"bAdvanced"_s, u"Zaawansowane"_s, {}, u"FormQueries"_s),
            }},
        {u"mReports"_s, u"Raporty"_s,
            {
                entry(u"bReport1"_s, u"Raport dzienny pracownika"_s, u"Ctrl+1"_s, report, 1),
                entry(u"bReport1b"_s, u"Raport miesięczny pracownika"_s, u"Ctrl+2"_s, report, 2),
                entry(u"bReport1b2"_s, u"Raport miesięczny z sumami"_s, {}, report, 7),
                entry(u"bReport1c"_s, u"Raport dzienny zbiorczy"_s, u"Ctrl+3"_s, report, 3),
                entry(u"bReport2"_s, u"Raport wykonania produktów"_s, u"Ctrl+4"_s, report, 4,
                    u"Raport wykonania produktu"_s),
                entry(u"bReport2a"_s, u"Raport wykonania - szczegółowy"_s, u"Ctrl+5"_s, report, 5),
                entry(u"bReport2b"_s, u"Raport - karta produktu"_s, u"Ctrl+6"_s, report, 6),
                separator(),
                entry(u"bStats"_s, u"Statystyki"_s, u"F12"_s, u"FormReports"_s),
            }},
        {u"mHelp"_s, u"Pomoc"_s,
            {
                entry(u"bManual"_s, u"Instrukcja"_s, u"F1"_s, {}),
                entry(u"bAbout"_s, u"O programie..."_s, {}, u"FormAbout"_s, 0, u"O programie"_s),
                separator(),
                entry(u"bGotoWWW"_s, u"Strona www"_s, {}, {}),
            }},
    };
}

QString MakerWebPage()
{
    return TAppDefaults::instance().makerWebPage();
}

QString ManualFileName()
{
    return u"instrukcja.pdf"_s;
}

QString ManualFilePath(const QString& workFolder, const QString& programFolder)
{
    // A manual in the work folder wins over the program folder's copy. The program folder's path
    // is returned even when no file is there.
    const QString local = QDir(workFolder).absoluteFilePath(ManualFileName());
    if (QFileInfo(local).isFile())
        return local;
    return QDir(programFolder).absoluteFilePath(ManualFileName());
}
