#pragma once

#include <QString>

#include <stdexcept>

/// An error whose message is meant for the user (Polish where the system words it).
/// Windows catch it at the edge and show it in the system's error dialog.
class TError : public std::runtime_error
{
public:
    explicit TError(const QString& message, const QString& footer = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_footer(footer)
    { }

    const QString& message() const noexcept { return m_message; }
    const QString& footer() const noexcept { return m_footer; }

private:
    QString m_message;
    QString m_footer;
};

/// Abandons the current action after the user has already been told why (or
/// needs no message at all): the edge catches it and shows nothing.
class TAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "aborted"; }
};
