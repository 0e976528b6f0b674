#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "common/TIniFile.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "database/TMyHelper.h"
#include "database/TResultSet.h"
#include "shell/widgets/TStartUp.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Start-up when the database cannot be reached: a server connection to a port
// where nothing listens (its own process, as the client library starts once).
class TestStartUpNoConnection : public QObject
{
    Q_OBJECT

private slots:
    void unreadableServerSettingIsReported();
    void errorIsShownAndTheRunEnds();
    void eachFailureIsSaidApart_data();
    void eachFailureIsSaidApart();
    void missingServerDatabaseIsMadeOnYes_data();
    void missingServerDatabaseIsMadeOnYes();
    void missingServerDatabaseQuestionByKeyboard_data();
    void missingServerDatabaseQuestionByKeyboard();
    void cleanupTestCase();

private:
    static TStartUp::TOptions options(const QString& folder, QStringList& lines, bool& loginShown);
    /// The test run's server as BRENVIK_TEST_SERVER names it (host:port:user:password).
    static TConnectionSettings testServer();
    /// A program folder whose INI file points at the server with these settings.
    static QString folderFor(const QTemporaryDir& dir, const TConnectionSettings& s);
};

TStartUp::TOptions TestStartUpNoConnection::options(const QString& folder, QStringList& lines, bool& loginShown)
{
    TStartUp::TOptions o;
    o.programFile = folder + u"/B/brenviks"_s;
    o.workDir = folder;
    o.realDialogs = false;
    o.observer = [&lines](const QString& line) { lines.append(line); };
    o.login = [&loginShown](TDM&, QWidget*) -> qlonglong {
        loginShown = true;
        return 1;
    };
    o.exec = [](TWindowRegistry&) { return 0; };
    return o;
}

TConnectionSettings TestStartUpNoConnection::testServer()
{
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    TConnectionSettings s;
    s.kind = TConnectionSettings::Kind::Server;
    s.host = server.value(0);
    s.port = server.value(1).toUInt();
    s.user = server.value(2);
    s.password = server.mid(3).join(u':');
    return s;
}

QString TestStartUpNoConnection::folderFor(const QTemporaryDir& dir, const TConnectionSettings& s)
{
    if (!QDir(dir.path()).mkpath(u"B"_s))
        return {};
    QFile file(dir.filePath(u"B/brenviks.ini"_s));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(u"[connect]\r\nserver=1\r\nhost=%1\r\nport=%2\r\nbase=%3\r\nuser=%4\r\npass=%5\r\n"_s.arg(s.host)
                   .arg(s.port)
                   .arg(s.database, s.user, s.password)
                   .toUtf8());
    return dir.path();
}

void TestStartUpNoConnection::unreadableServerSettingIsReported()
{
    // A [connect] section that cannot be read must not open a new, empty local
    // database: the user would see the first-administrator window and think the
    // data gone. Runs first: it starts no database library at all.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"B"_s));
    const QString ini = dir.filePath(u"B/brenviks.ini"_s);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[connect]\r\nserver=serwer\r\nhost=10.0.0.5\r\n");
    file.close();

    TScriptedDialogs dialogs;
    QStringList lines;
    bool loginShown = false;
    QCOMPARE(TStartUp(options(dir.path(), lines, loginShown)).Run(), 1);
    QVERIFY(!loginShown);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QCOMPARE(dialogs.last().message, u"Nie można odczytać ustawienia połączenia z bazą danych."_s);
    QVERIFY2(dialogs.last().footer.contains(QDir::toNativeSeparators(ini)), qPrintable(dialogs.last().footer));
    QVERIFY2(dialogs.last().footer.contains(u"server = „serwer”"_s), qPrintable(dialogs.last().footer));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"data"_s)));
}

void TestStartUpNoConnection::errorIsShownAndTheRunEnds()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"B"_s));
    const QString ini = dir.filePath(u"B/brenviks.ini"_s);
    // Written by an editor: a byte-order mark, blanks around the equals signs,
    // "true" for on. Every one of them is read as meant.
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF[connect]\r\nserver = true\r\nhost = 127.0.0.1 \r\n"
               "port = 9\r\nbase = BrenvikS\r\nuser = brenviks\r\npass = Sekret-9\r\n"); // discard: nothing listens
    file.close();

    TScriptedDialogs dialogs;
    QStringList lines;
    bool loginShown = false;
    TStartUp::TOptions o = options(dir.path(), lines, loginShown);

    QCOMPARE(TStartUp(o).Run(), 1);
    QVERIFY(!loginShown);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().kind, DialogKind::Error);
    QVERIFY2(dialogs.last().message.startsWith(u"Brak połączenia z serwerem bazy danych"_s),
        qPrintable(dialogs.last().message));
    // The error says where the settings are and what they say, the password left out.
    const QString footer = dialogs.last().footer;
    QVERIFY2(footer.contains(QDir::toNativeSeparators(ini)) && footer.contains(u"port = 9"_s), qPrintable(footer));
    QVERIFY2(!footer.contains(u"ekret"_s) && !dialogs.last().message.contains(u"ekret"_s), qPrintable(footer));
    QCOMPARE(lines.constLast(), u"Zamykanie programu."_s);
    QVERIFY(!lines.contains(u"Tworzenie formularza głównego."_s));
    QVERIFY(!TIniFile(ini).SectionExists(u"FormMain"_s));
}

// A port where nothing listens, a host nobody knows, a wrong password and a
// database missing on a server that answers: four causes, four messages, the
// last one not called "no connection" (the server did answer).
void TestStartUpNoConnection::eachFailureIsSaidApart_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("message");
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    const QString host = server.value(0, u"127.0.0.1"_s);
    const int port = server.value(1, u"3306"_s).toInt();
    const QString user = server.value(2);
    QTest::newRow("closed port") << u"127.0.0.1"_s << 9 << false << u"brenviks"_s
                                 << u"Brak połączenia z serwerem bazy danych: serwer 127.0.0.1 nie odpowiada na "
                                    u"porcie 9 (serwer nie działa, ma inny port albo port zamyka zapora)."_s;
    QTest::newRow("unknown host") << u"nieznany-serwer.invalid"_s << port << false << u"brenviks"_s
                                  << u"Brak połączenia z serwerem bazy danych: nie znaleziono komputera o nazwie "
                                     u"„nieznany-serwer.invalid”."_s;
    QTest::newRow("wrong password") << host << port << true << u"brenviks"_s
                                    << u"Serwer bazy danych %1 odrzucił logowanie użytkownika „%2”: błędne hasło "
                                       u"albo serwer nie zna tego konta (z tego komputera)."_s.arg(host, user);
    QTest::newRow("missing database")
        << host << port << false << u"brak_takiej_bazy"_s
        << u"Serwer bazy danych %1 działa, ale nie ma na nim bazy danych „brak_takiej_bazy”."_s.arg(host);
}

void TestStartUpNoConnection::eachFailureIsSaidApart()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, wrongPassword);
    QFETCH(QString, base);
    QFETCH(QString, message);
    TConnectionSettings s = testServer();
    if (s.host.isEmpty())
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    s.host = host;
    s.port = unsigned(port);
    s.database = base;
    if (wrongPassword)
        s.password = u"zle-haslo"_s;
    QTemporaryDir dir;
    QVERIFY(!folderFor(dir, s).isEmpty());

    TScriptedDialogs dialogs;
    // A missing database is a question (make it now?); "Nie" ends the run with nothing made.
    if (base == u"brak_takiej_bazy"_s)
        dialogs.answerNext(TModalResult::No);
    QStringList lines;
    bool loginShown = false;
    QCOMPARE(TStartUp(options(dir.path(), lines, loginShown)).Run(), 1);
    QVERIFY(!loginShown);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().message, message);
    QVERIFY2(dialogs.last().footer.contains(QDir::toNativeSeparators(dir.filePath(u"B/brenviks.ini"_s)))
            || dialogs.last().content.contains(QDir::toNativeSeparators(dir.filePath(u"B/brenviks.ini"_s))),
        qPrintable(dialogs.last().footer + dialogs.last().content));
}

// "Tak" to the question makes the program's database on the server and the
// start goes on to the login (the first administrator); an account without the
// rights is told which ones are enough, and the server keeps no database.
void TestStartUpNoConnection::missingServerDatabaseIsMadeOnYes_data()
{
    QTest::addColumn<bool>("rights");
    QTest::newRow("account with the rights") << true;
    QTest::newRow("account without them") << false;
}

void TestStartUpNoConnection::missingServerDatabaseIsMadeOnYes()
{
    QFETCH(bool, rights);
    const TConnectionSettings admin = testServer();
    if (admin.host.isEmpty())
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    TMyConnection server;
    server.setSettings(admin);
    server.open();
    const QString base = u"brenviks_nowa_%1"_s.arg(QCoreApplication::applicationPid());
    const QString limited = u"brenviks_bez_praw"_s;
    const auto cleanUp = [&] {
        server.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(base));
        server.execute(u"DROP USER IF EXISTS '%1'@'%2'"_s.arg(limited, admin.host));
    };
    cleanUp();
    const auto guard = qScopeGuard(cleanUp);
    TConnectionSettings account = admin;
    account.database = base;
    if (!rights) {
        // Rights on the database's tables, none for its routines: the server
        // answers "no such database", and the set-up stops at the first routine.
        server.execute(u"CREATE USER '%1'@'%2' IDENTIFIED BY 'haslo-9'"_s.arg(limited, admin.host));
        server.execute(u"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER ON `%1`.* TO '%2'@'%3'"_s.arg(
            base, limited, admin.host));
        account.user = limited;
        account.password = u"haslo-9"_s;
    }
    QTemporaryDir dir;
    QVERIFY(!folderFor(dir, account).isEmpty());

    TScriptedDialogs dialogs;
    dialogs.answerNext(TModalResult::Yes);
    QStringList lines;
    bool loginShown = false;
    TStartUp::TOptions o = options(dir.path(), lines, loginShown);
    // The new database has no operator: the login makes the first one, as the
    // first-administrator window does.
    o.login = [&loginShown](TDM& dm, QWidget*) -> qlonglong {
        loginShown = true;
        return qlonglong(dm.My
                             ->Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) "
                                    u"VALUES ('kierownik', '', 'A', 1)"_s)
                             .insertId);
    };
    const int code = TStartUp(o).Run();
    QVERIFY(!dialogs.isEmpty());
    QCOMPARE(dialogs.at(0).message,
        u"Serwer bazy danych %1 działa, ale nie ma na nim bazy danych „%2”."_s.arg(admin.host, base));
    const TExecResult found = server.execute(
        u"SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '%1' AND ROUTINE_NAME = 'Raport03'"_s
            .arg(base));
    if (rights) {
        QVERIFY2(code == 0, qPrintable(dialogs.messages().join(u'\n') + u'\n' + dialogs.last().footer));
        QVERIFY(loginShown);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(found.first().value(0, 0).toInt(), 1);
        QCOMPARE(server.execute(u"SELECT COUNT(*) FROM `%1`.Work"_s.arg(base)).first().value(0, 0).toInt(), 0);
    } else {
        QCOMPARE(code, 1);
        QVERIFY(!loginShown);
        QCOMPARE(dialogs.count(), 2);
        QVERIFY2(dialogs.last().message.startsWith(
                     u"Konto „%1” nie ma na serwerze uprawnień potrzebnych do utworzenia bazy danych"_s.arg(limited)),
            qPrintable(dialogs.last().message));
        QVERIFY2(dialogs.last().footer.contains(u"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE"_s),
            qPrintable(dialogs.last().footer));
        QCOMPARE(found.first().value(0, 0).toInt(), 0);
        QVERIFY(server.execute(u"SHOW DATABASES LIKE '%1'"_s.arg(base)).first().isEmpty());
    }
}

// The same question in the program's own window, answered from the keyboard:
// Enter takes the default "No" (nothing is made on the server), Alt+Y makes
// the database and the start goes on to the login.
void TestStartUpNoConnection::missingServerDatabaseQuestionByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("made");
    QTest::newRow("Enter: the default No") << int(Qt::Key_Return) << false;
    QTest::newRow("Alt+Y") << int(Qt::Key_Y) << true;
}

void TestStartUpNoConnection::missingServerDatabaseQuestionByKeyboard()
{
    QFETCH(int, key);
    QFETCH(bool, made);
    TConnectionSettings account = testServer();
    if (account.host.isEmpty())
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    TMyConnection server;
    server.setSettings(account);
    server.open();
    account.database = u"brenviks_klawisze_%1"_s.arg(QCoreApplication::applicationPid());
    const auto cleanUp = [&] { server.execute(u"DROP DATABASE IF EXISTS `%1`"_s.arg(account.database)); };
    cleanUp();
    const auto guard = qScopeGuard(cleanUp);
    QTemporaryDir dir;
    QVERIFY(!folderFor(dir, account).isEmpty());

    QStringList lines;
    bool loginShown = false;
    TStartUp::TOptions o = options(dir.path(), lines, loginShown);
    o.realDialogs = true;
    o.login = [&loginShown](TDM& dm, QWidget*) -> qlonglong {
        loginShown = true;
        return qlonglong(dm.My
                             ->Exec(u"INSERT INTO Operator (Login, Pass, Rights, Active) "
                                    u"VALUES ('kierownik', '', 'A', 1)"_s)
                             .insertId);
    };
    QString asked;
    WhenModal(u"FormTaskDialog"_s, [&](QDialog* dialog) {
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            asked += label->text() + u'\n';
        if (key == Qt::Key_Y) {
            // A mnemonic clicks the button as the mouse would, a moment later.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Y, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
        } else
            PressKey(dialog, Qt::Key(key));
    });
    const int code = TStartUp(o).Run();
    QVERIFY2(asked.contains(u"nie ma na nim bazy danych „%1”"_s.arg(account.database)), qPrintable(asked));
    QVERIFY2(code == (made ? 0 : 1), qPrintable(lines.join(u"\n"_s)));
    QCOMPARE(loginShown, made);
    QCOMPARE(server.execute(u"SHOW DATABASES LIKE '%1'"_s.arg(account.database)).first().isEmpty(), !made);
}

void TestStartUpNoConnection::cleanupTestCase()
{
    TEmbeddedServer::stop();
}

QTEST_MAIN(TestStartUpNoConnection)
#include "TestStartUpNoConnection.moc"
