/*
 * Checks TSqlText in two parts, each driven by data rows. placeholders must report every :name
 * outside quotes and comments, with the exact span it covers in the source text. splitScript must
 * cut a script into statement texts with comments and delimiters removed, follow DELIMITER changes
 * and record the line where each statement starts. It must also throw TError when a quote or block
 * comment never closes.
 */
#include "common/Errors.h"
#include "database/TSqlText.h"

#include <QTest>

class TestSqlText : public QObject
{
    Q_OBJECT

private slots:
    void placeholders_data();
    void placeholders();
    void splitScript_data();
    void splitScript();
    void statementLines();
    void unclosedQuoteFails();
};

void TestSqlText::placeholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // These rows cover text the scanner must skip: three quote kinds, the := assignment, colons
    // inside a quoted time, all three comment styles, and a backslash-escaped quote that keeps the
    // string open past :not.
    QTest::newRow("plain") << u"SELECT * FROM Work WHERE ID = :id AND Date > :d1"_qs
                           << QStringList {u"id"_qs, u"d1"_qs};
    QTest::newRow("in quotes") << u"SELECT ':x', \":y\", `:z` FROM t WHERE a = :a"_qs << QStringList {u"a"_qs};
    QTest::newRow("assignment") << u"SELECT @v := 1, :p"_qs << QStringList {u"p"_qs};
    QTest::newRow("time literal") << u"SELECT '12:30:00' + :t"_qs << QStringList {u"t"_qs};
    QTest::newRow("comments") << u"SELECT 1 -- :no\n/* :nor */ + :yes # :never"_qs << QStringList {u"yes"_qs};
    QTest::newRow("escaped quote") << u"SELECT 'it\\'s :not', :p"_qs << QStringList {u"p"_qs};
    QTest::newRow("call") << u"CALL Raport22(:p0,:p1,:p2)"_qs << QStringList {u"p0"_qs, u"p1"_qs, u"p2"_qs};
}

void TestSqlText::placeholders()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QStringList found;
    for (const auto& p : TSqlText::placeholders(sql)) {
        // The reported position must point at the colon, and the length must be one more than the
        // name, so the span matches the text exactly as written.
        QCOMPARE(sql.mid(p.position, p.length), u':' + p.name);
        found.append(p.name);
    }
    // Names must come back in the order they appear in the text.
    QCOMPARE(found, names);
}

void TestSqlText::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two statements") << u"SELECT 1;\nSELECT 2;"_qs << QStringList {u"SELECT 1"_qs, u"SELECT 2"_qs};
    QTest::newRow("no final delimiter") << u"SELECT 1;\nSELECT 2"_qs << QStringList {u"SELECT 1"_qs, u"SELECT 2"_qs};
    // A semicolon inside single or double quotes does not end the statement.
    QTest::newRow("delimiter in text") << u"INSERT INTO t VALUES ('a;b', \"c;d\");"_qs
                                       << QStringList {u"INSERT INTO t VALUES ('a;b', \"c;d\")"_qs};
    QTest::newRow("comments dropped") << u"-- head; comment\nSELECT 1; # tail;\n/* block; */SELECT 2;"_qs
                                      << QStringList {u"SELECT 1"_qs, u"SELECT 2"_qs};
    QTest::newRow("executable comment kept") << u"/*!40101 SET NAMES cp1250 */;\nSELECT 1;"_qs
                                             << QStringList {u"/*!40101 SET NAMES cp1250 */"_qs, u"SELECT 1"_qs};
    // After DELIMITER $$, the semicolons inside the body no longer split. DELIMITER ; restores
    // them, and neither command line becomes a statement.
    QTest::newRow("delimiter switch")
        << u"DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END $$\nDELIMITER ;\nCALL p();"_qs
        << QStringList {u"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END"_qs, u"CALL p()"_qs};
    // The DELIMITER command is recognised in lower case too, with // as the new delimiter.
    QTest::newRow("lower-case delimiter command")
        << u"delimiter //\nSELECT 1//\ndelimiter ;\nSELECT 2;"_qs << QStringList {u"SELECT 1"_qs, u"SELECT 2"_qs};
    QTest::newRow("dump style ;;")
        << u"DELIMITER ;;\nCREATE TRIGGER x BEFORE INSERT ON t FOR EACH ROW SET @a = 1 ;;\nDELIMITER ;"_qs
        << QStringList {u"CREATE TRIGGER x BEFORE INSERT ON t FOR EACH ROW SET @a = 1"_qs};
    // A doubled quote stays inside the string, so the semicolon after it does not end the
    // statement.
    QTest::newRow("doubled quote") << u"SELECT 'a''b;c';"_qs << QStringList {u"SELECT 'a''b;c'"_qs};
    // 5--3 is arithmetic: the dashes start no comment when no whitespace follows them, so nothing
    // after them is dropped.
    QTest::newRow("dashes without space are minus") << u"SELECT 5--3;"_qs << QStringList {u"SELECT 5--3"_qs};
    // A script holding only comments gives an empty list, not one empty statement.
    QTest::newRow("only comments") << u"-- nothing\n/* at all */\n"_qs << QStringList {};
}

void TestSqlText::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QStringList texts;
    for (const auto& s : TSqlText::splitScript(script))
        texts.append(s.text);
    QCOMPARE(texts, statements);
}

void TestSqlText::statementLines()
{
    const auto statements = TSqlText::splitScript(u"-- intro\n\nSELECT 1;\nSELECT\n 'x\ny';\n\nSELECT 3;"_qs);
    QCOMPARE(statements.size(), 3);
    QCOMPARE(statements.at(0).line, 3);
    QCOMPARE(statements.at(1).line, 4);
    QCOMPARE(statements.at(2).line, 8);
}

void TestSqlText::unclosedQuoteFails()
{
    // Both scripts end inside an open construct, and splitting throws TError instead of returning
    // the partial text.
    QVERIFY_THROWS_EXCEPTION(TError, TSqlText::splitScript(u"SELECT 'abc;"_qs));
    QVERIFY_THROWS_EXCEPTION(TError, TSqlText::splitScript(u"SELECT 1 /* open"_qs));
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "TestSqlText.moc"
