// Setting up the program's database on a MariaDB server whose settings do not
// suit it: each refusal says in Polish what to set, and the server is left
// without the database. Each case starts a server of its own with the
// setting concerned.

#include "common/Errors.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"
#include "database/TResultSet.h"
#include "database/TServerSetup.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each data row starts a server of its own through scripts/test-server.sh with the row's options,
// asks TServerSetup::CreateDatabase to make the database, and expects a TError with the row's
// message and footer, with the database not made.
class TestServerSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void unsuitableServerIsRefused_data();
    void unsuitableServerIsRefused();
};

void TestServerSetup::initTestCase()
{
    // The servers are external, started by the script; the matching stop is in cleanupTestCase.
    TEmbeddedServer::startClientOnly();
}

void TestServerSetup::cleanupTestCase()
{
    TEmbeddedServer::stop();
}

void TestServerSetup::unsuitableServerIsRefused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("limitedAccount"); // an account with rights on the database only, no SUPER
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("footer");
    QTest::newRow("table names kept as typed")
        << QStringList {u"--lower-case-table-names=0"_s} << false
        << u"Serwer bazy danych ma ustawienie lower_case_table_names = 0, a program potrzebuje 1 (nazwy tabel "
           u"pisane różnie wielkimi literami)."_s
        << u"lower_case_table_names = 1"_s;
    // The account must lack SUPER, because in MariaDB an account with SUPER may create functions
    // while the binary log is on even when log_bin_trust_function_creators is 0.
    QTest::newRow("binary log, functions not trusted")
        << QStringList {u"--log-bin=binlog"_s, u"--log-bin-trust-function-creators=0"_s} << true
        << u"Serwer bazy danych zapisuje dziennik binarny (log_bin), a konto brenviks_baza@127.0.0.1 nie może na nim "
           u"tworzyć funkcji programu."_s
        << u"log_bin_trust_function_creators = 1"_s;
}

void TestServerSetup::unsuitableServerIsRefused()
{
    QFETCH(QStringList, options);
    QFETCH(bool, limitedAccount);
    QFETCH(QString, message);
    QFETCH(QString, footer);
    QTemporaryDir dir;
    QProcess probe; // a free port, as the test run finds its own
    probe.start(u"python3"_s,
        {u"-c"_s, u"import socket; s=socket.socket(); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"_s});
    QVERIFY(probe.waitForFinished(30000));
    const unsigned int port = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toUInt();
    QVERIFY(port > 0);
    QProcess start;
    // The row's options are passed to the script after the directory and the port.
    start.start(u"bash"_s,
        QStringList {QStringLiteral(BRENVIK_SOURCE_DIR) + u"/scripts/test-server.sh"_s, u"start"_s, dir.path(),
            QString::number(port)}
            + options);
    QVERIFY(start.waitForFinished(120000));
    QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
    // The guard stops the server on every exit, including the early return of a failed QVERIFY or
    // QCOMPARE.
    const auto stop = qScopeGuard([&] {
        QProcess::execute(
            u"bash"_s, {QStringLiteral(BRENVIK_SOURCE_DIR) + u"/scripts/test-server.sh"_s, u"stop"_s, dir.path()});
    });

    TConnectionSettings admin;
    admin.kind = TConnectionSettings::Kind::Server;
    admin.host = u"127.0.0.1"_s;
    admin.port = port;
    admin.user = u"brenviks_test"_s;
    admin.password = u"test-pass"_s;
    // The admin connection makes the limited account and, at the end, checks the server's
    // databases.
    TMyConnection server;
    server.setSettings(admin);
    server.open();
    TConnectionSettings account = admin;
    if (limitedAccount) {
        // Rights only on the program's database, and no SUPER.
        server.execute(u"CREATE USER 'brenviks_baza'@'127.0.0.1' IDENTIFIED BY 'haslo-9'"_s);
        server.execute(u"GRANT ALL ON `BrenvikS`.* TO 'brenviks_baza'@'127.0.0.1'"_s);
        account.user = u"brenviks_baza"_s;
        account.password = u"haslo-9"_s;
    }
    TMyConnection connection;
    connection.setSettings(account);
    connection.open();
    try {
        TServerSetup::CreateDatabase(connection, u"BrenvikS"_s);
        // Reached only if the unsuitable server was accepted.
        QFAIL("the database was made on a server that does not suit it");
    } catch (const TError& e) {
        QCOMPARE(e.message(), message);
        // The footer has only to contain the setting, so it may say more.
        QVERIFY2(e.footer().contains(footer), qPrintable(e.footer()));
    }
    // This runs on the admin connection, which sees every database, so the limited account's
    // rights do not hide one.
    QVERIFY(server.execute(u"SHOW DATABASES LIKE 'brenviks'"_s).first().isEmpty());
}

QTEST_GUILESS_MAIN(TestServerSetup)
#include "TestServerSetup.moc"
