#include "masterdata/TDbTransaction.h"

#include "database/TMyHelper.h"

using namespace Qt::StringLiterals;

TDbTransaction::TDbTransaction(TMyHelper& my)
    : m_my(my)
{
    m_my.Exec(u"START TRANSACTION"_s);
}

TDbTransaction::~TDbTransaction()
{
    if (!m_open)
        return;
    try {
        m_my.Exec(u"ROLLBACK"_s);
    } catch (...) {
        // The error that left the scope is the one the user must see.
    }
}

void TDbTransaction::Commit()
{
    m_my.Exec(u"COMMIT"_s);
    m_open = false;
}
