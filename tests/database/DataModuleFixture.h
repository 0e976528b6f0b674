#pragma once

// A data module on a fresh test database, with small helpers that write rows
// behind the datasets' back (plain SQL on the test's own connection) and read
// them back the same way, so the datasets' rules are checked by an independent reader.

#include "TestDatabase.h"

#include "common/Errors.h"
#include "database/TDM.h"
#include "database/TMyHelper.h"
#include "database/dataset/TDataSet.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <memory>

class TDataModuleFixture
{
    TestDatabase m_db; // outlives the data module that works on it

public:
    TDataModuleFixture()
    {
        TConnectionSettings settings = TestDatabase::connectionSettings();
        settings.database = m_db.name();
        dm = std::make_unique<TDM>(settings);
        if (dm->ErrorConnection)
            throw TError(dm->ConnectionError);
    }

    TestDatabase& db() { return m_db; }
    TMyHelper& my() { return m_db.my(); }

    /// Empties the tables and reopens every dataset on them.
    void reset()
    {
        for (TDataSet* dataSet : dm->DataSets())
            dataSet->Close();
        m_db.emptyTables();
        dm->mtWork->setFilter(QString());
        dm->mtWork->setFiltered(false);
        dm->ReconnectTables();
    }

    void refreshAll()
    {
        for (TDataSet* dataSet : dm->DataSets())
            dataSet->Refresh();
    }

    qlonglong addWorker(const QString& first, const QString& last, qlonglong id = 0)
    {
        return insert(u"INSERT INTO Worker (ID, FirstName, LastName, Active) VALUES (:id, :f, :l, 1)"_qs,
            {{u"id"_qs, id == 0 ? QVariant() : QVariant(id)}, {u"f"_qs, first}, {u"l"_qs, last}});
    }

    qlonglong addProduct(const QString& name, const QVariant& symbol)
    {
        return insert(u"INSERT INTO Product (Name, Symbol, Date, Active) VALUES (:n, :s, '2026-01-05', 1)"_qs,
            {{u"n"_qs, name}, {u"s"_qs, symbol}});
    }

    qlonglong addOperation(qlonglong productID, const QString& name, const QVariant& time, const QVariant& rate)
    {
        return insert(u"INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) VALUES (:p, 1, :n, :t, :r)"_qs,
            {{u"p"_qs, productID}, {u"n"_qs, name}, {u"t"_qs, time}, {u"r"_qs, rate}});
    }

    qlonglong addWork(const QDate& date, qlonglong workerID, const QString& state, const QVariant& operationID = {})
    {
        return insert(u"INSERT INTO Work (Date, Worker_ID, State, Operation_ID) VALUES (:d, :w, :s, :o)"_qs,
            {{u"d"_qs, date}, {u"w"_qs, workerID}, {u"s"_qs, state}, {u"o"_qs, operationID}});
    }

    /// One column of one row, read on the test's own connection.
    QVariant column(const QString& table, qlonglong id, const QString& column)
    {
        const TExecResult r = my().Exec(u"SELECT %1 FROM %2 WHERE ID = :id"_qs.arg(column, table), {{u"id"_qs, id}});
        if (r.first().isEmpty())
            throw TError(u"no row %1 in %2"_qs.arg(id).arg(table));
        return r.first().value(0, 0);
    }

    qlonglong count(const QString& table) { return my().Query(u"SELECT COUNT(*) FROM %1"_qs.arg(table)).toLongLong(); }

    std::unique_ptr<TDM> dm;

private:
    qlonglong insert(const QString& sql, const TSqlParams& params)
    {
        return static_cast<qlonglong>(my().Exec(sql, params).insertId);
    }
};
