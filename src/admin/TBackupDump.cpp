/*
 * Writes a SQL script of the connection's current database to a TBackupOutput, hashing every line
 * but the last with TBackupHash. Write sets session quoting and a UTC time zone, opens a
 * consistent-snapshot transaction, lists the tables and views (skipping run-time tables) and
 * counts rows for progress. It then writes a header, each table's DROP and CREATE with its rows as
 * batched INSERTs, and finally each view. The last line carries the SHA-256 of everything before
 * it. TSessionGuard rolls back and puts the session values back on every exit.
 */
#include "admin/TBackupDump.h"

#include "admin/TBackupCipher.h"
#include "admin/TBackupHash.h"
#include "admin/TBackupSql.h"
#include "common/Cp1250.h"
#include "database/TDatabaseSetup.h"
#include "database/TMyConnection.h"

#include <QDateTime>
#include <QRegularExpression>

#include <mysql.h>

using namespace Qt::StringLiterals;

namespace {

// One entry of SHOW FULL TABLES; rows is the COUNT(*) taken inside the snapshot, used only for
// progress, and stays 0 for views.
struct TTable
{
    QByteArray name;
    bool isView = false;
    qulonglong rows = 0;
};

// The session values the dump changes, put back whatever happens.
class TSessionGuard
{
public:
    // Reads both values before Write changes them, as text that is later put back verbatim.
    explicit TSessionGuard(TBackupSql& sql)
        : m_sql(sql)
    {
        const auto row = sql.Rows("SELECT @@SESSION.sql_quote_show_create, @@SESSION.time_zone").value(0);
        m_quote = row.value(0);
        m_timeZone = row.value(1);
    }
    // On success this runs after the COMMIT; on failure the ROLLBACK ends the snapshot. Errors are
    // swallowed, because a destructor that runs during unwinding must not throw.
    ~TSessionGuard()
    {
        try {
            m_sql.Exec("ROLLBACK");
            m_sql.Exec("SET SESSION sql_quote_show_create=" + m_quote);
            m_sql.Exec("SET SESSION time_zone='" + m_timeZone + "'");
        } catch (...) {
            // The connection broke: nothing left to put back.
        }
    }

private:
    TBackupSql& m_sql;
    QByteArray m_quote;
    QByteArray m_timeZone;
};

// Binary columns are written as hex literals so their bytes survive any character set: BIT always,
// and string, blob or geometry types only when charsetnr is 63.
bool IsBinary(const MYSQL_FIELD& field)
{
    switch (field.type) {
    case MYSQL_TYPE_BIT:
        return true;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        return field.charsetnr == 63;
    default:
        return false;
    }
}

// Numbers are copied unquoted, exactly as the server sent them; TIMESTAMP and BIT are kept out
// explicitly, so they go quoted or as hex.
bool IsNumber(const MYSQL_FIELD& field)
{
    return IS_NUM(field.type) && field.type != MYSQL_TYPE_TIMESTAMP && field.type != MYSQL_TYPE_BIT;
}

// Text from SHOW CREATE as script lines: every line ends with "\r\n".
QByteArray Lines(QByteArray text)
{
    // Turning "\r\n" into "\n" first keeps it from becoming "\r\r\n": "a\r\nb\nc" becomes
    // "a\r\nb\r\nc\r\n".
    text.replace("\r\n", "\n");
    text.replace('\n', "\r\n");
    return text + "\r\n";
}

// A table's definition without the folders of its files: a restore keeps
// every table in the data folder (and refuses a script that says otherwise).
QByteArray WithoutDirectories(const QByteArray& create)
{
    // Only the text from the last "\n)" on, the table options, is searched, so a column default or
    // comment with the same words is left alone. A definition without that line is returned
    // unchanged.
    const qsizetype options = create.lastIndexOf("\n)");
    if (options < 0)
        return create;
    // Matches a quoted path with backslash escapes and doubled quotes. The Latin-1 round trip
    // keeps every byte as it was.
    static const QRegularExpression folder(
        u"\\s+(DATA|INDEX) DIRECTORY\\s*=\\s*'(?:[^'\\\\]|\\\\.|'')*'"_s, QRegularExpression::CaseInsensitiveOption);
    QString tail = QString::fromLatin1(create.mid(options));
    tail.remove(folder);
    return create.left(options) + tail.toLatin1();
}

} // namespace

TBackupDump::TBackupDump(TMyConnection& connection)
    : m_connection(connection)
{ }

void TBackupDump::Write(TBackupOutput& output, const TBackupProgressFN& progress)
{
    // Every byte before the last line goes into its SHA-256, so that a restore
    // tells a damaged copy from a good one (a block of an encrypted copy can be
    // damaged without breaking its padding).
    TBackupHash hash;
    // Every script line goes through TOut, so it is hashed and written in the same order; only the
    // final line bypasses it.
    struct TOut
    {
        TBackupOutput& output;
        TBackupHash& hash;
        void Write(const QByteArray& bytes)
        {
            hash.AddData(bytes);
            output.Write(bytes);
        }
    } out {output, hash};
    TBackupSql sql(m_connection.handle());
    TSessionGuard guard(sql);
    // With quoting off, SHOW CREATE quotes only names that need it. In UTC, the TIMESTAMP values
    // read match the header's SET TIME_ZONE='+00:00'.
    sql.Exec("SET SESSION sql_quote_show_create=0");
    sql.Exec("SET SESSION time_zone='+00:00'");
    // One consistent picture of every InnoDB table, even while others write.
    sql.Exec("START TRANSACTION WITH CONSISTENT SNAPSHOT");

    const QByteArray database = sql.Value("SELECT DATABASE()");
    QList<TTable> tables;
    qulonglong totalRows = 0;
    // Each table is counted inside the snapshot, so totalRows matches the rows paged below for
    // InnoDB tables.
    for (const auto& row : sql.Rows("SHOW FULL TABLES")) {
        if (TDatabaseSetup::IsRunTimeTable(QString::fromLatin1(row.value(0))))
            continue;
        TTable table {row.value(0), row.value(1) == "VIEW", 0};
        if (!table.isView) {
            table.rows = sql.Value("SELECT COUNT(*) FROM " + TBackupSql::Name(table.name)).toULongLong();
            totalRows += table.rows;
        }
        tables << table;
    }

    const QByteArray version = sql.Value("SELECT VERSION()");
    // The header sets cp1250 and UTC and turns off unique and foreign key checks, so tables load
    // in any order; each versioned comment runs only on servers of at least that version.
    out.Write("-- Brenvik S: kopia bazy danych " + database + "\r\n" + "-- Serwer: " + version + ", wykonana "
        + QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1() + "\r\n"
        + Cp1250::encode(u"-- Procedury, funkcje i wyzwalacze nie wchodzą do kopii i zostają w bazie.\r\n"_s)
        + "\r\n"
          "/*!40101 SET NAMES cp1250 */;\r\n"
          "/*!40103 SET TIME_ZONE='+00:00' */;\r\n"
          "/*!40014 SET UNIQUE_CHECKS=0 */;\r\n"
          "/*!40014 SET FOREIGN_KEY_CHECKS=0 */;\r\n"
          "/*!40101 SET SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\r\n"
          "/*!40111 SET SQL_NOTES=0 */;\r\n");
    if (progress)
        progress(0);

    qulonglong doneRows = 0;
    int lastPercent = 0;
    // Reports only when the integer percent changes, and jumps to 100 when there are no rows at
    // all. For example, 15000 of 40000 rows gives 37.
    const auto report = [&] {
        const int percent = totalRows ? int(doneRows * 100 / totalRows) : 100;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    };

    for (const TTable& table : tables) {
        if (table.isView)
            continue;
        const QByteArray name = TBackupSql::Name(table.name);
        // Column 1 of SHOW CREATE TABLE is the definition, which is written without its folder
        // options.
        const QByteArray create = WithoutDirectories(sql.Rows("SHOW CREATE TABLE " + name).value(0).value(1));
        out.Write("\r\n-- Tabela " + name + "\r\n\r\nDROP TABLE IF EXISTS " + name + ";\r\n" + Lines(create + ";")
            + "\r\nLOCK TABLES " + name + " WRITE;\r\n/*!40000 ALTER TABLE " + name + " DISABLE KEYS */;\r\n");

        // Page along an integer primary key when there is one; otherwise by
        // offset in the key's order (such tables are small here).
        const auto keys = sql.Rows("SHOW KEYS FROM " + name + " WHERE Key_name='PRIMARY'");
        QByteArray keyColumn;
        QByteArray order;
        for (const auto& key : keys)
            order += (order.isEmpty() ? "" : ",") + TBackupSql::Name(key.value(4));
        // Keyset paging needs exactly one primary key column whose type contains "int". A
        // composite or non-integer key falls back to LIMIT offset paging in key order, and a table
        // without a primary key is read in one query.
        if (keys.size() == 1) {
            const QByteArray type = sql.Rows("SHOW COLUMNS FROM " + name + " WHERE Field='" + keys[0].value(4) + "'")
                                        .value(0)
                                        .value(1)
                                        .toLower();
            if (type.contains("int"))
                keyColumn = keys[0].value(4);
        }
        int keyIndex = -1;
        QByteArray lastKey;
        qulonglong offset = 0;
        QByteArray statement;
        for (;;) {
            QByteArray query = "SELECT * FROM " + name;
            if (!keyColumn.isEmpty()) {
                // The last key is inserted unquoted, which works because the column's type is an
                // integer.
                if (!lastKey.isEmpty())
                    query += " WHERE " + TBackupSql::Name(keyColumn) + ">" + lastKey;
                query += " ORDER BY " + TBackupSql::Name(keyColumn) + " LIMIT " + QByteArray::number(m_pageRows);
            } else if (!order.isEmpty()) {
                query += " ORDER BY " + order + " LIMIT " + QByteArray::number(offset) + ","
                    + QByteArray::number(m_pageRows);
            }
            TBackupResult page(sql, query);
            const MYSQL_FIELD* fields = page.Fields();
            // The key's position is found once, from the first page's fields, by case-insensitive
            // name.
            if (keyIndex < 0 && !keyColumn.isEmpty())
                for (unsigned i = 0; i < page.FieldCount(); ++i)
                    if (QByteArray(fields[i].name).compare(keyColumn, Qt::CaseInsensitive) == 0)
                        keyIndex = int(i);
            char** row = nullptr;
            unsigned long* lengths = nullptr;
            qulonglong pageRows = 0;
            while (page.Next(row, lengths)) {
                // Rows build one multi-row INSERT that can span pages. It is flushed once it
                // reaches m_statementBytes, so a statement exceeds the limit by at most its last
                // row.
                statement += statement.isEmpty() ? "INSERT INTO " + name + " VALUES (" : QByteArray(",(");
                for (unsigned i = 0; i < page.FieldCount(); ++i) {
                    if (i)
                        statement += ',';
                    if (!row[i]) {
                        statement += "NULL";
                    } else if (IsNumber(fields[i])) {
                        statement.append(row[i], qsizetype(lengths[i]));
                    } else if (IsBinary(fields[i])) {
                        statement += lengths[i] ? "0x" + QByteArray(row[i], qsizetype(lengths[i])).toHex().toUpper()
                                                : QByteArray("''");
                    } else {
                        const qsizetype at = statement.size();
                        // mysql_real_escape_string may double every byte and adds a terminator, so
                        // 2·length+2 covers that plus the opening quote; the buffer is then cut to
                        // the quote plus the n escaped bytes.
                        statement.resize(at + qsizetype(lengths[i]) * 2 + 2);
                        statement[at] = '\'';
                        const unsigned long n
                            = mysql_real_escape_string(sql.handle(), statement.data() + at + 1, row[i], lengths[i]);
                        statement.resize(at + 1 + qsizetype(n));
                        statement += '\'';
                    }
                }
                statement += ')';
                if (statement.size() >= m_statementBytes) {
                    out.Write(statement + ";\r\n");
                    statement.clear();
                }
                // Kept after every row, so the next page starts just past the last key of this
                // one.
                if (keyIndex >= 0)
                    lastKey = QByteArray(row[keyIndex], qsizetype(lengths[keyIndex]));
                ++pageRows;
            }
            doneRows += pageRows;
            offset += pageRows;
            report();
            // A short page ends the table, and a table with neither key nor order was read whole
            // in one query. For example, with 20000 rows per page, 45000 rows take pages of 20000,
            // 20000 and 5000.
            if (pageRows < qulonglong(m_pageRows) || (keyColumn.isEmpty() && order.isEmpty()))
                break;
        }
        if (!statement.isEmpty())
            out.Write(statement + ";\r\n");
        out.Write("/*!40000 ALTER TABLE " + name + " ENABLE KEYS */;\r\nUNLOCK TABLES;\r\n");
    }

    // Views last, so that the tables they read exist; the definer is left
    // out, as it names an account that may not exist where the copy goes.
    static const QRegularExpression definer(u"\\s*DEFINER=\\S+"_s);
    for (const TTable& table : tables) {
        if (!table.isView)
            continue;
        const QByteArray name = TBackupSql::Name(table.name);
        // Column 1 of SHOW CREATE VIEW is the definition; only the DEFINER=… clause is removed.
        QString create = QString::fromLatin1(sql.Rows("SHOW CREATE VIEW " + name).value(0).value(1));
        create.remove(definer);
        out.Write(
            "\r\n-- Widok " + name + "\r\n\r\nDROP VIEW IF EXISTS " + name + ";\r\n" + Lines(create.toLatin1() + ";"));
    }

    // The snapshot is committed before the closing line, and the blank line written next is still
    // hashed.
    sql.Exec("COMMIT");
    out.Write("\r\n");
    // Written to output directly rather than through out, so the hash line is not part of its own
    // hash.
    output.Write("-- Dump completed " + QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s).toLatin1()
        + ", SHA-256 " + hash.HexResult() + "\r\n");
    output.Finish();
    // Sends 100 once at the end, unless the row reports already reached it.
    if (progress && lastPercent != 100)
        progress(100);
}
