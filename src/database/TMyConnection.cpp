/*
 * Wraps one MySQL/MariaDB C API handle. open() configures an embedded or remote connection and
 * registers it in a process-wide set. execute() binds ":name" placeholders as escaped literals in
 * the connection's code page, and run() reads every result into TResultSet rows, converting each
 * value to a QVariant by its column type. Server and client-library errors go through fail(),
 * which throws TDbError; TLongStatements uses the set of open connections to re-apply the read
 * timeout on all of them, and close() takes a connection out of it.
 */
#include "database/TMyConnection.h"

#include "common/Cp1250.h"
#include "database/TDbError.h"
#include "database/TDbErrorText.h"
#include "database/TLongStatements.h"
#include "database/TSqlText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>

#include <algorithm>
#include <cmath>

#include <optional>
#include <set>

// The client library fixes a connection's read timeout when it connects; this
// call of the library (exported, declared only among its server headers)
// changes it on an open connection. NET is the first member of MYSQL.
extern "C" void my_net_set_read_timeout(NET* net, unsigned int timeout);

namespace {

constexpr unsigned int kBinaryCharset = 63;

// Open connections, so that a long-statement scope reaches every one of them
// (a restore may run on a connection of its own). One thread only.
std::set<TMyConnection*>& openConnections()
{
    // A function-local static, so the set exists before the first open() and is shared by every
    // connection.
    static std::set<TMyConnection*> connections;
    return connections;
}

bool isUtf8(const QString& charset)
{
    return charset.startsWith(QStringLiteral("utf8"), Qt::CaseInsensitive);
}

QMetaType::Type variantTypeOf(const MYSQL_FIELD& field)
{
    switch (field.type) {
    case MYSQL_TYPE_TINY:
        // A TINYINT of display length 1, the usual boolean column, reads as bool; any other width
        // stays an integer.
        return field.length == 1 ? QMetaType::Bool : QMetaType::LongLong;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return QMetaType::LongLong;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // A DECIMAL without fraction digits such as DECIMAL(10,0) reads as an integer;
        // DECIMAL(10,2) reads as a double.
        return field.decimals == 0 ? QMetaType::LongLong : QMetaType::Double;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return QMetaType::Double;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return QMetaType::QDate;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case MYSQL_TYPE_TIME:
        return QMetaType::QTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
        // Text and blob columns share these type codes, so only the binary charset number
        // separates raw bytes (BLOB, BINARY) from text (TEXT, VARCHAR).
        return field.charsetnr == kBinaryCharset ? QMetaType::QByteArray : QMetaType::QString;
    default:
        return QMetaType::QString;
    }
}

/// The number of `count` digits at `at`, or -1 when any is not a digit.
int digits(const QByteArray& raw, qsizetype at, int count)
{
    // Callers check the size before calling, so every index read is in range. Example:
    // digits("x12y", 1, 2) gives 12; digits("x1ay", 1, 2) gives -1.
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = raw.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Dates and times as the server writes them most often, read without Qt's
// general parser (a million rows hold a million of each); anything else takes
// the general way below.
std::optional<QVariant> plainDate(const QByteArray& raw)
{
    // A wrong shape or a non-digit returns nullopt and leaves the value to the general parser; a
    // well-shaped but impossible date returns an empty QVariant directly.
    if (raw.size() != 10 || raw.at(4) != '-' || raw.at(7) != '-')
        return std::nullopt;
    const int y = digits(raw, 0, 4), m = digits(raw, 5, 2), d = digits(raw, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const QDate date(y, m, d);
    return date.isValid() ? QVariant(date) : QVariant(); // "0000-00-00" reads as no date
}

std::optional<QVariant> plainTime(const QByteArray& raw)
{
    // An out-of-range time also returns nullopt. "25:00:00" then fails the general parser too and
    // comes back as text.
    if (raw.size() != 8 || raw.at(2) != ':' || raw.at(5) != ':')
        return std::nullopt;
    const int h = digits(raw, 0, 2), m = digits(raw, 3, 2), s = digits(raw, 6, 2);
    if (h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s))
        return std::nullopt;
    return QVariant(QTime(h, m, s));
}

// A null data pointer is SQL NULL and gives an invalid QVariant. raw wraps the row buffer without
// copying, so it is only good while the row lives.
QVariant convert(const char* data, unsigned long length, const TDbColumn& column, bool utf8)
{
    if (data == nullptr)
        return {};
    const QByteArray raw = QByteArray::fromRawData(data, static_cast<qsizetype>(length));
    switch (column.type) {
    case QMetaType::Bool:
        return raw.toLongLong() != 0;
    case QMetaType::LongLong: {
        // BIT values arrive as big-endian bytes, not digits: b'101' comes as the single byte 0x05
        // and gives 5.
        if (column.serverType == MYSQL_TYPE_BIT) {
            qlonglong v = 0;
            for (char b : raw)
                v = (v << 8) | static_cast<unsigned char>(b);
            return v;
        }
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        if (ok)
            return v;
        return raw.toDouble(); // a DECIMAL too wide for 64 bits
    }
    case QMetaType::Double:
        return raw.toDouble();
    case QMetaType::QDate: {
        if (const std::optional<QVariant> plain = plainDate(raw))
            return *plain;
        const QDate d = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant(); // "0000-00-00" reads as no date
    }
    case QMetaType::QDateTime: {
        const QString text = QString::fromLatin1(raw);
        // The first 19 characters hold the date and time. A fraction after them, such as ".250",
        // parses to 0.25 and adds 250 ms; size > 20 requires at least one digit after the point.
        QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid() && text.size() > 20)
            dt = dt.addMSecs(qRound(text.mid(19).toDouble() * 1000));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case QMetaType::QTime: {
        if (const std::optional<QVariant> plain = plainTime(raw))
            return *plain;
        const QString text = QString::fromLatin1(raw);
        const QTime t = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
        // "12:30:00.5" is too long for plainTime and gets 500 ms added here. The ':' test at index
        // 2 keeps hours of three or more digits, such as "100:00:00", out of this branch, so they
        // come back as text.
        if (text.size() >= 8 && text.at(2) == u':' && t.isValid()) {
            if (text.size() > 9)
                return t.addMSecs(qRound(text.mid(8).toDouble() * 1000));
            return t;
        }
        return text; // a duration beyond a day or below zero
    }
    case QMetaType::QByteArray:
        // Copied, unlike raw, because the row buffer is freed along with the result.
        return QByteArray(data, static_cast<qsizetype>(length));
    default:
        return utf8 ? QString::fromUtf8(raw) : Cp1250::decode(raw);
    }
}

// Builds the column descriptions before the rows because convert() needs each column's QVariant
// type. Column and table names are decoded with the same code page as the values.
TResultSet readResult(MYSQL_RES* res, bool utf8)
{
    TResultSet set;
    const unsigned int count = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    set.columns.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        TDbColumn c;
        c.name = utf8 ? QString::fromUtf8(f.name, f.name_length) : Cp1250::decode(f.name, f.name_length);
        c.table = utf8 ? QString::fromUtf8(f.table, f.table_length) : Cp1250::decode(f.table, f.table_length);
        c.type = variantTypeOf(f);
        c.serverType = f.type;
        c.length = f.length;
        c.decimals = f.decimals;
        c.isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
        c.isNotNull = (f.flags & NOT_NULL_FLAG) != 0;
        c.isPrimaryKey = (f.flags & PRI_KEY_FLAG) != 0;
        c.isAutoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
        set.columns.append(c);
    }
    // The row count is known in advance because run() buffers the whole result with
    // mysql_store_result.
    set.rows.reserve(static_cast<qsizetype>(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        QList<QVariant> values;
        values.reserve(count);
        for (unsigned int i = 0; i < count; ++i)
            values.append(convert(row[i], lengths[i], set.columns.at(i), utf8));
        set.rows.append(std::move(values));
    }
    return set;
}

} // namespace

TMyConnection::TMyConnection(TConnectionSettings settings)
    : m_settings(std::move(settings))
{ }

TMyConnection::~TMyConnection()
{
    close();
}

// Closes first, so the next open() uses the new settings; nothing reopens by itself.
void TMyConnection::setSettings(const TConnectionSettings& settings)
{
    close();
    m_settings = settings;
}

void TMyConnection::open()
{
    // Opening an open connection does nothing; new settings take effect only through setSettings,
    // which closes.
    if (m_handle)
        return;
    MYSQL* handle = mysql_init(nullptr);
    if (!handle)
        throw TDbError(QStringLiteral("Brak pamięci na połączenie z bazą danych."));
    const bool embedded = isEmbedded();
    mysql_options(handle, embedded ? MYSQL_OPT_USE_EMBEDDED_CONNECTION : MYSQL_OPT_USE_REMOTE_CONNECTION, nullptr);
    const QByteArray charset = m_settings.characterSet.toLatin1();
    mysql_options(handle, MYSQL_SET_CHARSET_NAME, charset.constData());
    if (!embedded) {
        // The connect, read and write timeouts apply only to remote connections.
        unsigned int timeout = 10;
        mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        // A server that stops answering ends the statement with an error instead
        // of freezing the program; the program's own long operations wait
        // longer (TLongStatements).
        unsigned int readTimeout = this->readTimeout();
        unsigned int writeTimeout = kServerIoTimeoutSeconds;
        mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
        mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    }
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray database = m_settings.database.toUtf8();
    // An empty user or database is passed as null so the library applies its own default. The
    // embedded server takes no host or port. CLIENT_MULTI_RESULTS lets a CALL answer with several
    // results, and run() reads them all.
    if (!mysql_real_connect(handle, embedded ? nullptr : host.constData(), user.isEmpty() ? nullptr : user.constData(),
            password.constData(), database.isEmpty() ? nullptr : database.constData(), embedded ? 0 : m_settings.port,
            nullptr, CLIENT_MULTI_RESULTS)) {
        // The error is copied out before mysql_close, which frees the handle that holds the
        // message.
        const TDbError error(
            QString::fromUtf8(mysql_error(handle)), mysql_errno(handle), QString::fromLatin1(mysql_sqlstate(handle)));
        mysql_close(handle);
        throw error;
    }
    m_handle = handle;
    // Registered only after a successful connect, so a failed open never enters the set.
    openConnections().insert(this);
    // Read-only mode is kept in a member and sent again as SET SESSION on the new handle after a
    // reconnect.
    if (m_readOnly)
        setReadOnly(true);
}

void TMyConnection::setReadTimeout(unsigned int seconds)
{
    m_readTimeout = seconds;
    applyReadTimeout();
}

// Example: with the default of 20 s and a TLongStatements alive, this gives max(20, 3600) = 3600.
// A test value of 5 also becomes 3600 inside a scope and returns to 5 after it.
unsigned int TMyConnection::readTimeout() const
{
    if (isEmbedded())
        return 0;
    return TLongStatements::Active() ? std::max(m_readTimeout, kLongStatementSeconds) : m_readTimeout;
}

void TMyConnection::applyReadTimeout()
{
    // Changes the wait on the live NET without reconnecting; a closed connection gets the value at
    // its next open() through readTimeout().
    if (m_handle && !isEmbedded())
        my_net_set_read_timeout(&m_handle->net, readTimeout());
}

void TMyConnection::applyReadTimeoutEverywhere()
{
    // Plain iteration over the shared set, with no locking: the set is used from one thread only.
    for (TMyConnection* connection : openConnections())
        connection->applyReadTimeout();
}

void TMyConnection::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // On a closed connection the mode is only remembered and is sent at the next open().
    if (m_handle)
        execute(readOnly ? QStringLiteral("SET SESSION TRANSACTION READ ONLY")
                         : QStringLiteral("SET SESSION TRANSACTION READ WRITE"));
}

void TMyConnection::close()
{
    if (m_handle) {
        // Removed before the handle is freed, so applyReadTimeoutEverywhere never reaches a closed
        // handle.
        openConnections().erase(this);
        mysql_close(m_handle);
        m_handle = nullptr;
    }
}

void TMyConnection::requireOpen() const
{
    if (!m_handle)
        throw TDbError(QStringLiteral("Brak połączenia z bazą danych."));
}

void TMyConnection::fail() const
{
    // ER_CANT_EXECUTE_IN_READ_ONLY_TRANSACTION: the session of a read-only operator.
    constexpr unsigned int kReadOnlyRefusal = 1792;
    // A write refused by a read-only session gets a fixed message instead of the server's text.
    if (mysql_errno(m_handle) == kReadOnlyRefusal)
        throw TDbError(QStringLiteral("Brak uprawnień do zmiany danych."), kReadOnlyRefusal,
            QString::fromLatin1(mysql_sqlstate(m_handle)));
    const char* message = mysql_error(m_handle);
    const QString text
        = isUtf8(m_settings.characterSet) ? QString::fromUtf8(message) : Cp1250::decode(QByteArray(message));
    const unsigned int code = mysql_errno(m_handle);
    const QString sqlState = QString::fromLatin1(mysql_sqlstate(m_handle));
    // Refusals get their text split into message and footer; every other error gets its text
    // rewritten by TDbErrorText::Polish.
    if (TDbErrorText::IsRefusal(code)) {
        const TDbErrorText::TRefusal refusal = TDbErrorText::SplitRefusal(text);
        throw TDbError(refusal.message, code, sqlState, refusal.footer);
    }
    throw TDbError(TDbErrorText::Polish(code, text, *this), code, sqlState);
}

TExecResult TMyConnection::execute(const QString& sql)
{
    return execute(sql, {});
}

TExecResult TMyConnection::execute(const QString& sql, const TSqlParams& params)
{
    requireOpen();
    return run(bind(sql, params));
}

TExecResult TMyConnection::run(const QByteArray& statement)
{
    // The statement is sent with an explicit length, so its bytes may include NULs from bound
    // binary values.
    if (mysql_real_query(m_handle, statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        fail();
    const bool utf8 = isUtf8(m_settings.characterSet);
    TExecResult result;
    bool first = true;
    for (;;) {
        // mysql_store_result buffers every row. The guard frees the result even when readResult
        // throws.
        if (MYSQL_RES* res = mysql_store_result(m_handle)) {
            std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)> guard(res, &mysql_free_result);
            result.results.append(readResult(res, utf8));
        } else if (mysql_field_count(m_handle) != 0) {
            fail();
        } else if (first) {
            result.affectedRows = mysql_affected_rows(m_handle);
            result.insertId = mysql_insert_id(m_handle);
        }
        first = false;
        // mysql_next_result returns 0 while more results follow, -1 when none are left, and a
        // positive value on error.
        const int next = mysql_next_result(m_handle);
        if (next > 0)
            fail();
        if (next < 0)
            break;
    }
    // The warning count is read once, after the last result.
    result.warningCount = static_cast<int>(mysql_warning_count(m_handle));
    return result;
}

QByteArray TMyConnection::encodeText(QStringView text) const
{
    if (isUtf8(m_settings.characterSet))
        return text.toUtf8();
    const QString s = text.toString();
    // The error quotes at most the first 60 characters of the text it cannot encode.
    if (!Cp1250::canEncode(s))
        throw TError(QStringLiteral("Tekst zawiera znaki, których baza danych nie może zapisać: %1").arg(s.left(60)));
    return Cp1250::encode(s);
}

QByteArray TMyConnection::bind(const QString& sql, const TSqlParams& params) const
{
    // With no params the text is sent as it stands, so any ":name" in it stays literal and is not
    // checked.
    if (params.isEmpty())
        return encodeText(sql);
    QByteArray out;
    qsizetype from = 0;
    for (const auto& placeholder : TSqlText::placeholders(sql)) {
        if (!params.contains(placeholder.name))
            throw TError(QStringLiteral("Brak wartości parametru :%1 zapytania.").arg(placeholder.name));
        // Each piece of text between placeholders is encoded and followed by its literal. Example:
        // "a = :x AND b = :y" with x = 1 and y = "o'k" becomes a = 1 AND b = 'o\'k'. Params no
        // placeholder names are ignored.
        out += encodeText(QStringView(sql).mid(from, placeholder.position - from));
        out += literal(params.value(placeholder.name));
        from = placeholder.position + placeholder.length;
    }
    out += encodeText(QStringView(sql).mid(from));
    return out;
}

QByteArray TMyConnection::literal(const QVariant& value) const
{
    // An invalid or null QVariant becomes NULL, and so does a non-finite double below.
    if (!value.isValid() || value.isNull())
        return QByteArrayLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QByteArrayLiteral("NULL");
        // 17 significant digits are enough to round-trip any double exactly.
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDate:
        // Date and time literals contain only ASCII digits and separators, so Latin-1 encoding is
        // enough.
        return '\'' + value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\'';
    case QMetaType::QTime:
        return '\'' + value.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\'';
    case QMetaType::QDateTime:
        return '\'' + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + '\'';
    default:
        break;
    }
    // A QByteArray is escaped byte for byte; every other type is first converted to text in the
    // connection's code page.
    const QByteArray raw = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : encodeText(value.toString());
    // 2n+1 bytes cover the worst case, where every byte is escaped, plus the terminating NUL the C
    // API writes.
    QByteArray escaped(raw.size() * 2 + 1, Qt::Uninitialized);
    unsigned long length = 0;
    // An open handle escapes according to the connection's character set; without one, the
    // character-set-unaware function is used.
    if (m_handle) {
        length = mysql_real_escape_string(
            m_handle, escaped.data(), raw.constData(), static_cast<unsigned long>(raw.size()));
    } else {
        length = mysql_escape_string(escaped.data(), raw.constData(), static_cast<unsigned long>(raw.size()));
    }
    escaped.truncate(static_cast<qsizetype>(length));
    return '\'' + escaped + '\'';
}

void TMyConnection::selectDatabase(const QString& database)
{
    requireOpen();
    // The name is sent as UTF-8 whatever the code page. It is stored in the settings so a reopen
    // selects the same database.
    const QByteArray name = database.toUtf8();
    if (mysql_select_db(m_handle, name.constData()) != 0)
        fail();
    m_settings.database = database;
}

QString TMyConnection::serverHost() const
{
    return isEmbedded() ? QString() : m_settings.host;
}

QString TMyConnection::serverVersion() const
{
    return m_handle ? QString::fromLatin1(mysql_get_server_info(m_handle)) : QString();
}
