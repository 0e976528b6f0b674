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
/// and closes it. Synchronous, but the program's events are handled while it
/// waits; `progress` is called while the transfer runs and stops it by
/// returning false. A server that does not answer, or stops moving data, ends
/// the operation with the error "Błąd: przekroczony czas oczekiwania", as does
/// an operation that outlasts its total limit.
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
    /// The steps after connecting, in order.
    enum class TStage
    {
        ChangingFolder,
        Transferring, ///< or deleting
    };
    using TStageFN = std::function<void(TStage)>;
    struct TLimits
    {
        int connectSeconds = 15;
        int stallSeconds = 60; ///< without an answer or a byte moved
        int totalSeconds = 4 * 60 * 60; ///< the whole operation, connecting included
    };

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
    void SetConnectTimeout(int seconds) { m_limits.connectSeconds = seconds; }
    /// Seconds a stalled operation waits and an operation lasts at most (tests shorten them).
    void SetTimeLimits(int stallSeconds, int totalSeconds)
    {
        m_limits.stallSeconds = stallSeconds;
        m_limits.totalSeconds = totalSeconds;
    }
    const TLimits& Limits() const { return m_limits; }
    /// Told of each step once connected (the panel shows them as its status).
    void SetStageHandler(TStageFN handler) { m_stageHandler = std::move(handler); }

private:
    void stage(TStage reached) const;

    TFtpSettings m_settings;
    TLimits m_limits;
    TStageFN m_stageHandler;
};
