// "Przenieś dane na serwer" driven as an administrator drives it, from the
// keyboard, in a whole run of the program on the embedded server: refusals
// that change nothing, then the move, after which the run ends, the settings
// point at the test run's MariaDB server and the local folder is set aside.

#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "admin/TServerMove.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyHelper.h"
#include "database/TResultSet.h"
#include "database/TServerSetup.h"
#include "shell/widgets/TFormMain.h"
#include "shell/widgets/TStartUp.h"
#include "shell/widgets/TWindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

/// The letter Alt takes for a caption with an accelerator ("&Plik" → P).
QChar acceleratorOf(const QString& caption)
{
    // Only the first & counts; a caption without one, or ending in one, gives a null QChar, which
    // openByKeyboard rejects. For example, "&Plik" gives 'P' and "Dane &2" gives '2'.
    const qsizetype at = caption.indexOf(u'&');
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toUpper() : QChar();
}

Qt::Key keyOf(QChar letter)
{
    // Maps a digit onto Key_0 to Key_9 and a letter by its distance from 'A', so it expects an
    // upper-case A to Z or a digit, as acceleratorOf gives; 'P' gives Key_A + 15, which is Key_P.
    return letter.isDigit() ? Qt::Key(Qt::Key_0 + letter.digitValue()) : Qt::Key(Qt::Key_A + (letter.unicode() - u'A'));
}

} // namespace

class TestMoveToServerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void dataMoveAndTheRunHandsOver();

private:
    TStartUp::TOptions options();
    /// Opens the window through Alt and the menus, then runs steps in it.
    void openByKeyboard(TFormMain* main, std::function<void(QDialog*)> steps);
    /// Types the server's settings into the window, Tab from field to field.
    void typeSettings(QDialog* window, const QString& host, const QString& base);
    qlonglong serverCount(const QString& table);
    void dropServerDatabases();

    // Holds the embedded server's data folder at its root and B/ with the program file and its INI
    // file, for the whole class.
    QTemporaryDir m_dir;
    // Filled from BRENVIK_TEST_SERVER in initTestCase.
    TConnectionSettings m_server;
    // A client connection to the test run's server, used to prepare and inspect its databases
    // outside the program.
    TMyConnection m_admin;
    // Named per process; the refusal case for a non-empty database uses the name with _pelna
    // appended.
    QString m_base;
    qlonglong m_operator = 0;
    // The number of work entries seeded locally, which the final case compares with the copied
    // Work table.
    qlonglong m_entries = 0;
    // Records message boxes and gives the answers queued with answerNext.
    TScriptedDialogs m_dialogs;
};

void TestMoveToServerWindow::initTestCase()
{
    // Splits on ':' and later joins everything after the third part again, so a password may
    // contain colons: h:3306:u:a:b gives the password a:b.
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    if (server.size() < 4)
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    m_server.kind = TConnectionSettings::Kind::Server;
    m_server.host = server.at(0);
    // toUInt gives 0 for a port that is not a number.
    m_server.port = server.at(1).toUInt();
    m_server.user = server.at(2);
    m_server.password = server.mid(3).join(u':');
    // The program file lives in B/, while the embedded server keeps its data folder in the
    // temporary folder's root; the refusals check that this folder stays, and the move sets it
    // aside.
    QVERIFY(QDir(m_dir.path()).mkpath(u"B"_s));
    TDM dm({m_dir.filePath(u"B/brenviks"_s), m_dir.path(), {}});
    QVERIFY2(!dm.ErrorConnection, qPrintable(dm.ConnectionError));
    // An active operator with both rights letters; options() logs in as this operator without any
    // window.
    dm.My->Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) VALUES ('kierownik', MD5('x'), 'AU', 1)"_s);
    m_operator = dm.My->Query(u"SELECT ID FROM Operator WHERE Login = 'kierownik'"_s).toLongLong();
    // Seeds two workers, one product with one operation and at least 500 random work entries
    // through RandomWork, so the move has rows to copy in several tables.
    for (const QString& sql : {u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Anna', 'Żak'), "
                               u"(2, 'Jerzy', 'Łęcki')"_s,
             u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Stół', 'ST', '2026-01-05', 1)"_s,
             u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "
             u"(1, 1, 1, 'Cięcie', '00:01:30', 0.1)"_s,
             u"CALL RandomWork(500)"_s})
        dm.My->Exec(sql);
    dm.My->SetParamS(u"FTR"_s, u"N"_s); // no welcome window over the main one
    m_entries = dm.My->Query(u"SELECT COUNT(*) FROM Work"_s).toLongLong();
    QVERIFY(m_entries >= 500);

    // The library runs as the embedded server from here on; the connection to
    // the test run's server is its client.
    m_admin.setSettings(m_server);
    m_admin.open();
    // Includes the process ID, for example brenviks_z_okna_4242, so that runs sharing one server
    // do not share a database.
    m_base = u"brenviks_z_okna_%1"_s.arg(QCoreApplication::applicationPid());
    // Drops leftovers from an earlier run with the same process ID, so each check starts with no
    // such databases.
    m_admin.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_base));
    m_admin.execute(u"DROP DATABASE IF EXISTS `%1_pelna`"_s.arg(m_base));
}

void TestMoveToServerWindow::cleanupTestCase()
{
    // Drops the server databases before stopping the embedded server, because the client
    // connection cannot outlive it.
    dropServerDatabases();
    TEmbeddedServer::stop();
}

// Does nothing once the connection is closed, so the final case's call and the one in
// cleanupTestCase can both run.
void TestMoveToServerWindow::dropServerDatabases()
{
    // The client library ends with the embedded server: first the server's part.
    if (m_admin.isOpen()) {
        m_admin.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(m_base));
        m_admin.execute(u"DROP DATABASE IF EXISTS `%1_pelna`"_s.arg(m_base));
        m_admin.close();
    }
}

TStartUp::TOptions TestMoveToServerWindow::options()
{
    TStartUp::TOptions o;
    o.programFile = m_dir.filePath(u"B/brenviks"_s);
    o.workDir = m_dir.path();
    // Message boxes go to m_dialogs instead of real windows.
    o.realDialogs = false;
    // Replaces the login window: it returns the seeded operator's ID, with UserID zeroed so that
    // start-up fills LoggedUser from the table.
    o.login = [this](TDM& dm, QWidget*) -> qlonglong {
        dm.LoggedUser.UserID = 0;
        return m_operator;
    };
    return o;
}

void TestMoveToServerWindow::openByKeyboard(TFormMain* main, std::function<void(QDialog*)> steps)
{
    // Alt shortcuts reach only the active window, so the main window must be active before the
    // keys are sent.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto* menu = main->findChild<QMenu*>(u"bAdministration"_s);
    auto* entry = main->findChild<QAction*>(u"bMoveToServer"_s);
    QVERIFY(menu && entry);
    // With a disabled entry the keyboard path would silently do nothing.
    QVERIFY(entry->isEnabled());
    const QChar menuKey = acceleratorOf(menu->title());
    const QChar entryKey = acceleratorOf(entry->text());
    // Fails, showing both captions, when either caption has no accelerator.
    QVERIFY2(!menuKey.isNull() && !entryKey.isNull(), qPrintable(menu->title() + u' ' + entry->text()));
    // Armed before the keys are sent, since the window opens modally from the key press itself.
    WhenModal(u"FormMoveToServer"_s, std::move(steps));
    QTest::keyClick(main, keyOf(menuKey), Qt::AltModifier);
    // The menu opens asynchronously, so this waits for it before sending the entry's letter.
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, keyOf(entryKey));
}

void TestMoveToServerWindow::typeSettings(QDialog* window, const QString& host, const QString& base)
{
    // The host field must have focus when the window opens, because everything typed below goes to
    // the focused field.
    QCOMPARE(window->focusWidget(), window->findChild<QLineEdit*>(u"eHost"_s));
    TypeText(window, host);
    PressKey(window, Qt::Key_Tab);
    // Ctrl+A selects the existing port text so that the typed port replaces it; the base field
    // gets the same treatment, while user and password are typed as they are.
    QTest::keyClick(window->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeText(window, QString::number(m_server.port));
    PressKey(window, Qt::Key_Tab);
    QTest::keyClick(window->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeText(window, base);
    PressKey(window, Qt::Key_Tab);
    TypeText(window, m_server.user);
    PressKey(window, Qt::Key_Tab);
    TypeText(window, m_server.password);
}

qlonglong TestMoveToServerWindow::serverCount(const QString& table)
{
    // Checks information_schema first, so a missing table gives -1 instead of a failing query; the
    // refusals take -1 to mean nothing was copied.
    const TExecResult r = m_admin.execute(
        u"SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2'"_s.arg(
            m_base, table));
    if (r.first().value(0, 0).toInt() == 0)
        return -1;
    return m_admin.execute(u"SELECT COUNT(*) FROM `%1`.%2"_s.arg(m_base, table)).first().value(0, 0).toLongLong();
}

// Each refusal is said before anything is copied: the server keeps no
// database, the settings stay local and the run goes on.
void TestMoveToServerWindow::refusalsChangeNothing_data()
{
    // Each message is the expected start of the last dialog; in the filled row, %1 and %2 are
    // replaced with the base and the host in the test.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server typed") << u"no host"_s << u"Proszę podać nazwę albo adres serwera."_s;
    QTest::newRow("another window open") << u"workers open"_s
                                         << u"Proszę najpierw zamknąć pozostałe okna programu: „Pracownicy”."_s;
    QTest::newRow("server database holds data")
        << u"filled"_s << u"Baza danych „%1_pelna” na serwerze %2 nie jest pusta (worker: 1)."_s;
}

void TestMoveToServerWindow::refusalsChangeNothing()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    QString base = m_base;
    // In the filled case the window targets the _pelna database, which is made with the program's
    // schema and given one worker, so the move finds a non-empty target.
    if (situation == u"filled"_s) {
        base = m_base + u"_pelna"_s;
        message = message.arg(m_base, m_server.host);
        m_admin.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(base));
        TServerSetup::CreateDatabase(m_admin, base);
        m_admin.execute(u"INSERT INTO `%1`.Worker (ID, FirstName, LastName) VALUES (7, 'Ewa', 'Nowa')"_s.arg(base));
    }
    m_dialogs.clear();
    // Only the filled case reaches the confirmation question before its refusal, so that question
    // is answered Ok first.
    if (situation == u"filled"_s)
        m_dialogs.answerNext(TModalResult::Ok); // "Czy przenieść dane…?"
    auto o = options();
    bool ran = false;
    // Replaces the main loop: the steps run synchronously inside it, and returning 0 ends the run.
    o.exec = [&](TWindowRegistry& windows) {
        auto* main = windows.WindowAs<TFormMain>(u"FormMain"_s);
        if (situation == u"workers open"_s)
            windows.Open(u"FormWorkers"_s);
        openByKeyboard(main, [&](QDialog* window) {
            typeSettings(window, situation == u"no host"_s ? QString() : m_server.host, base);
            PressKey(window, Qt::Key_Return);
            ran = true;
            QVERIFY(window->isVisible()); // the clerk can mend what was said
            // Escape closes the window that the refusal left open.
            PressKey(window, Qt::Key_Escape);
        });
        // Closes what the case opened so the run can shut down.
        if (auto* workers = windows.Window(u"FormWorkers"_s))
            workers->close();
        main->close();
        return 0;
    };
    QCOMPARE(TStartUp(o).Run(), 0);
    QVERIFY(ran);
    QVERIFY(!m_dialogs.isEmpty());
    // On failure, prints every recorded message.
    QVERIFY2(m_dialogs.last().message.startsWith(message), qPrintable(m_dialogs.messages().join(u'\n')));
    // -1 means the target database has no Work table, so nothing was copied.
    QCOMPARE(serverCount(u"Work"_s), -1);
    // The INI file still points at the local data.
    QVERIFY(!TDM::UsesServer(TIniFile(m_dir.filePath(u"B/brenviks.ini"_s))));
    // The local data folder was not set aside.
    QVERIFY(QDir(m_dir.path()).exists(u"data"_s));
    if (situation == u"filled"_s) {
        // The filled database keeps its one worker and received no work entries.
        QCOMPARE(m_admin.execute(u"SELECT COUNT(*) FROM `%1`.Worker"_s.arg(base)).first().value(0, 0).toInt(), 1);
        QCOMPARE(m_admin.execute(u"SELECT COUNT(*) FROM `%1`.Work"_s.arg(base)).first().value(0, 0).toInt(), 0);
    }
}

// Runs last: the run that moved the data ends by itself, and the folder is
// set aside once the embedded server has stopped, as at the program's end.
void TestMoveToServerWindow::dataMoveAndTheRunHandsOver()
{
    // Unlike the refusals, this case runs the real event loop, because the move ends the run by
    // closing the main window.
    m_dialogs.clear();
    // Answers the confirmation question with Ok.
    m_dialogs.answerNext(TModalResult::Ok);
    auto o = options();
    bool typed = false;
    bool endedByItself = false;
    o.exec = [&](TWindowRegistry& windows) {
        auto* main = windows.WindowAs<TFormMain>(u"FormMain"_s);
        // Deferred until the event loop runs, so the window opens once QApplication::exec below is
        // running.
        QTimer::singleShot(0, main, [&, main] {
            openByKeyboard(main, [&](QDialog* window) {
                typeSettings(window, m_server.host, m_base);
                typed = true;
                PressKey(window, Qt::Key_Return);
            });
        });
        // Ends when the move closes the main window; the watchdog only when it does not.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, main, [main] { main->close(); });
        // Four minutes, to allow every work entry to be copied to the server.
        watchdog.start(240000);
        const int code = QApplication::exec();
        // If the timer is still active, the loop ended before the timeout, which means the move
        // closed the main window.
        endedByItself = watchdog.isActive();
        return code;
    };
    QCOMPARE(TStartUp(o).Run(), 0);
    QVERIFY(typed);
    QVERIFY2(endedByItself, qPrintable(m_dialogs.messages().join(u'\n')));
    // Exactly the question and the success notice; anything else is printed.
    QVERIFY2(m_dialogs.count() == 2, qPrintable(m_dialogs.messages().join(u'\n')));
    QCOMPARE(m_dialogs.at(0).message, u"Czy przenieść dane na serwer %1, do bazy „%2”?"_s.arg(m_server.host, m_base));
    QCOMPARE(m_dialogs.at(1).message, u"Przeniesiono dane na serwer %1, do bazy „%2”."_s.arg(m_server.host, m_base));
    // Every work entry, both workers and the single operator reached the server.
    QCOMPARE(serverCount(u"Work"_s), m_entries);
    QCOMPARE(serverCount(u"Worker"_s), 2);
    QCOMPARE(serverCount(u"Operator"_s), 1);

    const QString ini = m_dir.filePath(u"B/brenviks.ini"_s);
    QVERIFY(TDM::UsesServer(TIniFile(ini)));
    QCOMPARE(TIniFile(ini).ReadString(u"connect"_s, u"base"_s), m_base);
    // The password does not appear as typed in the INI file.
    QVERIFY(!TIniFile(ini).ReadString(u"connect"_s, u"pass"_s).contains(m_server.password));

    // The embedded server must stop before its folder is set aside, and the server databases are
    // dropped before it stops because the client goes with it.
    dropServerDatabases();
    TEmbeddedServer::stop();
    // Returns the new path, whose name contains data-przed-przeniesieniem-; the data folder is
    // gone from the root, and its brenviks folder moved with it.
    const QString aside = TServerMove::SetAsideMovedData(m_dir.filePath(u"data"_s), ini);
    QVERIFY(aside.contains(u"data-przed-przeniesieniem-"_s));
    QVERIFY(!QDir(m_dir.path()).exists(u"data"_s));
    QVERIFY(QDir(aside).exists(u"brenviks"_s));
}

QTEST_MAIN(TestMoveToServerWindow)
#include "TestMoveToServerWindow.moc"
