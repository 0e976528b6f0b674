/*
 * Runs TStartUp end to end on the embedded server in a temporary folder, with the login and the
 * main loop replaced through TStartUp::TOptions so that nothing waits for a person. The observer
 * collects the splash log lines into m_lines, which the cases compare with kWindowLines to tell a
 * full start from one that ended early. setOperator seeds a single operator through a separate
 * data module on the same database, and the login callback returns that operator's ID. Cases share
 * the database and the B folder; init clears only the collected lines, the recorded dialogs and
 * the INI file.
 */
#include "ScriptedDialogs.h"
#include "common/Cp1250.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TStartUp.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the file cannot be opened, and decodes the bytes as CP1250 otherwise.
QString fileText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? Cp1250::decode(file.readAll()) : QString();
}

/// The window lines of a full start-up, in their order.
const QStringList kWindowLines {
    u"Tworzenie formularza głównego."_s,
    u"Tworzenie formularza postępu."_s,
    u"Tworzenie formularza pracowników."_s,
    u"Tworzenie formularza produktów i czynności."_s,
    u"Tworzenie formularza operatorów."_s,
    u"Tworzenie formularza pracy akordowej."_s,
    u"Tworzenie formularza statusu wielodniowego."_s,
    u"Tworzenie formularza ustawień."_s,
    u"Tworzenie formularza archiwizacji."_s,
    u"Tworzenie formularza usuwania danych."_s,
    u"Tworzenie formularza przenoszenia danych na serwer."_s,
    u"Tworzenie formularza pracujących stanowisk."_s,
    u"Tworzenie formularza zegara."_s,
    u"Tworzenie formularza \"O programie\""_s,
    u"Tworzenie formularza raportu 1"_s,
    u"Tworzenie formularza statystyk"_s,
    u"Tworzenie formularza podpowiedzi"_s,
    u"Tworzenie formularza wstawiania losowych danych"_s,
    u"Tworzenie formularza powitalnego"_s,
    u"Tworzenie formularza kwerend zaawansowanych"_s,
    u"Tworzenie formularza ustawiania dat"_s,
};

} // namespace

// The whole start-up on the embedded server in a temporary working folder;
// the login and the main loop are the test's. The server starts once for the
// process, so every case runs on the same database.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void cancelledLoginEndsWithoutWindows();
    void fullRunCreatesWindowsInOrder();
    void operatorWithoutAdminRightsGetsNoAdministration();
    void windowPositionsComeBack();
    void preparedScriptEndsTheRun();

private:
    TStartUp::TOptions options();
    QString iniFile() const { return m_dir.filePath(u"B/brenviks.ini"_s); }
    void setOperator(const QString& login, const QString& rights);

    QTemporaryDir m_dir;
    QStringList m_lines;
    // 0 makes the login callback cancel; setOperator sets it to the seeded operator's ID.
    qlonglong m_operator = 0;
    TScriptedDialogs m_dialogs;
};

void TestStartUp::initTestCase()
{
    // B holds the program file and its INI file, and the data folder is the temporary folder
    // itself.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"B"_s));
}

void TestStartUp::cleanupTestCase()
{
    // Releases the data folder's lock before the temporary folder goes.
    TEmbeddedServer::stop();
}

void TestStartUp::init()
{
    m_lines.clear();
    m_dialogs.clear();
    // Each case starts with no INI file, so there is no remembered login and no saved window
    // positions.
    QFile::remove(iniFile());
}

TStartUp::TOptions TestStartUp::options()
{
    TStartUp::TOptions o;
    o.programFile = m_dir.filePath(u"B/brenviks"_s);
    o.workDir = m_dir.path();
    o.realDialogs = false;
    o.observer = [this](const QString& line) { m_lines.append(line); };
    o.login = [this](TDM& dm, QWidget*) -> qlonglong {
        // Returns 0, as a cancelled login would.
        if (m_operator == 0)
            return 0;
        dm.LoggedUser.UserID = 0; // start-up fills the rest from the table
        return m_operator;
    };
    return o;
}

void TestStartUp::setOperator(const QString& login, const QString& rights)
{
    // A data module of its own, on the database the start-up made before.
    TDM dm({m_dir.filePath(u"B/brenviks"_s), m_dir.path(), {}});
    QVERIFY2(!dm.ErrorConnection, qPrintable(dm.ConnectionError));
    // Leaves exactly one operator, whatever earlier cases added.
    dm.My->Exec(u"DELETE FROM Operator"_s);
    dm.My->Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) VALUES (:l, MD5('x'), :r, 1)"_s,
        {{u"l"_s, login}, {u"r"_s, rights}});
    m_operator = dm.My->Query(u"SELECT ID FROM Operator WHERE Login = '%s'"_s, login).toLongLong();
    QVERIFY(m_operator > 0);
}

void TestStartUp::cancelledLoginEndsWithoutWindows()
{
    // A remembered login, which a cancelled run must write back unchanged.
    TIniFile(iniFile()).WriteString(u"Main"_s, u"LastLogin"_s, u"nowak"_s);
    m_operator = 0;
    auto o = options();
    bool looped = false;
    o.exec = [&looped](TWindowRegistry&) {
        looped = true;
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);

    // A cancelled login skips the main loop.
    QVERIFY(!looped);
    QCOMPARE(m_lines.constFirst(), u"Łączenie z bazą danych."_s);
    QCOMPARE(m_lines.constLast(), u"Zamykanie programu."_s);
    for (const QString& line : kWindowLines)
        QVERIFY2(!m_lines.contains(line), qPrintable(line));
    // No window position read or written; the last login went back unchanged.
    QCOMPARE(fileText(iniFile()), u"[Main]\r\nLastLogin=nowak\r\n"_s);
    QVERIFY(m_dialogs.isEmpty());
}

void TestStartUp::fullRunCreatesWindowsInOrder()
{
    setOperator(u"kierownik"_s, u"AU"_s);
    auto o = options();
    bool looped = false;
    QPoint placed;
    o.exec = [&](TWindowRegistry& windows) {
        looped = true;
        auto* main = windows.WindowAs<TFormMain>(u"FormMain"_s);
        // The checks run in a lambda so that a failing QVERIFY returns only from it, and the main
        // window is still closed below, letting the run end.
        [&] {
            QVERIFY(main);
            QVERIFY(main->isVisible());
            QCOMPARE(main->StatusPanel(0)->text(), u"zalogowany: kierownik"_s);
            QVERIFY(main->findChild<QMenu*>(u"bAdministration"_s)->isEnabled());
            QVERIFY(windows.Window(u"FormProgress"_s));
            QVERIFY(windows.Window(u"FormHint"_s));
            QVERIFY(windows.Window(u"FormWorkers"_s));
            // The master-data windows exist, so their menu entries open them.
            for (const QString& entry : {u"bWorkers"_s, u"bOperations"_s, u"bOperators"_s})
                QVERIFY2(main->findChild<QAction*>(entry)->isEnabled(), qPrintable(entry));
            // So does the fixed-reports window: every report entry opens it.
            QVERIFY(windows.Window(u"FormReport1"_s));
            for (const QString& entry : {u"bReport1"_s, u"bReport1b"_s, u"bReport1b2"_s, u"bReport1c"_s, u"bReport2"_s,
                     u"bReport2a"_s, u"bReport2b"_s})
                QVERIFY2(main->findChild<QAction*>(entry)->isEnabled(), qPrintable(entry));
        }();
        // Records the position the window actually took, which closing then saves to the INI file.
        main->move(123, 77);
        placed = main->geometry().topLeft();
        main->close();
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);
    QVERIFY(looped);

    // The twenty-one window lines in their order, then the tables.
    const qsizetype first = m_lines.indexOf(kWindowLines.constFirst());
    // Greater than 0 because the connection line comes before the window lines.
    QVERIFY(first > 0);
    QCOMPARE(m_lines.mid(first, kWindowLines.size()), kWindowLines);
    const QStringList rest = m_lines.mid(first + kWindowLines.size());
    QCOMPARE(rest.value(0), u"Podłączanie tabel do bazy."_s);
    QVERIFY2(rest.contains(u"Łączenie z : mtWork"_s), qPrintable(rest.join(u" | "_s)));
    // Unlike the cancelled run, this run logs no closing line, and no SQL procedure update was
    // logged.
    QVERIFY(!m_lines.contains(u"Zamykanie programu."_s));
    QVERIFY(!m_lines.contains(u"Aktualizacja procedur SQL"_s));

    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.messages().join(u" | "_s)));
    const TIniFile ini(iniFile());
    QCOMPARE(ini.ReadString(u"Main"_s, u"LastLogin"_s), u"kierownik"_s);
    QVERIFY2(ini.SectionExists(u"FormMain"_s), qPrintable(fileText(iniFile())));
    QCOMPARE(ini.ReadInteger(u"FormMain"_s, u"Left"_s, -1), placed.x());
    QCOMPARE(ini.ReadInteger(u"FormMain"_s, u"Top"_s, -1), placed.y());
}

void TestStartUp::operatorWithoutAdminRightsGetsNoAdministration()
{
    setOperator(u"magazyn"_s, u"U"_s);
    auto o = options();
    bool adminEnabled = true;
    o.exec = [&](TWindowRegistry& windows) {
        auto* main = windows.WindowAs<TFormMain>(u"FormMain"_s);
        // Read while the run is live, because the window is gone afterwards.
        adminEnabled = main->findChild<QMenu*>(u"bAdministration"_s)->isEnabled();
        main->close();
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);
    QVERIFY(!adminEnabled);
}

void TestStartUp::windowPositionsComeBack()
{
    setOperator(u"kierownik"_s, u"AU"_s);
    // Positions written before the run are applied to the main window when it is created.
    TIniFile(iniFile()).WriteString(u"FormMain"_s, u"Left"_s, u"210"_s);
    TIniFile(iniFile()).WriteString(u"FormMain"_s, u"Top"_s, u"140"_s);
    auto o = options();
    QPoint shownAt;
    o.exec = [&](TWindowRegistry& windows) {
        auto* main = windows.WindowAs<TFormMain>(u"FormMain"_s);
        shownAt = main->geometry().topLeft();
        main->close();
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);
    QCOMPARE(shownAt, QPoint(210, 140));
}

void TestStartUp::preparedScriptEndsTheRun()
{
    // "prepare" with a fresh script beside the program's folder: the script
    // runs once, the user is told, and the run ends before the login.
    const QString script = m_dir.filePath(u"sql/fresh.sql"_s);
    QVERIFY(QDir(m_dir.path()).mkpath(u"sql"_s));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("REPLACE INTO Param (Symbol, Str) VALUES ('FreshTest', 'tak');\n");
    file.close();
    // Seeded after the script is written so that the database exists with an operator; the login
    // callback must still never be reached.
    setOperator(u"kierownik"_s, u"AU"_s);

    auto o = options();
    o.arguments = {u"prepare"_s};
    bool loginShown = false;
    o.login = [&loginShown](TDM&, QWidget*) -> qlonglong {
        loginShown = true;
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);

    QVERIFY(!loginShown);
    // The script is removed once it has run, so it runs only once.
    QVERIFY(!QFile::exists(script));
    QCOMPARE(m_dialogs.count(), 1);
    QCOMPARE(m_dialogs.last().kind, DialogKind::Information);
    QCOMPARE(m_lines.constLast(), u"Zamykanie programu."_s);
    // The run ended before the main window existed, so no position was saved.
    QVERIFY(!TIniFile(iniFile()).SectionExists(u"FormMain"_s));

    // A new data module reads the parameter that the script stored.
    TDM dm({m_dir.filePath(u"B/brenviks"_s), m_dir.path(), {}});
    QCOMPARE(dm.My->GetParamS(u"FreshTest"_s), u"tak"_s);
}

QTEST_MAIN(TestStartUp)
#include "TestStartUp.moc"
