#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

/// The time limits of one request.
struct THttpLimits
{
    int connectSeconds = 15;
    int totalSeconds = 60; ///< the whole request, redirects included
    int lowSpeedBytes = 1; ///< per second, on average over lowSpeedSeconds
    int lowSpeedSeconds = 30;
};

/// One HTTP(S) GET over libcurl. Synchronous, but the program's events are
/// handled while it waits, so the windows do not freeze. The body goes to a
/// sink chunk by chunk; the sink returns false to stop the transfer (a write
/// failure). Every request has a total time limit and gives up on a server
/// that sends too slowly. A redirect is followed only to https on the same
/// server; any other is refused.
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
        Http, ///< the server answered with an error status or a refused redirect
        TooBig, ///< more than the allowed size
        Write, ///< the sink refused the data
    };

    struct TResult
    {
        TFailure failure = TFailure::None;
        QString message; ///< the failure's own text, Polish (the status line for an error status)
        bool timedOut = false; ///< a Network failure: a time limit was reached
        bool ok() const { return failure == TFailure::None; }
    };

    using TLimits = THttpLimits;

    /// maxSize < 0: no limit.
    static TResult Get(const QString& address, const TSink& sink, qint64 maxSize = -1, const TBegin& begin = {},
        const TProgress& progress = {}, const TLimits& limits = {});
    /// The whole body in memory, at most maxSize bytes.
    static TResult GetBytes(const QString& address, QByteArray& body, qint64 maxSize, const TLimits& limits = {});

    /// Whether a redirect from one address to another is followed: only to
    /// https on the same server.
    static bool RedirectAllowed(const QString& from, const QString& to);
};
