#pragma once

/// While one lives, a server connection waits as long as
/// TMyConnection::kLongStatementSeconds for the answer to a statement, instead
/// of the short wait that ends an ordinary statement of a server that stopped
/// answering. For the program's own long operations (restore, backup, mass
/// deletion, recalculation, renumbering, big inserts), which show their
/// progress meanwhile. Reaches every connection of the program, those opened
/// inside the scope too; scopes may nest. The embedded server has no wait.
class TLongStatements
{
public:
    TLongStatements();
    ~TLongStatements();
    TLongStatements(const TLongStatements&) = delete;
    TLongStatements& operator=(const TLongStatements&) = delete;

    static bool Active();
};
