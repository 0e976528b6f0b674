/*
 * Counts live scopes in one shared depth; only the first construction and the last destruction
 * re-apply the read timeout of every open connection.
 */
#include "database/TLongStatements.h"

#include "database/TMyConnection.h"

namespace {

int s_depth = 0;

} // namespace

TLongStatements::TLongStatements()
{
    if (s_depth++ == 0)
        TMyConnection::applyReadTimeoutEverywhere();
}

TLongStatements::~TLongStatements()
{
    if (--s_depth == 0)
        TMyConnection::applyReadTimeoutEverywhere();
}

bool TLongStatements::Active()
{
    return s_depth > 0;
}
