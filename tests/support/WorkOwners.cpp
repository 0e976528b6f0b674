/*
 * Seeds the workers and operations that Work rows refer to. INSERT IGNORE leaves rows that already
 * have those IDs untouched. WithoutCheck runs a write with the Work triggers dropped and restores
 * them through the schema script afterwards.
 */
#include "WorkOwners.h"

#include "database/TDatabaseSetup.h"
#include "database/TMyConnection.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace WorkOwners {

void Add(TMyConnection& c, const QList<int>& workers, const QList<int>& operations)
{
    QStringList rows;
    for (const int id : workers)
        rows << u"(%1, 'Imię %1', 'Nazwisko %1', 1)"_s.arg(id);
    // An empty worker list skips the statement, as a VALUES clause with no rows would not parse.
    if (!rows.isEmpty())
        c.execute(u"INSERT IGNORE INTO Worker (ID, FirstName, LastName, Active) VALUES "_s + rows.join(u", "_s));
    // Operations belong to product 1, so that product is inserted only when some operation is
    // wanted.
    if (operations.isEmpty())
        return;
    c.execute(
        u"INSERT IGNORE INTO Product (ID, Name, Symbol, Date, Active) VALUES (1, 'Wyrób', 'W', '2026-01-05', 1)"_s);
    rows.clear();
    for (const int id : operations)
        rows << u"(%1, 1, %1, 'Czynność %1', '00:01:00', 0.5)"_s.arg(id);
    c.execute(u"INSERT IGNORE INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES "_s + rows.join(u", "_s));
}

void AddRange(TMyConnection& c, int workers, int operations)
{
    QList<int> w;
    QList<int> o;
    for (int id = 1; id <= workers; ++id)
        w << id;
    for (int id = 1; id <= operations; ++id)
        o << id;
    Add(c, w, o);
}

void WithoutCheck(TMyConnection& c, const std::function<void()>& write)
{
    for (const char* trigger : {"WorkBeforeInsert", "WorkBeforeUpdate"})
        c.execute(u"DROP TRIGGER IF EXISTS %1"_s.arg(QLatin1String(trigger)));
    try {
        write();
    } catch (...) {
        // Restores the triggers even when write throws, then rethrows the same exception.
        TDatabaseSetup::runSchema(c);
        throw;
    }
    TDatabaseSetup::runSchema(c);
}

} // namespace WorkOwners
