#include "database/TTransaction.h"

#include "common/Errors.h"
#include "database/TMyConnection.h"

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Connections with a TTransaction open.
std::set<const TMyConnection*>& openOn()
{
    static std::set<const TMyConnection*> connections;
    return connections;
}

bool InTransaction(TMyConnection& connection)
{
    const TExecResult result = connection.execute(u"SELECT @@in_transaction"_s);
    return result.hasResultSet() && !result.first().isEmpty() && result.first().value(0, 0).toInt() != 0;
}

} // namespace

TTransaction::TTransaction(TMyConnection& connection)
    : m_busy(u"zapis do bazy danych"_s)
    , m_connection(connection)
{
    // Also one begun by a statement of its own (a script, the query window):
    // it is not this object's to commit.
    if (openOn().count(&connection) != 0 || InTransaction(connection))
        throw TError(u"Nie rozpoczęto zapisu: na połączeniu z bazą danych trwa inna, niezakończona transakcja."_s,
            u"Jej zmiany nie zostały zatwierdzone ani wycofane. Proszę poczekać na zakończenie tamtej operacji "
            u"(albo zakończyć transakcję poleceniem COMMIT lub ROLLBACK) i spróbować ponownie."_s);
    m_connection.execute(u"START TRANSACTION"_s);
    m_open = true;
    openOn().insert(&m_connection);
}

TTransaction::~TTransaction()
{
    if (!m_open)
        return;
    close();
    try {
        m_connection.execute(u"ROLLBACK"_s);
    } catch (...) {
        // A lost connection has rolled back by itself; a destructor must not throw.
    }
}

void TTransaction::close()
{
    m_open = false;
    openOn().erase(&m_connection);
}

void TTransaction::Commit()
{
    if (!m_open)
        return;
    m_connection.execute(u"COMMIT"_s);
    close();
}

void TTransaction::Rollback()
{
    if (!m_open)
        return;
    close();
    m_connection.execute(u"ROLLBACK"_s);
}
