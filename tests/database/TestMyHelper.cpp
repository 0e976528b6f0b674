/*
 * Checks TMyHelper against a real database from TestDatabase. It covers printf-style Format, the
 * Query, QueryList, QueryFields and IndexedList readers, procedure calls, the Param key–value
 * store, loading files into it, running SQL scripts, and connecting from an INI file. initTestCase
 * creates the database once and init empties its tables before every test. Files are written into
 * a temporary directory owned by the test object. The connection tests depend on the backend: the
 * embedded one runs only in the embedded run, the INI ones only against a server, and the others
 * are skipped.
 */
#include "TestDatabase.h"

#include "common/Cp1250.h"
#include "common/Errors.h"
#include "common/TIniFile.h"
#include "database/PasswordCrypto.h"
#include "database/TAppDefaults.h"
#include "database/TDbError.h"
#include "database/TMyHelper.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestMyHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void format_data();
    void format();
    void formatErrors();
    void formatIgnoresLocale();
    void queryResults();
    void queryLists();
    void callProcedures();
    void paramStore();
    void fileToParam();
    void restoreFromFile();
    void restoreReportsFailingStatement();
    void connectEmbeddedIgnoresIni();
    void connectFromIniEncryptsPlainPassword();
    void connectFromIniRefusesDamagedPassword();
    void connectFromIniWithoutSettingsFileNamesIt_data();
    void connectFromIniWithoutSettingsFileNamesIt();

private:
    std::unique_ptr<TestDatabase> db;
    // Every file the tests write goes here; QTemporaryDir deletes the directory when the test
    // object is destroyed.
    QTemporaryDir tmp;
};

void TestMyHelper::initTestCase()
{
    db = std::make_unique<TestDatabase>();
}

void TestMyHelper::init()
{
    // Emptying the tables before each test makes row counts and queries start from nothing.
    db->emptyTables();
}

void TestMyHelper::format_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << u"SELECT %d"_qs << QVariantList {42} << u"SELECT 42"_qs;
    // The integer path handles 64-bit values: −5000000000 does not fit in 32 bits.
    QTest::newRow("negative 64-bit") << u"%d"_qs << QVariantList {qlonglong(-5000000000)} << u"-5000000000"_qs;
    // %s inserts the text as it is, with no quoting or escaping added; the format supplies the
    // quotes.
    QTest::newRow("text verbatim") << u"Date = \"%s\""_qs << QVariantList {u"2013-05-31"_qs}
                                   << u"Date = \"2013-05-31\""_qs;
    // %f always prints two decimals: 0.5 becomes "0.50" and 2/3 becomes "0.67".
    QTest::newRow("float half") << u"%f"_qs << QVariantList {0.5} << u"0.50"_qs;
    QTest::newRow("float rounds") << u"%f"_qs << QVariantList {2.0 / 3.0} << u"0.67"_qs;
    // %% gives a literal percent, so LIKE patterns can wrap a %s argument.
    QTest::newRow("percent") << u"LIKE \"%%%s%%\""_qs << QVariantList {u"A"_qs} << u"LIKE \"%A%\""_qs;
    QTest::newRow("mixed") << u"UPDATE Worker SET ID = %d WHERE ID = %d"_qs << QVariantList {1, 7}
                           << u"UPDATE Worker SET ID = 1 WHERE ID = 7"_qs;
}

void TestMyHelper::format()
{
    QFETCH(QString, format);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(TMyHelper::Format(format, args), expected);
}

void TestMyHelper::formatErrors()
{
    // Too few arguments, too many arguments, an unknown conversion and text given for %d each
    // throw TError.
    QVERIFY_THROWS_EXCEPTION(TError, TMyHelper::Format(u"%d %d"_qs, {1}));
    QVERIFY_THROWS_EXCEPTION(TError, TMyHelper::Format(u"%d"_qs, {1, 2}));
    QVERIFY_THROWS_EXCEPTION(TError, TMyHelper::Format(u"%x"_qs, {1}));
    QVERIFY_THROWS_EXCEPTION(TError, TMyHelper::Format(u"%d"_qs, {u"abc"_qs}));
}

void TestMyHelper::formatIgnoresLocale()
{
    const QLocale saved;
    // The Polish locale uses a decimal comma. The default is restored before the comparison so a
    // failing QCOMPARE cannot leave it set.
    QLocale::setDefault(QLocale(QLocale::Polish));
    const QString out = TMyHelper::Format(u"%f"_qs, {1234.5});
    QLocale::setDefault(saved);
    QCOMPARE(out, u"1234.50"_qs);
}

void TestMyHelper::queryResults()
{
    TMyHelper& my = db->my();
    // Leading blanks and a lowercase keyword still count as an INSERT, so Query returns the new
    // id.
    const QVariant id
        = my.Query(u"   insert into Worker (FirstName, LastName, Active) VALUES ('Jan', 'Kowalski', 1)"_qs);
    QVERIFY(id.toLongLong() > 0);
    const QVariant id2 = my.Query(
        u"INSERT INTO Worker (FirstName, LastName, Active) VALUES ('%s', '%s', %d)"_qs, u"Anna"_qs, u"Nowak"_qs, 1);
    QCOMPARE(id2.toLongLong(), id.toLongLong() + 1);
    // For an UPDATE, Query returns the number of rows changed: here 2.
    QCOMPARE(my.Query(u"UPDATE Worker SET Active = 0"_qs).toLongLong(), 2);
    // Rows changed, not rows matched: both match, neither changes again.
    QCOMPARE(my.Query(u"UPDATE Worker SET Active = 0"_qs).toLongLong(), 0);
    QCOMPARE(my.Query(u"UPDATE Worker SET Active = 1 WHERE ID = %d"_qs, id.toLongLong()).toLongLong(), 1);
    // The previous line already reactivated one row, so setting all rows active changes only the
    // other one.
    QCOMPARE(my.Exec(u"UPDATE Worker SET Active = 1"_qs).affectedRows, 1u);
    QCOMPARE(my.Query(u"SELECT LastName FROM Worker WHERE ID = %d"_qs, id.toLongLong()).toString(), u"Kowalski"_qs);
    // A SELECT that finds no row gives a null QVariant, just like a selected NULL.
    QVERIFY(my.Query(u"SELECT LastName FROM Worker WHERE ID = -1"_qs).isNull());
    QVERIFY(my.Query(u"SELECT NULL"_qs).isNull());
}

void TestMyHelper::queryLists()
{
    TMyHelper& my = db->my();
    my.Query(u"INSERT INTO Worker (FirstName, LastName, Active) VALUES ('Jan', 'Kowalski', 1), ('Ewa', 'Łęcka', 1)"_qs);
    const TVarArr names = my.QueryList(u"SELECT LastName FROM Worker ORDER BY LastName"_qs);
    QCOMPARE(names, (TVarArr {u"Kowalski"_qs, u"Łęcka"_qs}));
    // For a statement with no result rows, QueryList returns one element: the affected count, 0
    // here.
    QCOMPARE(my.QueryList(u"DELETE FROM Worker WHERE LastName = 'nobody'"_qs), (TVarArr {qlonglong(0)}));
    const TVarArr fields = my.QueryFields(u"SELECT FirstName, LastName FROM Worker ORDER BY ID"_qs);
    QCOMPARE(fields, (TVarArr {u"Jan"_qs, u"Kowalski"_qs}));
    // With no matching row, QueryFields still gives one element per selected column, each null.
    const TVarArr none = my.QueryFields(u"SELECT FirstName, LastName FROM Worker WHERE ID < 0"_qs);
    QCOMPARE(none.size(), 2);
    QVERIFY(none.at(0).isNull() && none.at(1).isNull());
    const TIndexedList list = my.IndexedList(u"SELECT ID, LastName FROM Worker ORDER BY ID"_qs);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).Text, u"Łęcka"_qs);
    // Each entry takes its Index from the first column (ID) and its Text from the second; the two
    // ids follow each other.
    QCOMPARE(list.at(1).Index, list.at(0).Index + 1);
}

void TestMyHelper::callProcedures()
{
    TMyHelper& my = db->my();
    QCOMPARE(my.Call(u"CacheListReports"_qs), QVariant()); // a call without parameters and without rows
    db->connection().execute(u"CREATE PROCEDURE echo3(a INT, b DATE, c VARCHAR(20)) "
                             "SELECT CONCAT(a, '|', b, '|', c) AS r"_qs);
    // Parameters are passed in order, a date and Polish text included; Call returns the first
    // value of the first row.
    QCOMPARE(my.Call(u"echo3"_qs, {7, QDate(2013, 2, 28), u"żółw"_qs}).toString(), u"7|2013-02-28|żółw"_qs);
    const TResultSet set = my.CallResult(u"echo3"_qs, {1, QDate(2000, 1, 1), u"x"_qs});
    QCOMPARE(set.columns.constFirst().name, u"r"_qs);
    // A procedure name with extra statement text is refused with TError. An unknown plain name,
    // which the server rejects, throws TDbError instead.
    QVERIFY_THROWS_EXCEPTION(TError, my.Call(u"echo3(); DROP TABLE Work; --"_qs));
    QVERIFY_THROWS_EXCEPTION(TDbError, my.Call(u"no_such_procedure"_qs));
}

void TestMyHelper::paramStore()
{
    TMyHelper& my = db->my();
    // A symbol that is not stored reads as an empty string and 0.0.
    QCOMPARE(my.GetParamS(u"missing"_qs), QString());
    QCOMPARE(my.GetParamF(u"missing"_qs), 0.0);
    my.SetParamF(u"DTime"_qs, 480.75);
    QCOMPARE(my.GetParamF(u"DTime"_qs), 480.75);
    // Setting only the float leaves the string part empty; each setter writes its own part and
    // clears the other.
    QCOMPARE(my.GetParamS(u"DTime"_qs), QString());
    my.SetParamS(u"DTime"_qs, u"tekst ąę"_qs); // a write replaces the whole row
    QCOMPARE(my.GetParamF(u"DTime"_qs), 0.0);
    QCOMPARE(my.GetParamS(u"DTime"_qs), u"tekst ąę"_qs);
    my.SetParam(u"Both"_qs, TParamRec {u"s"_qs, 2.5});
    const TParamRec rec = my.GetParam(u"Both"_qs);
    QCOMPARE(rec.Str, u"s"_qs);
    QCOMPARE(rec.Flo, 2.5);
    my.SetParamS(u"Quote"_qs, u"a'b\"c"_qs);
    QCOMPARE(my.GetParamS(u"Quote"_qs), u"a'b\"c"_qs);
    // However many times a symbol is written, it has only one row in Param.
    QCOMPARE(my.Query(u"SELECT COUNT(*) FROM Param WHERE Symbol = 'DTime'"_qs).toInt(), 1);
}

void TestMyHelper::fileToParam()
{
    const QString path = tmp.filePath(u"uwagi.txt"_qs);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written in cp1250 with a CRLF. FileToParam must decode it and keep the CRLF.
    // Without a symbol it stores under the file name; with one it uses that symbol.
    f.write(Cp1250::encode(u"Łódź\r\nKraków"_qs));
    f.close();
    db->my().FileToParam(path);
    QCOMPARE(db->my().GetParamS(u"uwagi.txt"_qs), u"Łódź\r\nKraków"_qs);
    db->my().FileToParam(path, u"Notes"_qs);
    QCOMPARE(db->my().GetParamS(u"Notes"_qs), u"Łódź\r\nKraków"_qs);
}

void TestMyHelper::restoreFromFile()
{
    const QString path = tmp.filePath(u"script.sql"_qs);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script mixes a comment line, a semicolon inside a quoted value, and DELIMITER switches
    // around a function body. Each statement must be split correctly; twice(21) stores 42.
    f.write(Cp1250::encode(
        u"-- przykład\nINSERT INTO Worker (FirstName, LastName) VALUES ('Józef', 'Żak; Sp.');\n"
        "DELIMITER $$\nCREATE FUNCTION twice(x INT) RETURNS INT DETERMINISTIC BEGIN RETURN x * 2; END $$\n"
        "DELIMITER ;\nINSERT INTO Param (Symbol, Flo) VALUES ('T', twice(21));\n"_qs));
    f.close();
    QVERIFY(db->my().RestoreFromFile(path));
    QCOMPARE(db->my().Query(u"SELECT LastName FROM Worker"_qs).toString(), u"Żak; Sp."_qs);
    QCOMPARE(db->my().GetParamF(u"T"_qs), 42.0);
    // The function is not a table, so it is dropped here rather than left for later tests.
    db->connection().execute(u"DROP FUNCTION twice"_qs);
}

void TestMyHelper::restoreReportsFailingStatement()
{
    const QString path = tmp.filePath(u"broken.sql"_qs);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("INSERT INTO Worker (FirstName, LastName) VALUES ('A', 'B');\n\nINSERT INTO Nowhere VALUES (1);\n"
            "INSERT INTO Worker (FirstName, LastName) VALUES ('C', 'D');\n");
    f.close();
    try {
        db->my().RestoreFromFile(path);
        QFAIL("no error");
    } catch (const TError& e) {
        // The message names the failing statement's number and line and the server's complaint;
        // the footer shows the statement's text.
        QVERIFY2(e.message().contains(u"nr 2"_qs) && e.message().contains(u"wiersz 3"_qs), qPrintable(e.message()));
        QVERIFY2(e.message().contains(u"Nowhere"_qs, Qt::CaseInsensitive), qPrintable(e.message()));
        QVERIFY(e.footer().contains(u"INSERT INTO Nowhere"_qs));
    }
    // What ran before the failure stays, nothing after it runs.
    QCOMPARE(db->my().QueryList(u"SELECT LastName FROM Worker"_qs), (TVarArr {u"B"_qs}));
}

void TestMyHelper::connectEmbeddedIgnoresIni()
{
    if (TestDatabase::isServerBackend())
        QSKIP("the embedded connection exists only in the embedded run");
    // A connection with default settings is the embedded one. TMyHelper must open it without
    // reading the INI path.
    TMyConnection connection; // embedded settings
    const QString ini = tmp.filePath(u"none.ini"_qs);
    TMyHelper my(connection, ini);
    QVERIFY(!my.ErrorConnection);
    QVERIFY(connection.isOpen());
    // Connecting to the embedded database does not create the INI file.
    QVERIFY(!QFile::exists(ini));
}

void TestMyHelper::connectFromIniEncryptsPlainPassword()
{
    if (!TestDatabase::isServerBackend())
        QSKIP("a server connection needs the server run");
    const TConnectionSettings server = TestDatabase::connectionSettings();
    const QString iniPath = tmp.filePath(u"server.ini"_qs);
    QFile::remove(iniPath);
    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Server;
    TMyConnection connection(settings);
    // If the INI file does not exist, ConnectFromIni returns false without trying to connect.
    QVERIFY(!TMyHelper::ConnectFromIni(connection, iniPath)); // no INI file: no attempt

    TIniFile ini(iniPath);
    ini.WriteString(u"connect"_qs, u"host"_qs, server.host);
    ini.WriteInteger(u"connect"_qs, u"port"_qs, int(server.port));
    ini.WriteString(u"connect"_qs, u"base"_qs, db->name());
    ini.WriteString(u"connect"_qs, u"user"_qs, server.user);
    ini.WriteString(u"connect"_qs, u"pass"_qs, server.password);
    // A code of 0 marks a password in the clear. After a successful connect, code becomes 1 and
    // pass holds the encrypted form, which PasswordKeyText decrypts back.
    ini.WriteString(u"connect"_qs, u"code"_qs, u"0"_qs);
    TMyHelper my(connection, iniPath);
    QVERIFY(!my.ErrorConnection);
    QCOMPARE(ini.ReadString(u"connect"_qs, u"code"_qs), u"1"_qs);
    const QString stored = ini.ReadString(u"connect"_qs, u"pass"_qs);
    QVERIFY(stored != server.password);
    QCOMPARE(PasswordCrypto::DecryptPassword(stored, TMyHelper::PasswordKeyText()), server.password);
    QCOMPARE(my.Query(u"SELECT DATABASE()"_qs).toString(), db->name());
    // The second connection reads the encrypted form.
    TMyConnection again(settings);
    // With code 1 the stored password is decrypted and the connection succeeds. The file keeps the
    // same encrypted text.
    QVERIFY(TMyHelper::ConnectFromIni(again, iniPath));
    QCOMPARE(ini.ReadString(u"connect"_qs, u"pass"_qs), stored);
}

void TestMyHelper::connectFromIniRefusesDamagedPassword()
{
    if (!TestDatabase::isServerBackend())
        QSKIP("a server connection needs the server run");
    const QString iniPath = tmp.filePath(u"damaged.ini"_qs);
    TIniFile ini(iniPath);
    ini.WriteString(u"connect"_qs, u"host"_qs, TestDatabase::connectionSettings().host);
    ini.WriteString(u"connect"_qs, u"pass"_qs, u"ZZ-not-hex"_qs);
    ini.WriteString(u"connect"_qs, u"code"_qs, u"1"_qs);
    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Server;
    TMyConnection connection(settings);
    // A password typed in the clear while "code" says 1: no part of it shows.
    ini.WriteString(u"connect"_qs, u"pass"_qs, u"Xq-tajne"_qs);
    try {
        TMyHelper::ConnectFromIni(connection, iniPath);
        QFAIL("a password that is not encrypted was accepted");
    } catch (const TError& e) {
        // The error shows no part of the password, in either message or footer, but its footer
        // names the INI file.
        QVERIFY2(!e.message().contains(u"Xq"_qs) && !e.footer().contains(u"Xq"_qs), qPrintable(e.footer()));
        QVERIFY(e.footer().contains(iniPath));
    }
    // After the refusal the connection stays closed.
    QVERIFY(!connection.isOpen());
}

void TestMyHelper::connectFromIniWithoutSettingsFileNamesIt_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pass");
    QTest::newRow("encrypted password") << u"1"_qs
                                        << PasswordCrypto::EncryptPassword(u"tajne"_qs, TMyHelper::PasswordKeyText());
    QTest::newRow("password in the clear") << u"0"_qs << u"tajne"_qs;
}

void TestMyHelper::connectFromIniWithoutSettingsFileNamesIt()
{
    QFETCH(QString, code);
    QFETCH(QString, pass);
    const QString iniPath = tmp.filePath(u"noconf.ini"_qs);
    QFile::remove(iniPath);
    TIniFile ini(iniPath);
    ini.WriteString(u"connect"_qs, u"host"_qs, u"127.0.0.1"_qs);
    ini.WriteString(u"connect"_qs, u"pass"_qs, pass);
    ini.WriteString(u"connect"_qs, u"code"_qs, code);
    const QString missing = tmp.filePath(u"brak/brenviks.conf"_qs);
    // The installation settings file points to a path that does not exist. The scope guard resets
    // it when the test ends, even after a failed check.
    TAppDefaults::instance().setFileName(missing);
    const auto back = qScopeGuard([] { TAppDefaults::instance().setFileName({}); });
    TConnectionSettings settings;
    settings.kind = TConnectionSettings::Kind::Server;
    TMyConnection connection(settings);
    try {
        TMyHelper::ConnectFromIni(connection, iniPath);
        QFAIL("a connection without the installation's settings file");
    } catch (const TError& e) {
        // The settings file is missing, not the password wrong.
        QCOMPARE(e.message(), u"Brak pliku ustawień instalacji %1."_qs.arg(missing));
        // The message blames the missing settings file and says nothing about the password or the
        // pass key.
        QVERIFY2(!e.message().contains(u"hasła"_qs) && !e.footer().contains(u"pass"_qs), qPrintable(e.footer()));
    }
    QVERIFY(!connection.isOpen());
    // The INI file is left as it was.
    QCOMPARE(ini.ReadString(u"connect"_qs, u"pass"_qs), pass);
    QCOMPARE(ini.ReadString(u"connect"_qs, u"code"_qs), code);
}

QTEST_GUILESS_MAIN(TestMyHelper)
#include "TestMyHelper.moc"
