/*
 * Runs statements on a borrowed client handle and turns every failure into a TDbError built from
 * the handle's message, error number and SQLSTATE. Exec discards all answers; Rows and Value read
 * a single result whole through TBackupResult, which frees it on destruction.
 */
#include "admin/TBackupSql.h"

#include "database/TDbError.h"

#include <mysql.h>

using namespace Qt::StringLiterals;

TBackupSql::TBackupSql(st_mysql* handle)
    : m_handle(handle)
{
    if (!m_handle)
        throw TError(u"Brak połączenia z bazą danych."_s);
}

void TBackupSql::Fail() const
{
    throw TDbError(
        QString::fromUtf8(mysql_error(m_handle)), mysql_errno(m_handle), QString::fromLatin1(mysql_sqlstate(m_handle)));
}

void TBackupSql::Exec(const QByteArray& statement)
{
    if (mysql_real_query(m_handle, statement.constData(), statement.size()) != 0)
        Fail();
    // Drain every result, as a CALL or a multi-result statement may give several.
    for (;;) {
        // A null result means either no result set or an error; a nonzero field count tells the
        // error apart.
        if (MYSQL_RES* result = mysql_store_result(m_handle))
            mysql_free_result(result);
        else if (mysql_field_count(m_handle) != 0)
            Fail();
        // Zero means another result follows, -1 that none is left, a positive value an error.
        const int more = mysql_next_result(m_handle);
        if (more > 0)
            Fail();
        if (more != 0)
            break;
    }
}

QByteArray TBackupSql::Value(const QByteArray& statement)
{
    const auto rows = Rows(statement);
    // A SQL NULL in the first cell also comes back as an empty array.
    return rows.isEmpty() || rows.first().isEmpty() ? QByteArray() : rows.first().first();
}

QList<QList<QByteArray>> TBackupSql::Rows(const QByteArray& statement)
{
    TBackupResult result(*this, statement);
    QList<QList<QByteArray>> rows;
    char** row = nullptr;
    unsigned long* lengths = nullptr;
    while (result.Next(row, lengths)) {
        QList<QByteArray> values;
        for (unsigned i = 0; i < result.FieldCount(); ++i)
            values << (row[i] ? QByteArray(row[i], qsizetype(lengths[i])) : QByteArray());
        rows << values;
    }
    return rows;
}

QByteArray TBackupSql::Name(const QByteArray& name)
{
    // A leading digit forces quotes: "1a" becomes `1a`, and "a`b" becomes `a``b`.
    bool plain = !name.isEmpty() && !(name.at(0) >= '0' && name.at(0) <= '9');
    for (const char c : name)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (plain)
        return name;
    QByteArray quoted = name;
    quoted.replace('`', "``");
    return '`' + quoted + '`';
}

TBackupResult::TBackupResult(TBackupSql& sql, const QByteArray& statement)
{
    if (mysql_real_query(sql.handle(), statement.constData(), statement.size()) != 0)
        sql.Fail();
    m_result = mysql_store_result(sql.handle());
    if (!m_result) {
        if (mysql_field_count(sql.handle()) != 0)
            sql.Fail();
        // A statement without a result set leaves m_result null, so Next returns false and
        // RowCount 0.
        return;
    }
    m_fieldCount = mysql_num_fields(m_result);
    m_fields = mysql_fetch_fields(m_result);
}

TBackupResult::~TBackupResult()
{
    if (m_result)
        mysql_free_result(m_result);
}

bool TBackupResult::Next(char**& row, unsigned long*& lengths)
{
    if (!m_result)
        return false;
    row = mysql_fetch_row(m_result);
    if (!row)
        return false;
    lengths = mysql_fetch_lengths(m_result);
    return true;
}

qulonglong TBackupResult::RowCount() const
{
    return m_result ? mysql_num_rows(m_result) : 0;
}
