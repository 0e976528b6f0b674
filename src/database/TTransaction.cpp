#include "database/TTransaction.h"

#include "database/TMyConnection.h"

TTransaction::TTransaction(TMyConnection& connection)
    : m_connection(connection)
{
    m_connection.execute(QStringLiteral("START TRANSACTION"));
}

TTransaction::~TTransaction()
{
    if (!m_open)
        return;
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // A lost connection has rolled back by itself; a destructor must not throw.
    }
}

void TTransaction::Commit()
{
    if (!m_open)
        return;
    m_connection.execute(QStringLiteral("COMMIT"));
    m_open = false;
}

void TTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.execute(QStringLiteral("ROLLBACK"));
}
