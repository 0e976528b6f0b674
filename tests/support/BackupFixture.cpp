/*
 * Sets up a known database state and takes snapshots of it that can be compared after a backup and
 * restore. Fill clears the tables and writes rows with awkward values: quotes, backslashes, Polish
 * letters, NULLs, extreme times and floats, plus a generated run of Work rows and a view.
 * Checksums and TriggersAndRoutines read the same database through a TBackupSql on the
 * connection's handle. They return name-keyed or sorted text, so two snapshots compare with a
 * single QCOMPARE. ReadFile and WriteFile are small file helpers for handling backup files.
 */
#include "BackupFixture.h"

#include "admin/TBackupSql.h"
#include "database/TDatabaseSetup.h"
#include "database/TMyConnection.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace BackupFixture {

void Fill(TestDatabase& db, int workRows)
{
    TMyConnection& c = db.connection();
    // The view is dropped here and created again at the end, so a second Fill on the same database
    // does not fail on CREATE VIEW of an existing view.
    db.emptyTables();
    c.execute(u"DROP VIEW IF EXISTS vActiveWorkers"_s);
    // Inside the C++ literal, '\\\\' reaches the server as two backslashes and '\\n' as
    // backslash-n. With the server's default escaping these are stored as one backslash and a real
    // line break.
    c.execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES "
              "(1, 'Łukasz', 'Żółć', 1), (2, 'O''Brien', 'back\\\\slash', 0), (3, NULL, 'wiersz\\nz nową', 1), "
              "(7, '', 'Ąę \"cudzysłów\"', 1)"_s);
    c.execute(
        u"INSERT INTO Product (ID, Name, Symbol, Date, Active) VALUES "
        "(1, 'Szafa; DROP TABLE Work; --', 'S1', '2013-05-17', 1), (2, 'Stół /* nie komentarz */', NULL, NULL, 0)"_s);
    c.execute(u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "
              "(1, 1, 1, 'Cięcie', '00:01:30', 0.1), (2, 1, 2, 'Klejenie ''na zimno''', '-00:00:05', 1e-300), "
              "(3, 2, 1, 'Szlif', '838:59:59', 12345678.901234567)"_s);
    c.execute(u"INSERT INTO Operator (ID, Login, Pass, Rights, Active) VALUES (1, 'admin', 'x#y', 'AU', 1)"_s);
    c.execute(u"REPLACE INTO Param (Symbol, Flo, Str) VALUES ('CMod', NULL, 'M'), ('Liczba', 3.3333333333333335, "
              "'tab\\tznak')"_s);
    // The rows come from MariaDB's sequence table seq_1_to_N, one row per seq value. For seq = 60:
    // the date is 2013-01-01 plus 60 days, Worker_ID and Operation_ID are 1, Time is
    // SEC_TO_TIME(420) = 00:07:00, Rate is 60/7, and Value is 22.20.
    c.execute(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Rate, Quantity, Info, Value, CMod) "
              "SELECT DATE_ADD('2013-01-01', INTERVAL seq % 400 DAY), 1 + seq % 3, 'A', 1 + seq % 3, "
              "SEC_TO_TIME(seq * 7), seq / 7, seq, CONCAT('wpis ', seq, ' ąśćź'), seq * 0.37, 'M' "
              "FROM seq_1_to_"_s
        + QString::number(workRows));
    c.execute(u"CREATE VIEW vActiveWorkers AS SELECT ID, LastName FROM Worker WHERE Active = 1"_s);
}

QMap<QString, QString> Checksums(TestDatabase& db)
{
    // Read through the raw C API, the same bytes the server holds.
    TBackupSql sql(db.connection().handle());
    QMap<QString, QString> sums;
    // Column 0 holds the name and column 1 the type (BASE TABLE or VIEW). Keys are lower-cased so
    // that a restore that changes a name's case still matches.
    for (const auto& row : sql.Rows("SHOW FULL TABLES")) {
        const QByteArray name = row.value(0);
        const QString key = QString::fromLatin1(name).toLower();
        // The running programs' sessions and lock are no data: each operation writes them.
        if (TDatabaseSetup::IsRunTimeTable(key))
            continue;
        // A view has no rows to checksum, so only its definition is compared. A table is compared
        // by its checksum and its CREATE statement, so a changed column type or index shows up
        // even when every row is intact.
        if (row.value(1) == "VIEW")
            sums[key] = QString::fromLatin1(sql.Rows("SHOW CREATE VIEW " + name).value(0).value(1));
        else
            sums[key] = QString::fromLatin1(sql.Rows("CHECKSUM TABLE " + name).value(0).value(1) + " / "
                + sql.Rows("SHOW CREATE TABLE " + name).value(0).value(1));
    }
    return sums;
}

QStringList TriggersAndRoutines(TestDatabase& db)
{
    TBackupSql sql(db.connection().handle());
    QStringList names;
    // In SHOW TRIGGERS, column 0 is the trigger name and column 2 its table. In SHOW
    // PROCEDURE/FUNCTION STATUS, column 1 is the routine name.
    for (const auto& row : sql.Rows("SHOW TRIGGERS"))
        names << u"trigger "_s + QString::fromLatin1(row.value(0)) + u" on "_s
                + QString::fromLatin1(row.value(2)).toLower();
    for (const QByteArray& kind : {QByteArray("PROCEDURE"), QByteArray("FUNCTION")})
        for (const auto& row : sql.Rows("SHOW " + kind + " STATUS WHERE Db = DATABASE()"))
            names << QString::fromLatin1(kind + ' ' + row.value(1));
    // Sorting makes the list independent of the order in which the server lists them.
    names.sort();
    return names;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open or write is not reported; the caller only sees it when reading back.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace BackupFixture
