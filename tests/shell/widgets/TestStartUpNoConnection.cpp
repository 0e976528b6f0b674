#include "ScriptedDialogs.h"
#include "common/TIniFile.h"
#include "database/TEmbeddedServer.h"
#include "shell/widgets/TStartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void cleanupTestCase();

private:
    static TStartUp::TOptions options(const QString& folder, QStringList& lines, bool& loginShown);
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
    const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
    if (server.size() < 4)
        QFAIL("BRENVIK_TEST_SERVER=host:port:user:password names the test run's MariaDB server");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"B"_s));
    const QString ini = dir.filePath(u"B/brenviks.ini"_s);
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"[connect]\r\nserver=1\r\nhost=%1\r\nport=%2\r\nbase=%3\r\nuser=%4\r\npass=%5\r\n"_s.arg(host)
                   .arg(port)
                   .arg(base, server.at(2), wrongPassword ? u"zle-haslo"_s : server.mid(3).join(u':'))
                   .toUtf8());
    file.close();

    TScriptedDialogs dialogs;
    QStringList lines;
    bool loginShown = false;
    QCOMPARE(TStartUp(options(dir.path(), lines, loginShown)).Run(), 1);
    QVERIFY(!loginShown);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().message, message);
    QVERIFY2(dialogs.last().footer.contains(QDir::toNativeSeparators(ini)), qPrintable(dialogs.last().footer));
}

void TestStartUpNoConnection::cleanupTestCase()
{
    TEmbeddedServer::stop();
}

QTEST_MAIN(TestStartUpNoConnection)
#include "TestStartUpNoConnection.moc"
