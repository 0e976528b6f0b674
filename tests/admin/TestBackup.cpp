/*
 * Tests backup and restore through TBackupDump, TBackupOutput, TBackupRestore and TBackupInput
 * against a TestDatabase that init refills before every test. The backup helper writes a copy into
 * the temporary folder and requires progress to end at 100. The restore helper reads a file back
 * with a key. spoil alters data, a view and parameters so a restore has something to undo. Most
 * tests compare Checksums and TriggersAndRoutines before and after, showing that a restore is
 * complete or that a refusal changed nothing. FinishInterrupted is checked for leftovers of an
 * interrupted restore.
 */
#include "BackupFixture.h"
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupDump.h"
#include "admin/TBackupRestore.h"
#include "admin/TBackupSql.h"
#include "common/Errors.h"
#include "database/PasswordCrypto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace BackupFixture;

namespace {

// A script changed by hand no longer matches its checksum; without one it is
// taken as it stands, as a foreign script is.
QByteArray WithoutSum(QByteArray script)
{
    // The checksum marker sits in the closing line, as the pattern in scriptHasTheAgreedShape
    // shows. A replace with no match leaves the script unchanged.
    return script.replace(", SHA-256 ", ", bez sumy ");
}

// The script with `text` after our header's last setting.
QByteArray AfterHeader(QByteArray script, const QByteArray& text)
{
    // The anchor is a header line the program's own dump writes. A script without it stays
    // unchanged, so `text` goes in only when the copy comes from backup.
    return script.replace("/*!40111 SET SQL_NOTES=0 */;\r\n", "/*!40111 SET SQL_NOTES=0 */;\r\n" + text);
}

// The script with the first row of Worker preceded by `row`.
QByteArray WithWorkerRow(QByteArray script, const QByteArray& row)
{
    // Both spellings are replaced because the dump may write the table name in either case. Only
    // the first occurrence matters for the test, since each replace changes every match.
    return script.replace("INSERT INTO Worker VALUES (", "INSERT INTO Worker VALUES " + row + ",(")
        .replace("INSERT INTO worker VALUES (", "INSERT INTO worker VALUES " + row + ",(");
}

// What a statement of the session says now: its settings and the variables a
// dump tool's script sets.
QList<QByteArray> SessionState(TestDatabase& db)
{
    // The first row's columns are compared as a whole, so any session setting or variable left
    // changed by a restore shows as a difference.
    return TBackupSql(db.connection().handle())
        .Rows("SELECT @@SESSION.sql_mode, @@SESSION.time_zone, @@SESSION.foreign_key_checks, "
              "@@SESSION.unique_checks, @@SESSION.sql_notes, @@SESSION.autocommit, @@SESSION.character_set_client, "
              "@@SESSION.character_set_results, @@SESSION.collation_connection, @OLD_SQL_MODE, @OLD_TIME_ZONE, "
              "@saved_cs_client, @OLD_CHARACTER_SET_CLIENT, @OLD_FOREIGN_KEY_CHECKS, @WorkDaySumsOff")
        .value(0);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTripGivesEveryRowBack_data();
    void roundTripGivesEveryRowBack();
    void tableWithItsOwnFolderComesBackInTheDataFolder();
    void scriptHasTheAgreedShape();
    void encryptedFileIsTheCipherOfTheScript();
    void checkCountsRowsWithoutTouchingTheDatabase();
    void badInputLeavesTheDatabaseAsItWas_data();
    void badInputLeavesTheDatabaseAsItWas();
    void failureAfterSomeTablesPutsEverythingBack();
    void daySumsStayOnAfterAHostileScript_data();
    void daySumsStayOnAfterAHostileScript();
    void restoreLeavesTheSessionAsItWas_data();
    void restoreLeavesTheSessionAsItWas();
    void dumpToolScriptRestores();
    void entriesOfDeletedWorkersAndOperationsComeBack();
    void interruptedRestoreIsFinishedAtTheNextStart_data();
    void interruptedRestoreIsFinishedAtTheNextStart();
    void bitFlippedEncryptedFileIsDamaged();

private:
    // The defaults match the "plain" row of roundTripGivesEveryRowBack.
    QString backup(const QString& name, const TBackupKey& key, int pageRows = 20000, int statementBytes = 1 << 20);
    void restore(const QString& path, const TBackupKey& key);
    void spoil();

    TestDatabase db;
    QTemporaryDir dir;
};

void TestBackup::init()
{
    Fill(db);
}

QString TestBackup::backup(const QString& name, const TBackupKey& key, int pageRows, int statementBytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // A default TBackupKey gives a plain script. {true, password} gives an encrypted one.
    TBackupOutput out(file, key.password, key.encrypted);
    TBackupDump dump(db.connection());
    dump.SetPageRows(pageRows);
    dump.SetStatementBytes(statementBytes);
    QList<int> percents;
    dump.Write(out, [&](int p) { percents << p; });
    if (percents.isEmpty() || percents.last() != 100)
        qFatal("no progress to 100");
    return path;
}

void TestBackup::restore(const QString& path, const TBackupKey& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(u"cannot read"_s);
    // A fresh TBackupRestore per call, so no state carries between restores. Its TError reaches
    // the test unchanged.
    TBackupRestore(db.connection()).Restore(file, key);
}

// Changes every table, so that a restore has something to undo.
void TestBackup::spoil()
{
    TMyConnection& c = db.connection();
    // Only even IDs are deleted, so half of Work must come back.
    c.execute(u"DELETE FROM Work WHERE ID % 2 = 0"_s);
    c.execute(u"UPDATE Worker SET LastName = 'zmieniony'"_s);
    c.execute(u"INSERT INTO Product (Name) VALUES ('nowy')"_s);
    c.execute(u"DROP VIEW vActiveWorkers"_s);
    c.execute(u"DELETE FROM Param"_s);
}

void TestBackup::roundTripGivesEveryRowBack_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("pageRows");
    QTest::addColumn<int>("statementBytes");
    QTest::addColumn<bool>("foreignKey");
    QTest::newRow("plain") << false << 20000 << (1 << 20) << false;
    QTest::newRow("encrypted") << true << 20000 << (1 << 20) << false;
    // Example: 7 rows per page and 300 bytes per statement split each table into many pages and
    // INSERT statements, exercising the dump's chunking.
    QTest::newRow("plain, small pages and statements") << false << 7 << 300 << false;
    QTest::newRow("encrypted, small pages and statements") << true << 7 << 300 << false;
    // Tables that refer to each other go aside and come back as well.
    QTest::newRow("work refers to its workers") << false << 20000 << (1 << 20) << true;
}

void TestBackup::roundTripGivesEveryRowBack()
{
    QFETCH(bool, encrypted);
    QFETCH(int, pageRows);
    QFETCH(int, statementBytes);
    QFETCH(bool, foreignKey);
    // A key the server names itself (work_ibfk_1) moves aside with its table;
    // one of a fixed name would stand in the way of the restored table's.
    const auto noKey = qScopeGuard([&] {
        // The guard runs when the test ends by any path and drops every foreign key on Work, so
        // the next init starts without one.
        static const QRegularExpression constraint(u"CONSTRAINT `(\\w+)` FOREIGN KEY"_s);
        const QString create = QString::fromLatin1(
            TBackupSql(db.connection().handle()).Rows("SHOW CREATE TABLE Work").value(0).value(1));
        for (const auto& match : constraint.globalMatch(create))
            db.connection().execute(u"ALTER TABLE Work DROP FOREIGN KEY "_s + match.captured(1));
    });
    if (foreignKey)
        db.connection().execute(u"ALTER TABLE Work ADD FOREIGN KEY (Worker_ID) REFERENCES Worker (ID)"_s);
    // A password with non-ASCII letters checks that the key survives encoding.
    const TBackupKey key {encrypted, u"Hasło ąę 123"_s};
    const auto before = Checksums(db);
    const QStringList code = TriggersAndRoutines(db);
    // The trigger must exist beforehand, so the equal code list after the restore proves it came
    // back.
    QVERIFY(code.contains(u"trigger WorkerAfterUpdate on worker"_s, Qt::CaseInsensitive));

    // The page and statement limits come from the data row. spoil runs after the copy, so only the
    // restore can bring the checksums back.
    const QString path = backup(u"kopia"_s, key, pageRows, statementBytes);
    spoil();
    QVERIFY(Checksums(db) != before);
    restore(path, key);

    QCOMPARE(Checksums(db), before);
    QCOMPARE(TriggersAndRoutines(db), code);
    if (foreignKey) {
        // The key holds on the restored tables.
        QVERIFY_THROWS_EXCEPTION(TError, db.connection().execute(u"INSERT INTO Work (Worker_ID) VALUES (12345)"_s));
        // With the key, the trigger check below is skipped.
        return;
    }
    // The trigger on Worker works on the restored table: renumbering a worker
    // moves the entries along.
    db.connection().execute(u"UPDATE Worker SET ID = 99 WHERE ID = 1"_s);
    // Worker 1 owns 20 entries in the fixture. After its ID becomes 99, the trigger moves them, so
    // 20 rows carry Worker_ID 99.
    QCOMPARE(
        db.connection().execute(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = 99"_s).first().value(0, 0).toInt(), 20);
}

void TestBackup::tableWithItsOwnFolderComesBackInTheDataFolder()
{
    // A table of the database's own put elsewhere by hand: the copy holds it
    // without its folder, so that it restores (into the data folder).
    QTemporaryDir folder;
    TMyConnection& c = db.connection();
    const auto dropped = qScopeGuard([&] { c.execute(u"DROP TABLE IF EXISTS Extra"_s); });
    try {
        c.execute(u"CREATE TABLE Extra (ID INT PRIMARY KEY, Name VARCHAR(20)) ENGINE=InnoDB DATA DIRECTORY='%1'"_s.arg(
            folder.path()));
    } catch (const TError& e) {
        // A server that refuses DATA DIRECTORY has nothing to test here.
        QSKIP(qPrintable(u"the server keeps no table outside its folder: "_s + e.message()));
    }
    c.execute(u"INSERT INTO Extra VALUES (1, 'jeden'), (2, 'dwa')"_s);
    const auto before = Checksums(db);
    const QString path = backup(u"kopia.sql"_s, {});
    // The copy carries no DIRECTORY clause, neither DATA nor INDEX.
    QVERIFY(!ReadFile(path).contains("DIRECTORY"));
    c.execute(u"DELETE FROM Extra"_s);
    restore(path, {});
    QCOMPARE(c.execute(u"SELECT COUNT(*) FROM Extra"_s).first().value(0, 0).toInt(), 2);
    const QByteArray create = TBackupSql(c.handle()).Rows("SHOW CREATE TABLE Extra").value(0).value(1);
    QVERIFY2(!create.contains("DIRECTORY"), create.constData());
    // Only the number of tables is compared. Extra is dropped by the guard when the test ends.
    QCOMPARE(Checksums(db).size(), before.size());
}

void TestBackup::scriptHasTheAgreedShape()
{
    const QByteArray script = ReadFile(backup(u"kopia.sql"_s, {}));
    QVERIFY(script.startsWith("-- Brenvik S"));
    QVERIFY(script.endsWith("\r\n"));
    // Every newline belongs to a CRLF pair, because the counts of "\r\n" and '\n' match.
    QCOMPARE(script.count("\r\n"), script.count('\n'));
    // A table is dropped and then created under the same name, with or without backticks, through
    // the \1 back-reference.
    QVERIFY(QRegularExpression(
        u"DROP TABLE IF EXISTS (\\w+);\r\nCREATE TABLE `?\\1`? \\("_s, QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(script))
                .hasMatch());
    QVERIFY(script.contains(" WRITE;\r\n"));
    QVERIFY(script.contains("UNLOCK TABLES;\r\n"));
    // "),(" shows that rows are grouped into multi-row INSERTs.
    QVERIFY(script.contains("),("));
    QVERIFY(QString::fromLatin1(script).contains(u"VIEW vActiveWorkers AS"_s, Qt::CaseInsensitive));
    QVERIFY(QRegularExpression(u"\\r\\n-- Dump completed [-0-9: ]+, SHA-256 [0-9a-f]{64}\\r\\n$"_s)
                .match(QString::fromLatin1(script))
                .hasMatch());
    // The script text contains no trigger or procedure definitions.
    QVERIFY(!script.contains("TRIGGER"));
    QVERIFY(!script.contains("PROCEDURE"));
    // cp1250: the Polish letters as single bytes.
    QVERIFY(script.contains("\xa3ukasz"));
}

void TestBackup::encryptedFileIsTheCipherOfTheScript()
{
    const QByteArray cipher = ReadFile(backup(u"kopia.sqe"_s, {true, u"tajne"_s}));
    QVERIFY(cipher.size() > 0);
    // The ciphertext length is a whole number of 16-byte blocks.
    QCOMPARE(cipher.size() % 16, 0);
    QVERIFY(!cipher.contains("INSERT"));
    const QByteArray plain = PasswordCrypto::DecryptBytes(cipher, u"tajne"_s);
    QVERIFY(plain.startsWith("-- Brenvik S"));
    QVERIFY(plain.contains("INSERT INTO"));
    // For a fixed password, encryption is repeatable: re-encrypting the decrypted text gives the
    // same bytes.
    QCOMPARE(PasswordCrypto::EncryptBytes(plain, u"tajne"_s), cipher);
}

void TestBackup::checkCountsRowsWithoutTouchingTheDatabase()
{
    const TBackupKey key {true, u"x"_s};
    // 11 rows per page and 500 bytes per statement make many statements to count.
    QFile file(backup(u"kopia.sqe"_s, key, 11, 500));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Work is emptied after the copy. Check still reports 60 Work rows, so its counts come from
    // the file, and equal checksums show it wrote nothing.
    db.connection().execute(u"DELETE FROM Work"_s);
    const auto before = Checksums(db);
    const TBackupContents contents = TBackupRestore::Check(file, key);
    QCOMPARE(Checksums(db), before);
    QMap<QString, qulonglong> rows;
    for (const auto& table : contents.tables)
        rows[QString::fromLatin1(table.name).toLower()] = table.rows;
    QCOMPARE(rows.value(u"work"_s), 60ull);
    QCOMPARE(rows.value(u"worker"_s), 4ull);
    // The view appears among the counted objects, under its lowercased name.
    QVERIFY(rows.contains(u"vactiveworkers"_s));
}

void TestBackup::badInputLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("wrong password") << u"wrongPassword"_s << u"Nie można odszyfrować pliku kopii."_s;
    QTest::newRow("wrong password, padding right by chance")
        << u"wrongPasswordPadded"_s << u"Nie można odszyfrować pliku kopii."_s;
    QTest::newRow("encrypted file read as plain") << u"encryptedAsPlain"_s << u""_s;
    QTest::newRow("truncated encrypted file") << u"truncatedSqe"_s << u"Nie można odszyfrować pliku kopii."_s;
    QTest::newRow("corrupted encrypted file") << u"corruptedSqe"_s << u"uszkodzony"_s;
    QTest::newRow("truncated plain file") << u"truncatedSql"_s << u"niepełny"_s;
    QTest::newRow("plain file cut after a statement") << u"cutAtStatement"_s << u"niepełny"_s;
    QTest::newRow("not a backup") << u"notBackup"_s << u"nie jest kopią"_s;
    QTest::newRow("empty file") << u"empty"_s << u"nie jest kopią"_s;
    QTest::newRow("statement the server refuses") << u"serverRefuses"_s << u"Column count"_s;
    QTest::newRow("dangerous statement") << u"dropDatabase"_s << u"nie wykonuje"_s;
    QTest::newRow("write to a table it does not create") << u"foreignTable"_s << u"której sam nie tworzy"_s;
    QTest::newRow("qualified name") << u"qualified"_s << u"nie jest kopią"_s;
    QTest::newRow("changed copy") << u"changed"_s << u"suma kontrolna"_s;
    // Names that are not a copy's.
    QTest::newRow("the restore's own table, then a failure") << u"asideName"_s << u"zastrzeżonej"_s;
    QTest::newRow("the restore's mark with statements") << u"plantedMark"_s << u"zastrzeżonej"_s;
    QTest::newRow("a table not of the program") << u"foreignName"_s << u"nie należy do bazy programu"_s;
    QTest::newRow("a view in place of a program table") << u"viewOverTable"_s << u"w miejscu tabeli programu"_s;
    // What a script could leave in the session or compute.
    QTest::newRow("day sums switched off") << u"daySumsOff"_s << u"@WorkDaySumsOff"_s;
    QTest::newRow("a variable set in the rows") << u"variableInRows"_s << u"nie są stałymi"_s;
    QTest::newRow("a server file read into the rows") << u"fileInRows"_s << u"nie są stałymi"_s;
    // Tables outside the data folder or in another engine.
    QTest::newRow("a data folder of its own") << u"dataDirectory"_s << u"DATA DIRECTORY"_s;
    QTest::newRow("an index folder of its own") << u"indexDirectory"_s << u"INDEX DIRECTORY"_s;
    QTest::newRow("another engine") << u"otherEngine"_s << u"MyISAM zamiast InnoDB"_s;
}

void TestBackup::badInputLeavesTheDatabaseAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    const TBackupKey plainKey;
    const TBackupKey key {true, u"dobre"_s};
    TBackupKey used = plainKey;
    QString path;
    // Each kind below yields a file and a key. used stays plainKey unless a branch sets it.
    if (kind == u"wrongPassword"_s) {
        path = backup(u"k.sqe"_s, key);
        used = {true, u"złe"_s};
    } else if (kind == u"wrongPasswordPadded"_s) {
        path = backup(u"k.sqe"_s, key);
        const QByteArray cipher = ReadFile(path);
        // Tries "złe0", "złe1" and so on, at most 50000 times, until a wrong password happens to
        // decrypt the whole file without error. That password becomes used, so the refusal must
        // come from the checks after decryption.
        for (int i = 0; !used.encrypted; ++i) {
            QVERIFY(i < 50000);
            QBuffer buffer;
            buffer.setData(cipher);
            buffer.open(QIODevice::ReadOnly);
            TBackupInput input(buffer, u"złe%1"_s.arg(i), true);
            try {
                while (!input.Read().isEmpty()) { }
                used = {true, u"złe%1"_s.arg(i)};
            } catch (const TError&) { }
        }
    } else if (kind == u"encryptedAsPlain"_s) {
        // used stays plainKey, so encrypted bytes are read as a plain script. The empty expected
        // accepts any refusal message.
        path = backup(u"k.sqe"_s, key);
    } else if (kind == u"truncatedSqe"_s || kind == u"corruptedSqe"_s) {
        path = backup(u"k.sqe"_s, key);
        QByteArray bytes = ReadFile(path);
        if (kind == u"truncatedSqe"_s)
            bytes.chop(21);
        else
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        WriteFile(path, bytes);
        used = key;
    } else if (kind == u"truncatedSql"_s || kind == u"cutAtStatement"_s) {
        path = backup(u"k.sql"_s, plainKey);
        QByteArray bytes = ReadFile(path);
        const qsizetype at
            = kind == u"truncatedSql"_s ? bytes.indexOf("),(") + 2 : bytes.lastIndexOf("UNLOCK TABLES;") + 16;
        WriteFile(path, bytes.left(at));
    } else {
        path = dir.filePath(u"k.sql"_s);
        QByteArray script;
        // Each remaining kind writes a script by hand or edits a fresh copy. Edited copies lose
        // their sum first, so the restore's own checks must refuse them.
        if (kind == u"notBackup"_s)
            script = "To jest zwykly list, nie kopia.\r\nPozdrawiam.\r\n";
        else if (kind == u"changed"_s)
            script = ReadFile(backup(u"k0.sql"_s, plainKey)).replace("Szafa", "Sxafa");
        else if (kind == u"serverRefuses"_s)
            script = WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey)))
                         .replace("INSERT INTO work VALUES (", "INSERT INTO work VALUES (1,2),(")
                         .replace("INSERT INTO Work VALUES (", "INSERT INTO Work VALUES (1,2),(");
        else if (kind == u"dropDatabase"_s)
            script = "CREATE TABLE x (a INT);\r\nDROP DATABASE mysql;\r\n";
        else if (kind == u"foreignTable"_s)
            script = "CREATE TABLE x (a INT);\r\nINSERT INTO Worker VALUES (50,'a','b',1);\r\n";
        else if (kind == u"qualified"_s)
            script = "CREATE TABLE mysql.x (a INT);\r\nINSERT INTO mysql.x VALUES (1);\r\n";
        else if (kind == u"asideName"_s)
            script = AfterHeader(WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey))),
                "DROP TABLE IF EXISTS __bak_work;\r\nCREATE TABLE __bak_work (a INT) ENGINE=InnoDB;\r\n")
                         .replace("-- Dump completed", "INSERT INTO __bak_work VALUES (1,2);\r\n-- Dump completed");
        else if (kind == u"plantedMark"_s)
            script = "-- MariaDB dump\r\nCREATE TABLE __restore_finished (Name VARBINARY(64), SqlMode BLOB, "
                     "Statement BLOB) ENGINE=InnoDB;\r\nINSERT INTO __restore_finished VALUES "
                     "('x','','DROP TABLE Worker');\r\n-- Dump completed\r\n";
        else if (kind == u"foreignName"_s)
            script = "CREATE TABLE evil (a INT) ENGINE=InnoDB;\r\nINSERT INTO evil VALUES (1);\r\n";
        else if (kind == u"viewOverTable"_s)
            script = "DROP TABLE IF EXISTS Work;\r\nCREATE VIEW Work AS SELECT 1 AS ID;\r\n";
        else if (kind == u"daySumsOff"_s)
            script = AfterHeader(WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey))), "SET @WorkDaySumsOff=1;\r\n");
        else if (kind == u"variableInRows"_s)
            script = WithWorkerRow(
                WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey))), "(100+(@WorkDaySumsOff:=1),'a','b',1)");
        else if (kind == u"fileInRows"_s)
            script = WithWorkerRow(
                WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey))), "(100,LOAD_FILE('/etc/hostname'),'b',1)");
        else if (kind == u"dataDirectory"_s || kind == u"indexDirectory"_s) {
            const QByteArray folder = dir.path().toUtf8();
            script = WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey)));
            // 15 is the length of ") ENGINE=InnoDB", so the clause goes right after the first
            // table's engine.
            const qsizetype at = script.indexOf(") ENGINE=InnoDB") + 15;
            script.insert(
                at, (kind == u"dataDirectory"_s ? " DATA" : " INDEX") + QByteArray(" DIRECTORY='") + folder + "'");
        } else if (kind == u"otherEngine"_s)
            script = WithoutSum(ReadFile(backup(u"k0.sql"_s, plainKey))).replace(") ENGINE=InnoDB", ") ENGINE=MyISAM");
        WriteFile(path, script);
    }

    const auto before = Checksums(db);
    const QStringList code = TriggersAndRoutines(db);
    try {
        restore(path, used);
        // Reaching this line means the bad input was accepted.
        QFAIL("the restore went through");
    } catch (const TError& e) {
        // An empty expected only requires some refusal.
        if (!expected.isEmpty())
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    QCOMPARE(Checksums(db), before);
    QCOMPARE(TriggersAndRoutines(db), code);
    // The next start finds nothing to finish.
    QCOMPARE(TBackupRestore::FinishInterrupted(db.connection()), QString());
    // FinishInterrupted, called just before, found no mark to act on and returned an empty string;
    // the database is still unchanged.
    QCOMPARE(Checksums(db), before);
}

void TestBackup::failureAfterSomeTablesPutsEverythingBack()
{
    // The last table of the script fails after the others were dropped,
    // created and filled again.
    QByteArray script = WithoutSum(ReadFile(backup(u"k.sql"_s, {})));
    const qsizetype end = script.lastIndexOf("UNLOCK TABLES;");
    // The INSERT sits before the last UNLOCK TABLES, while nosuchtable is created only at the end.
    // The statement therefore fails after every table has been replaced.
    script.insert(end, "INSERT INTO nosuchtable VALUES (1);\r\n");
    script.replace("-- Dump completed", "CREATE TABLE nosuchtable (a INT, b INT);\r\n-- Dump completed");
    WriteFile(dir.filePath(u"late.sql"_s), script);
    // spoil runs after the script is written, so success means returning to the spoiled state, not
    // to the fixture.
    spoil();
    const auto before = Checksums(db);
    QVERIFY_THROWS_EXCEPTION(TError, restore(dir.filePath(u"late.sql"_s), {}));
    QCOMPARE(Checksums(db), before);
    // The late CREATE never ran, or was undone.
    QVERIFY(!Checksums(db).contains(u"nosuchtable"_s));
}

void TestBackup::daySumsStayOnAfterAHostileScript_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("statement");
    QTest::newRow("set on its own") << QByteArray() << QByteArray("SET @WorkDaySumsOff=1;\r\n");
    QTest::newRow("set among the tool's")
        << QByteArray() << QByteArray("/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, @WorkDaySumsOff=1 */;\r\n");
    QTest::newRow("set in the rows") << QByteArray("(100+(@WorkDaySumsOff:=1),'a','b',1)") << QByteArray();
    // Worked out at every later insert that leaves the column out.
    QTest::newRow("set by a column's default") << QByteArray() << QByteArray("default");
}

void TestBackup::daySumsStayOnAfterAHostileScript()
{
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, statement);
    QByteArray script = WithoutSum(ReadFile(backup(u"k.sql"_s, {})));
    if (statement == "default") {
        const QString text = QString::fromLatin1(script);
        QString changed = text;
        // The Info column's NULL default becomes an expression that sets the variable. The check
        // below ensures the pattern matched.
        changed.replace(
            QRegularExpression(u"(Info`?\\s+varchar\\(255\\)) DEFAULT NULL"_s), u"\\1 DEFAULT (@WorkDaySumsOff:=1)"_s);
        QVERIFY(changed != text);
        script = changed.toLatin1();
    } else {
        script = row.isEmpty() ? AfterHeader(script, statement) : WithWorkerRow(script, row);
    }
    WriteFile(dir.filePath(u"sums.sql"_s), script);
    // Whether the restore accepts or refuses the script, the variable must not stay set.
    try {
        restore(dir.filePath(u"sums.sql"_s), {});
    } catch (const TError&) {
        // Refused; what matters is what follows.
    }
    // An entry written afterwards still moves its day's sums.
    TMyConnection& c = db.connection();
    // One entry with quantity 2 on a day the fixture does not use.
    c.execute(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, Value) "
              "VALUES ('2031-02-03', 1, 'A', 1, '01:00:00', 2, 3.5)"_s);
    const TResultSet sums
        = c.execute(u"SELECT cnt, qtySum FROM WorkDaySum WHERE Day = '2031-02-03' AND NoDate = 0"_s).first();
    // One sums row with a count of 1 and a quantity sum of 2 shows the day sums followed the
    // insert. The variable itself must still be NULL.
    QCOMPARE(sums.rowCount(), 1);
    QCOMPARE(sums.value(0, 0).toInt(), 1);
    QCOMPARE(sums.value(0, 1).toInt(), 2);
    QVERIFY(c.execute(u"SELECT @WorkDaySumsOff"_s).first().value(0, 0).isNull());
}

void TestBackup::restoreLeavesTheSessionAsItWas_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("restored") << false;
    QTest::newRow("failed and put back") << true;
}

void TestBackup::restoreLeavesTheSessionAsItWas()
{
    QFETCH(bool, fails);
    // The dump tool's way: it keeps every setting it changes in a variable.
    QByteArray script = "-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n--\n"
                        "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
                        "/*!40101 SET NAMES utf8mb4 */;\n"
                        "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n/*!40103 SET TIME_ZONE='+03:00' */;\n"
                        "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
                        "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
                        "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
                        "/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;\n"
                        "DROP TABLE IF EXISTS `worker`;\n"
                        "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
                        "/*!40101 SET character_set_client = utf8mb3 */;\n"
                        "/*!40101 SET collation_connection = utf8mb3_general_ci */;\n"
                        "CREATE TABLE `worker` (\n  `ID` int(10) unsigned NOT NULL AUTO_INCREMENT,\n"
                        "  `FirstName` varchar(32) DEFAULT NULL,\n  `LastName` varchar(64) DEFAULT NULL,\n"
                        "  `Active` tinyint(1) NOT NULL DEFAULT 1,\n  PRIMARY KEY (`ID`)\n"
                        ") ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;\n"
                        "LOCK TABLES `worker` WRITE;\n"
                        "INSERT INTO `worker` VALUES (5,'a','b',1);\n";
    // The script uses bare LF line ends. The second row has two values for four columns, so the
    // server refuses it.
    if (fails)
        script += "INSERT INTO `worker` VALUES (6,'a');\n";
    script += "UNLOCK TABLES;\n-- Dump completed\n";
    WriteFile(dir.filePath(u"session.sql"_s), script);
    const auto state = SessionState(db);
    const auto tables = Checksums(db);
    if (fails)
        QVERIFY_THROWS_EXCEPTION(TError, restore(dir.filePath(u"session.sql"_s), {}));
    else
        restore(dir.filePath(u"session.sql"_s), {});
    // The session matches its earlier state either way. The tables are unchanged exactly when the
    // restore fails.
    QCOMPARE(SessionState(db), state);
    QCOMPARE(Checksums(db) == tables, fails);
}

void TestBackup::dumpToolScriptRestores()
{
    // The dump tool needs a server: on the embedded run a script in its shape
    // stands in for its output.
    QByteArray script;
    if (TestDatabase::isServerBackend()) {
        // The server is given as host:port:user:password, split on colons.
        const QStringList server = qEnvironmentVariable("BRENVIK_TEST_SERVER").split(u':');
        QProcess dump;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through the environment, not the command line.
        env.insert(u"MYSQL_PWD"_s, server.value(3));
        dump.setProcessEnvironment(env);
        dump.start(u"mariadb-dump"_s,
            {u"--host"_s + u"="_s + server.value(0), u"--port="_s + server.value(1), u"--user="_s + server.value(2),
                u"--protocol=tcp"_s, u"--routines"_s, u"--skip-dump-date"_s, db.name()});
        QVERIFY(dump.waitForFinished(60000));
        QCOMPARE(dump.exitCode(), 0);
        script = dump.readAllStandardOutput();
    } else {
        // UTF-8 names, a value holding a semicolon and "--", and a trigger inside DELIMITER
        // blocks. The restore must split statements correctly around all of them.
        script = "/*M!999999\\- enable the sandbox mode */ \n"
                 "-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n--\n"
                 "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
                 "/*!40101 SET NAMES utf8mb4 */;\n"
                 "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n/*!40103 SET TIME_ZONE='+00:00' */;\n"
                 "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
                 "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
                 "DROP TABLE IF EXISTS `worker`;\n"
                 "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
                 "/*!40101 SET character_set_client = utf8 */;\n"
                 "CREATE TABLE `worker` (\n  `ID` int(10) unsigned NOT NULL AUTO_INCREMENT,\n"
                 "  `FirstName` varchar(32) DEFAULT NULL,\n  `LastName` varchar(64) DEFAULT NULL,\n"
                 "  `Active` tinyint(1) NOT NULL DEFAULT 1,\n  PRIMARY KEY (`ID`)\n"
                 ") ENGINE=InnoDB DEFAULT CHARSET=cp1250 COLLATE=cp1250_polish_ci;\n"
                 "/*!40101 SET character_set_client = @saved_cs_client */;\n"
                 "LOCK TABLES `worker` WRITE;\n/*!40000 ALTER TABLE `worker` DISABLE KEYS */;\n"
                 "INSERT INTO `worker` VALUES (5,'\xc5\x81ukasz','Z\xc5\x82oty; -- nie komentarz',1),(6,NULL,'x',0);\n"
                 "/*!40000 ALTER TABLE `worker` ENABLE KEYS */;\nUNLOCK TABLES;\n"
                 "/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
                 "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ /*!50003 TRIGGER "
                 "WorkerAfterUpdate AFTER UPDATE ON worker FOR EACH ROW BEGIN\n  SET @a = 1;\nEND */;;\n"
                 "DELIMITER ;\n/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n"
                 "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
                 "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
                 "-- Dump completed\n";
    }
    WriteFile(dir.filePath(u"tool.sql"_s), script);
    const auto before = Checksums(db);
    const QStringList code = TriggersAndRoutines(db);
    spoil();
    restore(dir.filePath(u"tool.sql"_s), {});
    QCOMPARE(TriggersAndRoutines(db), code);
    // On a server the whole database is compared. The hand-made script has only Worker, so the
    // embedded run checks its two rows and their decoding.
    if (TestDatabase::isServerBackend()) {
        QCOMPARE(Checksums(db), before);
    } else {
        const auto rows = db.connection().execute(u"SELECT ID, FirstName, LastName FROM Worker ORDER BY ID"_s).first();
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, 1).toString(), u"Łukasz"_s);
        QCOMPARE(rows.value(0, 2).toString(), u"Złoty; -- nie komentarz"_s);
        // The program's own character set is back for what follows.
        QCOMPARE(
            db.connection().execute(u"SELECT @@character_set_client"_s).first().value(0, 0).toString(), u"cp1250"_s);
    }
}

// Entries whose worker or operation was deleted before the database refused
// that belong to the data: a copy holding them comes back whole, although it
// writes Work before Worker (the restored tables get their triggers only once
// every row is in), and the check holds on the restored table.
void TestBackup::entriesOfDeletedWorkersAndOperationsComeBack()
{
    // Worker 55 and operation 66 do not exist. The insert runs inside WithoutCheck, so these
    // entries get written anyway.
    WorkOwners::WithoutCheck(db.connection(), [&] {
        db.connection().execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Operation_ID, Quantity) VALUES "
                                "(9001, '2013-02-01', 55, 'P', 1, 3), (9002, '2013-02-02', 1, 'P', 66, 4)"_s);
    });
    const auto before = Checksums(db);
    const QStringList code = TriggersAndRoutines(db);
    const QString path = backup(u"sieroty"_s, {});
    const QByteArray script = ReadFile(path).toLower();
    QVERIFY(script.contains("(9001,"));
    // Work comes before Worker in the copy, so the restore must accept entries whose owners are
    // not yet there.
    QVERIFY(script.indexOf("insert into work values") < script.indexOf("insert into worker values"));
    spoil();
    restore(path, {});

    QCOMPARE(Checksums(db), before);
    QCOMPARE(TriggersAndRoutines(db), code);
    // Such an entry stays editable under its number; a new one is refused.
    db.connection().execute(u"UPDATE Work SET Quantity = 5 WHERE ID IN (9001, 9002)"_s);
    // Returns the refusal's message and footer joined by a newline, or an empty string if the
    // statement went through.
    const auto refusal = [&](const QString& sql) {
        try {
            db.connection().execute(sql);
        } catch (const TError& e) {
            return e.message() + u'\n' + e.footer();
        }
        return QString();
    };
    QCOMPARE(refusal(u"INSERT INTO Work (Date, Worker_ID, State) VALUES ('2013-02-03', 55, 'U')"_s),
        u"Nie ma pracownika o numerze 55.\nMógł zostać usunięty przez innego operatora. Wpis nie został zapisany."_s);
    QCOMPARE(refusal(u"UPDATE Work SET Operation_ID = 66 WHERE ID = 9001"_s),
        u"Nie ma operacji o numerze 66.\nMogła zostać usunięta przez innego operatora. Wpis nie został zapisany."_s);
    // Both entries keep their missing owners.
    QCOMPARE(db.connection()
                 .execute(u"SELECT COUNT(*) FROM Work WHERE Worker_ID = 55 OR Operation_ID = 66"_s)
                 .first()
                 .value(0, 0)
                 .toInt(),
        2);
    // The refused update left Operation_ID at 1.
    QCOMPARE(
        db.connection().execute(u"SELECT Operation_ID FROM Work WHERE ID = 9001"_s).first().value(0, 0).toInt(), 1);
}

void TestBackup::interruptedRestoreIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<bool>("scriptArrived");
    QTest::addColumn<QList<QByteArray>>("planted");
    QTest::addColumn<QString>("said");
    QTest::newRow("killed while the script ran")
        << false << QList<QByteArray>()
        << u"Przerwane odtwarzanie kopii zostało wycofane: baza jest taka jak przed nim."_s;
    QTest::newRow("killed while the old tables went")
        << true << QList<QByteArray>() << u"Dokończono przerwane odtwarzanie kopii."_s;
    // A mark that holds statements (an older version's, or one a file or
    // anyone made) is only a mark: nothing in it runs.
    QTest::newRow("a mark with statements")
        << true
        << QList<QByteArray> {"CREATE TABLE pwned (a INT)", "DROP TABLE Worker",
               "SELECT 'x' INTO OUTFILE '" + QDir::temp().filePath(u"brenviks-pwned.txt"_s).toUtf8() + "'"}
        << u"Dokończono przerwane odtwarzanie kopii."_s;
}

void TestBackup::interruptedRestoreIsFinishedAtTheNextStart()
{
    QFETCH(bool, scriptArrived);
    QFETCH(QList<QByteArray>, planted);
    QFETCH(QString, said);
    // The file is removed first, so its absence later proves no planted statement ran.
    QFile::remove(QDir::temp().filePath(u"brenviks-pwned.txt"_s));
    const auto before = Checksums(db);
    const QStringList code = TriggersAndRoutines(db);
    // What a killed restore leaves: the old tables aside with their triggers,
    // and new ones under the real names, half filled or whole.
    TBackupSql sql(db.connection().handle());
    // The trigger's first three columns fill the mark's Name, SqlMode and Statement.
    const auto trigger = sql.Rows("SHOW CREATE TRIGGER WorkerAfterUpdate").value(0);
    const QList<QByteArray> tables {"Worker", "Work"};
    QList<QByteArray> creates;
    for (const QByteArray& table : tables)
        creates << sql.Rows("SHOW CREATE TABLE " + table).value(0).value(1);
    // Imitates a killed restore: the old tables are renamed with the __bak_ prefix, and new ones
    // are created from their definitions and filled completely, or with one row when the script
    // had not finished.
    sql.Exec("RENAME TABLE Worker TO __bak_Worker, Work TO __bak_Work");
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const QByteArray& table = tables[i];
        sql.Exec(creates[i]);
        sql.Exec("INSERT INTO " + table + " SELECT * FROM __bak_" + table
            + (scriptArrived ? QByteArray() : QByteArray(" LIMIT 1")));
    }
    // The mark table exists only once the script arrived. With it, FinishInterrupted completes the
    // restore and reinstalls the trigger; without it, the old tables are put back.
    if (scriptArrived) {
        sql.Exec("CREATE TABLE __restore_finished (Name VARBINARY(64), SqlMode BLOB, Statement BLOB)");
        sql.Exec("INSERT INTO __restore_finished VALUES (X'" + trigger.value(0).toHex() + "', X'"
            + trigger.value(1).toHex() + "', X'" + trigger.value(2).toHex() + "')");
        for (const QByteArray& statement : planted)
            sql.Exec("INSERT INTO __restore_finished VALUES ('x', '', X'" + statement.toHex() + "')");
    }
    QVERIFY(Checksums(db) != before);

    // The message tells which of the two paths was taken.
    QCOMPARE(TBackupRestore::FinishInterrupted(db.connection()), said);
    QCOMPARE(Checksums(db), before);
    QVERIFY(!QFile::exists(QDir::temp().filePath(u"brenviks-pwned.txt"_s)));
    QCOMPARE(TriggersAndRoutines(db), code);
    // Nothing is left to do at the start after.
    QCOMPARE(TBackupRestore::FinishInterrupted(db.connection()), QString());
}

// One changed bit anywhere in an encrypted copy: a refusal calls the file
// damaged, never merely cut short.
void TestBackup::bitFlippedEncryptedFileIsDamaged()
{
    const TBackupKey key {true, u"dobre"_s};
    const QByteArray cipher = ReadFile(backup(u"bity.sqe"_s, key));
    QList<qsizetype> places;
    // The step is about 1/97 of the file, and at least 1. Example: a 9700-byte file is probed
    // every 100 bytes.
    for (qsizetype at = 0; at < cipher.size(); at += qMax<qsizetype>(cipher.size() / 97, 1))
        places << at;
    // The whole last line (its checksum marker too) and the block before it.
    for (qsizetype back = 1; back <= 160 && back <= cipher.size(); ++back)
        places << cipher.size() - back;
    // Together with the last 160 bytes, each position gets its lowest bit flipped, one position
    // per run.
    for (const qsizetype at : places) {
        QByteArray bytes = cipher;
        bytes[at] = char(bytes[at] ^ 0x01);
        QBuffer file;
        file.setData(bytes);
        QVERIFY(file.open(QIODevice::ReadOnly));
        try {
            TBackupRestore::Check(file, key);
            QFAIL(qPrintable(u"bit at %1 of %2: taken as a good copy"_s.arg(at).arg(cipher.size())));
        } catch (const TError& e) {
            const QString said = e.message() + u" / "_s + e.footer();
            // The message must not say "niepełny", and the message or the footer must say
            // "uszkodzony".
            QVERIFY2(!e.message().contains(u"niepełny"_s) && said.contains(u"uszkodzony"_s),
                qPrintable(u"bit at %1: %2"_s.arg(at).arg(said)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBackup)
#include "TestBackup.moc"
