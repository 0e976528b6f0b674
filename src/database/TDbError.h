#pragma once

#include "common/Errors.h"

/// A failure reported by the database server; the message is the server's own,
/// so the user sees what the server said.
class TDbError : public TError
{
public:
    TDbError(const QString& message, unsigned int code = 0, const QString& sqlState = {}, const QString& footer = {})
        : TError(message, footer)
        , m_code(code)
        , m_sqlState(sqlState)
    { }

    unsigned int code() const noexcept { return m_code; }
    const QString& sqlState() const noexcept { return m_sqlState; }

private:
    unsigned int m_code;
    QString m_sqlState;
};
