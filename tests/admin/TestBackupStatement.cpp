/*
 * Checks TBackupStatement::Classify, which sorts one statement of a backup script into a Kind,
 * counts the tuples of an INSERT and, for a Refused statement, gives a reason. classify_data
 * builds the cases in three groups. The first two hold statements as this program's dump and the
 * external dump tool write them, which must pass. The third holds variants that set forbidden
 * variables or settings, compute values, or place tables outside the data folder or in another
 * engine. classify runs each statement through Classify once and compares kind, tuple count and
 * reason. The reason is matched as a substring.
 */
#include "admin/TBackupStatement.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = TBackupStatement::Kind;

// Lets QTest::addColumn<Kind> and QFETCH carry the enum through the data table.
Q_DECLARE_METATYPE(TBackupStatement::Kind)

class TestBackupStatement : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
};

void TestBackupStatement::classify_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<Kind>("kind");
    // Counts value tuples; every statement that is not an INSERT, and every refused one, expects
    // zero.
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<QString>("refusal"); // a part of it

    // Accepted rows expect an empty refusal. rows defaults to zero because only INSERT statements
    // count tuples.
    const auto ok = [](const char* name, const QByteArray& statement, Kind kind, qulonglong rows = 0) {
        QTest::newRow(name) << statement << kind << rows << QString();
    };
    // Refused rows always expect zero tuples. An empty why, as in "rows from a query", leaves only
    // the kind and the zero count to check, since any text contains the empty string.
    const auto refused = [](const char* name, const QByteArray& statement, const QString& why) {
        QTest::newRow(name) << statement << Kind::Refused << 0ull << why;
    };

    // What our dump writes.
    ok("our names", "/*!40101 SET NAMES cp1250 */", Kind::Set);
    ok("our time zone", "/*!40103 SET TIME_ZONE='+00:00' */", Kind::Set);
    ok("our unique checks", "/*!40014 SET UNIQUE_CHECKS=0 */", Kind::Set);
    ok("our foreign key checks", "/*!40014 SET FOREIGN_KEY_CHECKS=0 */", Kind::Set);
    ok("our sql mode", "/*!40101 SET SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */", Kind::Set);
    ok("our notes", "/*!40111 SET SQL_NOTES=0 */", Kind::Set);
    // Two tuples. The second text 'x\'y''z' holds both a backslash-escaped and a doubled quote,
    // and neither may end the text early. NULL, signs, exponents, hex and the empty text all count
    // as constants.
    ok("our rows", "INSERT INTO Work VALUES (1,'2013-01-01',NULL,'A',-2.5,1e-300,0x00FF,''),(2,'x\\'y''z',3,4,5,6,7,8)",
        Kind::Insert, 2);
    // CRLF line ends and an AUTO_INCREMENT table option still give CreateTable.
    ok("our table",
        "CREATE TABLE Worker (\r\n  ID int(10) unsigned NOT NULL AUTO_INCREMENT,\r\n  PRIMARY KEY (ID)\r\n"
        ") ENGINE=InnoDB AUTO_INCREMENT=8 DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci",
        Kind::CreateTable);

    // What the dump tool writes.
    ok("tool keeps a setting", "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */", Kind::Set);
    // Saving a setting into an @OLD_ variable and changing it in the same SET is accepted.
    ok("tool keeps and sets", "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */", Kind::Set);
    ok("tool's names", "/*!40101 SET NAMES utf8mb4 */", Kind::Set);
    ok("tool saves the client set", "/*!40101 SET @saved_cs_client     = @@character_set_client */", Kind::Set);
    ok("tool's client set", "/*!50001 SET character_set_client      = utf8mb3 */", Kind::Set);
    ok("tool's collation", "/*!50001 SET collation_connection      = utf8mb3_general_ci */", Kind::Set);
    ok("tool puts back", "/*!40101 SET character_set_client = @saved_cs_client */", Kind::Set);
    ok("tool puts the mode back", "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */", Kind::Set);
    ok("tool's trigger mode",
        "/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,"
        "NO_ENGINE_SUBSTITUTION' */ ",
        Kind::Set);
    ok("tool's note verbosity", "/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */", Kind::Set);
    // The \0 and \Z escapes, the _binary introducer and the b'' and X'' literals are constants.
    // The single tuple starts after a newline.
    ok("tool's rows", "INSERT INTO `b` VALUES\n('\\0\\Z',_binary '\\0\\xff',0.0000001,-2.5e300,b'101',X'0A',NULL)",
        Kind::Insert, 1);
    // A backquoted table and column named `values` must not be taken for the VALUES keyword; two
    // tuples.
    ok("tool's rows with columns", "INSERT INTO `values` (`a`,`values`) VALUES (1,2),\n(3,4)", Kind::Insert, 2);
    // DATA DIRECTORY inside a quoted column comment is text, not a table option, so this passes,
    // unlike the refused rows below.
    ok("tool's table",
        "CREATE TABLE `b` (\n  `x` bit(3) DEFAULT NULL COMMENT 'DATA DIRECTORY=''/tmp'''\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci",
        Kind::CreateTable);
    // A reference without a database name passes; compare the reference into mysql.user at the
    // end.
    ok("foreign key of this database",
        "CREATE TABLE Work (\n  ID int,\n  CONSTRAINT fk FOREIGN KEY (ID) REFERENCES `Worker` (`ID`)\n) ENGINE=InnoDB",
        Kind::CreateTable);

    // Variables and settings a script must not leave behind.
    refused("the day sums switched off", "SET @WorkDaySumsOff=1", u"@WorkDaySumsOff"_s);
    // A forbidden variable is found even after an allowed assignment inside a versioned comment.
    refused("the switch among the tool's", "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, @WorkDaySumsOff=1 */",
        u"@WorkDaySumsOff"_s);
    // An @OLD_ variable passes as a copy of an @@ setting, as in "tool keeps a setting", but not
    // when given a literal.
    refused("a kept setting made up", "SET @OLD_SQL_MODE='ANSI_QUOTES'", u"@OLD_SQL_MODE"_s);
    // GLOBAL scope, in either spelling, gets the general message rather than the setting's name.
    refused("a global setting", "SET GLOBAL general_log=1", u"ustawienie"_s);
    refused("a global setting as a variable", "SET @@GLOBAL.general_log=1", u"ustawienie"_s);
    refused("another session setting", "SET SESSION sql_log_bin=0", u"sql_log_bin"_s);
    refused("autocommit", "SET autocommit=0", u"autocommit"_s);
    refused("a setting from a query", "SET time_zone=(SELECT 1)", u"ustawienie"_s);
    refused("a setting from a function", "SET time_zone=CONCAT('+0','0:00')", u"ustawienie"_s);
    // These modes change how quotes and backslashes are read in later statements, so later INSERT
    // texts would no longer read as the classifier reads them.
    refused("quotes read otherwise", "SET SQL_MODE='ANSI_QUOTES'", u"ANSI_QUOTES"_s);
    refused("backslashes read otherwise", "SET sql_mode='NO_AUTO_VALUE_ON_ZERO,NO_BACKSLASH_ESCAPES'",
        u"NO_BACKSLASH_ESCAPES"_s);
    // The refusal names the character set itself.
    refused("a character set hiding quotes", "SET NAMES gbk", u"gbk"_s);
    refused("a client set hiding quotes", "SET character_set_client = sjis", u"sjis"_s);
    refused("a password", "SET PASSWORD = PASSWORD('x')", u"ustawienie"_s);

    // Rows that would compute something.
    refused("a variable set in the rows", "INSERT INTO Work VALUES (1,(@WorkDaySumsOff:=1))", u"nie są stałymi"_s);
    refused("a file read into the rows", "INSERT INTO Worker VALUES (1,LOAD_FILE('/etc/passwd'))", u"nie są stałymi"_s);
    refused("a query in the rows", "INSERT INTO Worker VALUES (1,(SELECT Pass FROM Operator LIMIT 1))",
        u"nie są stałymi"_s);
    refused("a function with side effects", "INSERT INTO Worker VALUES (1,CMod('O'))", u"nie są stałymi"_s);
    refused("arithmetic", "INSERT INTO Worker VALUES (1+1)", u"nie są stałymi"_s);
    // A versioned comment among the values would run its contents, so it is refused, not skipped
    // as a comment.
    refused("an executable comment", "INSERT INTO Worker VALUES (1 /*!, (@x:=1) */)", u"nie są stałymi"_s);
    refused("a clause after the rows", "INSERT INTO Worker VALUES (1) ON DUPLICATE KEY UPDATE ID=@x:=2",
        u"nie są stałymi"_s);
    // Adjacent texts are joined by MySQL into one value, so they are not a single constant.
    refused("two texts in a row", "INSERT INTO Worker VALUES ('a' 'b')", u"nie są stałymi"_s);
    refused("a text that does not end", "INSERT INTO Worker VALUES ('a)", u"nie są stałymi"_s);
    refused("a name in place of a value", "INSERT INTO Worker VALUES (ID)", u"nie są stałymi"_s);
    // INSERT ... SELECT has no VALUES list; its refusal text is not checked.
    refused("rows from a query", "INSERT INTO Worker SELECT * FROM Operator", QString());

    // Tables outside the data folder or in another engine.
    const QByteArray columns = "CREATE TABLE Worker (\n  ID int\n) ";
    refused("a data folder of its own", columns + "ENGINE=InnoDB DATA DIRECTORY='/tmp/x'", u"DATA DIRECTORY"_s);
    refused("an index folder of its own", columns + "ENGINE=InnoDB INDEX DIRECTORY = '/tmp/x'", u"INDEX DIRECTORY"_s);
    // 6000 spaces between the columns and the options: the option must still be found however far
    // it lies past the column list.
    refused("the folder past a long column list",
        "CREATE TABLE Worker (\n  ID int" + QByteArray(6000, ' ') + "\n) ENGINE=InnoDB DATA DIRECTORY='/tmp/x'",
        u"DATA DIRECTORY"_s);
    refused("MyISAM", columns + "ENGINE=MyISAM", u"MyISAM"_s);
    // The engine is found without an equals sign and after the word STORAGE, and the refusal names
    // it.
    refused("Aria without an equals sign", columns + "ENGINE Aria", u"Aria"_s);
    refused(
        "a storage engine", columns + "STORAGE ENGINE=CONNECT TABLE_TYPE=DOS FILE_NAME='/etc/passwd'", u"CONNECT"_s);
    // Partitioning is refused even inside a versioned comment.
    refused("partitions with their folders",
        columns + "ENGINE=InnoDB /*!50100 PARTITION BY HASH (ID) (PARTITION p0 DATA DIRECTORY='/tmp/x') */",
        u"PARTITION"_s);
    refused("a table filled from a query", columns + "ENGINE=InnoDB SELECT * FROM mysql.user", u"SELECT"_s);
    // Both @ user variables and @@ system variables in a column expression are refused.
    refused("a default that sets a variable",
        "CREATE TABLE Work (\n  ID int,\n  Info varchar(255) DEFAULT (@WorkDaySumsOff:=1)\n) ENGINE=InnoDB",
        u"zmiennej"_s);
    refused("a computed column that reads a variable",
        "CREATE TABLE Work (\n  ID int,\n  x int AS (@@session.sql_mode) VIRTUAL\n) ENGINE=InnoDB", u"zmiennej"_s);
    refused("a foreign key into another database",
        "CREATE TABLE Work (\n  ID int,\n  FOREIGN KEY (ID) REFERENCES mysql.user (ID)\n) ENGINE=InnoDB",
        u"innej bazy"_s);
}

// Fetches one case and classifies it. The kind and the tuple count must match. The refusal must
// contain the expected fragment when refused and be empty otherwise. On failure the actual refusal
// is printed.
void TestBackupStatement::classify()
{
    QFETCH(QByteArray, statement);
    QFETCH(Kind, kind);
    QFETCH(qulonglong, rows);
    QFETCH(QString, refusal);
    const TBackupStatement judged = TBackupStatement::Classify(statement);
    QCOMPARE(judged.kind, kind);
    QCOMPARE(judged.rows, rows);
    if (kind == Kind::Refused)
        QVERIFY2(judged.refusal.contains(refusal), qPrintable(judged.refusal));
    else
        QVERIFY2(judged.refusal.isEmpty(), qPrintable(judged.refusal));
}

QTEST_GUILESS_MAIN(TestBackupStatement)
#include "TestBackupStatement.moc"
