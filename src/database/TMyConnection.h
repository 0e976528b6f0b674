#pragma once

#include "database/TResultSet.h"
#include "database/TSqlParams.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct st_mysql;

/// Where a connection goes: the embedded server of this process (started by
/// TEmbeddedServer) or a MariaDB/MySQL server.
struct TConnectionSettings
{
    enum class Kind
    {
        Embedded,
        Server
    };

    Kind kind = Kind::Embedded;
    QString host = QStringLiteral("localhost");
    unsigned int port = 3306;
    QString database;
    QString user;
    QString password;
    QString characterSet = QStringLiteral("cp1250");
};

/// One connection over the C API. Owns its MYSQL handle; callers may borrow
/// handle() for the duration of a call but never close or keep it. Every
/// failure throws TDbError with the server's message.
class TMyConnection
{
public:
    /// How long a server connection waits for the server to take or answer a statement.
    static constexpr unsigned int kServerIoTimeoutSeconds = 20;
    /// The wait for an answer while the program's own long statements run
    /// (TLongStatements): a restore or a mass deletion at a million entries may
    /// take minutes on a loaded server.
    static constexpr unsigned int kLongStatementSeconds = 3600;

    explicit TMyConnection(TConnectionSettings settings = {});
    ~TMyConnection();
    TMyConnection(const TMyConnection&) = delete;
    TMyConnection& operator=(const TMyConnection&) = delete;

    const TConnectionSettings& settings() const { return m_settings; }
    void setSettings(const TConnectionSettings& settings);
    bool isEmbedded() const { return m_settings.kind == TConnectionSettings::Kind::Embedded; }

    void open();
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    /// Runs one statement (a CALL may answer with several results; all are read).
    TExecResult execute(const QString& sql);
    /// Runs one statement whose ":name" placeholders are filled from params.
    TExecResult execute(const QString& sql, const TSqlParams& params);

    /// The statement as it is sent: placeholders replaced by escaped literals,
    /// encoded in the connection's code page.
    QByteArray bind(const QString& sql, const TSqlParams& params) const;
    /// A value as an SQL literal in the connection's code page (texts quoted and escaped).
    QByteArray literal(const QVariant& value) const;

    void selectDatabase(const QString& database);
    /// The server's name for the status bar; empty for the embedded server.
    QString serverHost() const;
    QString serverVersion() const;

    st_mysql* handle() const { return m_handle; }

    /// The wait for a server's answer to an ordinary statement (kept across
    /// reconnections; tests shorten it). Applies at once to an open connection.
    void setReadTimeout(unsigned int seconds);
    /// The wait in force now: the long one while a TLongStatements lives. 0 for
    /// the embedded server, which has no wait.
    unsigned int readTimeout() const;

    /// Puts the session into read-only mode (kept across reconnections): the
    /// server then refuses every write, from stored routines too, and that
    /// refusal is thrown as TDbError "Brak uprawnień do zmiany danych.". The
    /// server refuses temporary tables too, so a procedure meant for read-only
    /// operators must do without them.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

private:
    friend class TLongStatements;
    /// Puts the wait in force on the open server connection.
    void applyReadTimeout();
    /// Called by TLongStatements for every open connection when the first scope
    /// begins or the last one ends.
    static void applyReadTimeoutEverywhere();

    TExecResult run(const QByteArray& statement);
    /// Text in the connection's code page; throws TError for characters it cannot hold.
    QByteArray encodeText(QStringView text) const;
    [[noreturn]] void fail() const;
    void requireOpen() const;

    TConnectionSettings m_settings;
    st_mysql* m_handle = nullptr;
    bool m_readOnly = false;
    unsigned int m_readTimeout = kServerIoTimeoutSeconds;
};
