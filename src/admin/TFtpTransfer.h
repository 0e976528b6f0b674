#pragma once

#include "common/Errors.h"

#include <QString>

#include <functional>

class QIODevice;

struct TFtpSettings
{
    QString host;
    QString port = QStringLiteral("21"); ///< as typed: checked by Port()
    QString user;
    QString password;
    QString dir;

    /// The port as a number. Throws TError for a text that is not a whole number
    /// or a number outside 0..65535, before any network activity.
    int Port() const;
};

/// Connecting or logging in failed: the transfer did not start.
class TFtpConnectError : public TError
{
public:
    using TError::TError;
};

/// One file's content to or from a folder of an FTP server, on libcurl:
/// IPv4, no proxy, active mode, binary. Every call opens its own connection
/// and closes it. Synchronous; `progress` is called while the transfer runs
/// and stops it by returning false.
///
/// An upload goes to a temporary name beside the target and is renamed to the
/// target only when complete, so a stopped or broken upload never replaces a
/// good file. A download is written to a temporary local file that becomes
/// the target only when complete.
class TFtpTransfer
{
public:
    enum class TResult
    {
        Done,
        Aborted
    };
    /// Bytes so far and expected (0 when unknown); false stops the transfer.
    using TProgressFN = std::function<bool(qint64 done, qint64 total)>;

    explicit TFtpTransfer(TFtpSettings settings);

    /// Connects and logs in, then disconnects. Throws TFtpConnectError.
    void Check();
    /// Throws TFtpConnectError when connecting or logging in fails, TError for
    /// anything after that (an unknown folder, a refused transfer).
    TResult Upload(const QString& remoteName, QIODevice& source, const TProgressFN& progress = {});
    TResult Download(const QString& remoteName, const QString& localPath, const TProgressFN& progress = {});
    void Delete(const QString& remoteName);

    /// "(### ### ### b)": the count in groups of three digits, leading digit
    /// places empty.
    static QString FormatCount(qint64 bytes);

    /// Seconds to wait for a connection (tests shorten it).
    void SetConnectTimeout(int seconds) { m_connectTimeout = seconds; }

private:
    TFtpSettings m_settings;
    int m_connectTimeout = 15;
};
