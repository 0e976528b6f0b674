#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct st_mysql;
struct st_mysql_res;
struct st_mysql_field;

/// Raw statements for the backup: bytes go to the server as they stand and rows
/// come back as the server's own bytes (the connection's code page, cp1250), so
/// that a dump and a restore convert nothing on the way. The handle is
/// borrowed from TMyConnection for the duration of one backup or restore.
class TBackupSql
{
public:
    explicit TBackupSql(st_mysql* handle);

    /// Runs one statement, reading and discarding whatever it answers.
    /// Throws TDbError with the server's message.
    void Exec(const QByteArray& statement);
    /// The first column of the first row; empty for none.
    QByteArray Value(const QByteArray& statement);
    /// Every row of a small result (each value null when SQL NULL).
    QList<QList<QByteArray>> Rows(const QByteArray& statement);

    /// A name as the script writes it: plain when it needs no quotes, in
    /// backticks otherwise.
    static QByteArray Name(const QByteArray& name);

    st_mysql* handle() const { return m_handle; }
    [[noreturn]] void Fail() const;

private:
    st_mysql* m_handle;
};

/// A result read whole (one page of a table at most), freed on destruction.
class TBackupResult
{
public:
    TBackupResult(TBackupSql& sql, const QByteArray& statement);
    ~TBackupResult();
    TBackupResult(const TBackupResult&) = delete;
    TBackupResult& operator=(const TBackupResult&) = delete;

    unsigned FieldCount() const { return m_fieldCount; }
    const st_mysql_field* Fields() const { return m_fields; }
    /// The next row's values and lengths; false after the last row.
    bool Next(char**& row, unsigned long*& lengths);
    qulonglong RowCount() const;

private:
    st_mysql_res* m_result = nullptr;
    st_mysql_field* m_fields = nullptr;
    unsigned m_fieldCount = 0;
};
