#pragma once

// A small plant for the fixed reports: two workers, two products and June 2026
// entries whose totals the tests state as figures worked out by hand:
//
//   Kowalski Jan: every weekday of June 1–26 "STD: Cięcie" 8:00, 50 pcs (norm
//     8:20), 250.00; on June 3 also "STD: Szlifowanie" 2:00, 30 pcs (norm 2:30),
//     52.50, note "Uwaga ąę". June: 21 entries, 162:00:00, 1 030 pcs, 5 052.50.
//   Łęcka Żaneta: June 3 "KRZ: Montaż" 7:30, 20 pcs (norm 6:40), 500.00;
//     June 4 "STD: Cięcie" 8:00, 40 pcs (norm 6:40), 200.00; Saturday June 6
//     "STD: Szlifowanie" 1:00, 10 pcs (norm 0:50), 17.50.
//   The standard day ("DTime") is 480 minutes.

#include "../database/DataModuleFixture.h"

#include <QDate>

class TReportFixture : public TDataModuleFixture
{
public:
    qlonglong jan = 0, zaneta = 0, table = 0, chair = 0, cutting = 0, sanding = 0, assembly = 0;

    TReportFixture()
    {
        dm->LoggedUser.Login = u"kierownik"_qs;
        dm->Company = u"Zakład Stolarski Żuraw"_qs;
        my().SetParamF(u"DTime"_qs, 480);
        jan = addWorker(u"Jan"_qs, u"Kowalski"_qs);
        zaneta = addWorker(u"Żaneta"_qs, u"Łęcka"_qs);
        table = addProduct(u"Stół dębowy"_qs, u"STD"_qs);
        chair = addProduct(u"Krzesło"_qs, u"KRZ"_qs);
        cutting = operation(table, 1, u"Cięcie"_qs, u"00:10:00"_qs, 0.5);
        sanding = operation(table, 2, u"Szlifowanie"_qs, u"00:05:00"_qs, 0.35);
        assembly = operation(chair, 1, u"Montaż"_qs, u"00:20:00"_qs, 1.25);
        for (QDate d(2026, 6, 1); d <= QDate(2026, 6, 26); d = d.addDays(1))
            if (d.dayOfWeek() <= 5)
                work(d, jan, cutting, u"08:00:00"_qs, 50, u"08:20:00"_qs, 0.5, 250, u"ok"_qs);
        work({2026, 6, 3}, jan, sanding, u"02:00:00"_qs, 30, u"02:30:00"_qs, 0.35, 52.5, u"Uwaga ąę"_qs);
        work({2026, 6, 3}, zaneta, assembly, u"07:30:00"_qs, 20, u"06:40:00"_qs, 1.25, 500, {});
        work({2026, 6, 4}, zaneta, cutting, u"08:00:00"_qs, 40, u"06:40:00"_qs, 0.5, 200, {});
        work({2026, 6, 6}, zaneta, sanding, u"01:00:00"_qs, 10, u"00:50:00"_qs, 0.35, 17.5, {});
    }

    qlonglong operation(qlonglong product, int numer, const QString& name, const QString& time, double rate)
    {
        return static_cast<qlonglong>(
            my().Exec(u"INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) VALUES (:p, :n, :name, :t, :r)"_qs,
                    {{u"p"_qs, product}, {u"n"_qs, numer}, {u"name"_qs, name}, {u"t"_qs, time}, {u"r"_qs, rate}})
                .insertId);
    }

    void work(const QDate& d, qlonglong worker, qlonglong op, const QString& time, int quantity, const QString& expTime,
        double rate, double value, const QVariant& info)
    {
        my().Exec(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID, Time, Quantity, ExpTime, Rate, Value, Info)"
                  " VALUES (:d, :w, 'P', :o, :t, :q, :e, :r, :v, :i)"_qs,
            {{u"d"_qs, d}, {u"w"_qs, worker}, {u"o"_qs, op}, {u"t"_qs, time}, {u"q"_qs, quantity}, {u"e"_qs, expTime},
                {u"r"_qs, rate}, {u"v"_qs, value}, {u"i"_qs, info}});
    }
};
