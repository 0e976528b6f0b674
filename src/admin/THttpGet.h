#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

/// One HTTP(S) GET over libcurl, synchronous. The body goes to a sink chunk by
/// chunk; the sink returns false to stop the transfer (a write failure).
class THttpGet
{
public:
    using TSink = std::function<bool(const char* data, qsizetype size)>;
    /// Called when the size is known (announced, or -1), then with the bytes so far.
    using TBegin = std::function<void(qint64 announced)>;
    using TProgress = std::function<void(qint64 received, qint64 announced)>;

    enum class TFailure
    {
        None,
        Network, ///< no connection, a timeout, a transfer cut short
        Http, ///< the server answered with an error status
        TooBig, ///< more than the allowed size
        Write, ///< the sink refused the data
    };

    struct TResult
    {
        TFailure failure = TFailure::None;
        QString message; ///< the failure's own text (the status line for Http)
        bool ok() const { return failure == TFailure::None; }
    };

    /// maxSize < 0: no limit.
    static TResult Get(const QString& address, const TSink& sink, qint64 maxSize = -1, const TBegin& begin = {},
        const TProgress& progress = {});
    /// The whole body in memory, at most maxSize bytes.
    static TResult GetBytes(const QString& address, QByteArray& body, qint64 maxSize);
};
