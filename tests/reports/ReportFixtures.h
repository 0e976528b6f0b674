#pragma once

#include "TestDatabase.h"

#include <QString>

using namespace Qt::StringLiterals;

/// The entries the report tests run on: two active workers and one who left,
/// one product with one operation, four piece-work entries in May and June
/// 2013. RaportWydajnosc over May and June gives
///   Kowalski Jan 2013-05: 2 entries, 30 pieces, 105.88 %, 37.75 zł
///   Nowak Anna   2013-05: 1 entry,    5 pieces,  50.00 %, 10.00 zł
///   Nowak Anna   2013-06: 1 entry,    3 pieces, 100.00 %,  4.75 zł
inline void FillReportEntries(TestDatabase& db)
{
    db.emptyTables();
    TMyConnection& c = db.connection();
    c.execute(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES "
              u"(1, 'Jan', 'Kowalski', 1), (2, 'Anna', 'Nowak', 1), (3, 'Piotr', 'Stary', 0)"_s);
    c.execute(u"INSERT INTO Product (ID, Name, Symbol, Active) VALUES (1, 'Stół', 'ST', 1), (2, 'Ława', 'LA', 0)"_s);
    c.execute(
        u"INSERT INTO Operation (ID, Product_ID, Numer, Name, Time, Rate) VALUES (1, 1, 1, 'Cięcie', '00:05:00', 0.5)"_s);
    c.execute(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, ExpTime, Value) VALUES "
              u"('2013-05-06', 1, 'P', 1, '01:00:00', 10, '00:50:00', 12.50),"
              u"('2013-05-07', 1, 'P', 1, '02:00:00', 20, '02:00:00', 25.25),"
              u"('2013-05-06', 2, 'P', 1, '00:30:00', 5, '01:00:00', 10.00),"
              u"('2013-06-03', 2, 'P', 1, '01:00:00', 3, '01:00:00', 4.75)"_s);
}
