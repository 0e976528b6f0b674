#include "admin/TBackupLateKeys.h"

#include <QTest>

class TestBackupLateKeys : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestBackupLateKeys::split_data()
{
    QTest::addColumn<QByteArray>("create");
    QTest::addColumn<QByteArray>("expectedCreate");
    QTest::addColumn<QByteArray>("expectedAddKeys");

    const QByteArray innodb = ") ENGINE=InnoDB DEFAULT CHARSET=cp1250";
    QTest::newRow("keys last, our line ends")
        << QByteArray(
               "CREATE TABLE `work` (\r\n  `ID` int NOT NULL,\r\n  `Date` date DEFAULT NULL,\r\n"
               "  PRIMARY KEY (`ID`),\r\n  KEY ixWorkDate (`Date`),\r\n  KEY ixWorkWorker (Worker_ID,`Date`)\r\n")
            + innodb
        << QByteArray("CREATE TABLE `work` (\r\n  `ID` int NOT NULL,\r\n  `Date` date DEFAULT NULL,\r\n"
                      "  PRIMARY KEY (`ID`)\r\n")
            + innodb
        << QByteArray("KEY ixWorkDate (`Date`) | KEY ixWorkWorker (Worker_ID,`Date`)");
    QTest::newRow("dump tool's line ends, unique key stays")
        << QByteArray("CREATE TABLE `t` (\n  `a` int,\n  `b` int,\n  UNIQUE KEY `u` (`a`),\n  KEY `k` (`b`) "
                      "COMMENT 'x, y'\n")
            + innodb
        << QByteArray("CREATE TABLE `t` (\n  `a` int,\n  `b` int,\n  UNIQUE KEY `u` (`a`)\n") + innodb
        << QByteArray("KEY `k` (`b`) COMMENT 'x, y'");
    QTest::newRow("key before a column keeps the commas right")
        << QByteArray("CREATE TABLE t (\n  a int,\n  INDEX i (a),\n  b int\n") + innodb
        << QByteArray("CREATE TABLE t (\n  a int,\n  b int\n") + innodb << QByteArray("INDEX i (a)");

    const QByteArray foreignKey = QByteArray("CREATE TABLE t (\n  a int,\n  KEY k (a),\n  CONSTRAINT f FOREIGN KEY (a) "
                                             "REFERENCES p (id)\n")
        + innodb;
    QTest::newRow("foreign key: taken as it is") << foreignKey << foreignKey << QByteArray();
    const QByteArray myisam = "CREATE TABLE t (\n  a int,\n  KEY k (a)\n) ENGINE=MyISAM";
    QTest::newRow("not InnoDB: taken as it is") << myisam << myisam << QByteArray();
    const QByteArray lineInQuotes
        = QByteArray("CREATE TABLE t (\n  a int COMMENT 'one\nKEY k (a)',\n  KEY k (a)\n") + innodb;
    QTest::newRow("line break in quoted text: taken as it is") << lineInQuotes << lineInQuotes << QByteArray();
    const QByteArray oneLine = "CREATE TABLE t (a int, KEY k (a)) ENGINE=InnoDB";
    QTest::newRow("one line: taken as it is") << oneLine << oneLine << QByteArray();
    const QByteArray noKeys = QByteArray("CREATE TABLE t (\n  a int,\n  PRIMARY KEY (a)\n") + innodb;
    QTest::newRow("no secondary keys") << noKeys << noKeys << QByteArray();
}

void TestBackupLateKeys::split()
{
    QFETCH(QByteArray, create);
    QFETCH(QByteArray, expectedCreate);
    QFETCH(QByteArray, expectedAddKeys);
    const TBackupLateKeys split = TBackupLateKeys::Split(create);
    QCOMPARE(split.create, expectedCreate);
    QCOMPARE(split.keys.join(" | "), expectedAddKeys);
}

QTEST_GUILESS_MAIN(TestBackupLateKeys)
#include "TestBackupLateKeys.moc"
