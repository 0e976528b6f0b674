/*
 * Builds a dataset over the Work table with ten fields, among them a hidden Worker_ID and a Worker
 * lookup keyed on it, and fills the Worker and Work tables for the grid tests. The rows addWork
 * inserts point at worker IDs 1 to 3, the three workers addWorkers inserts. pageSize lets tests
 * choose how many rows the dataset loads at a time.
 */
#pragma once

// A small dataset over the real Worker and Work tables, shaped like the work
// register's, for the grid tests.

#include "../database/dataset/DataSetFixtures.h"
#include "database/TMyConnection.h"
#include "database/dataset/TDataSet.h"

#include <QString>

#include <memory>

namespace GridFixtures {

using DataSetFixtures::autoId;
using DataSetFixtures::field;

/// Work rows: ID, Date, Worker_ID (hidden), Worker (lookup), State, Time,
/// Quantity, Rate, Value, Info.
inline std::unique_ptr<TDataSet> workSet(TMyConnection& c, int pageSize = 200)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("gridWork"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Work"));
    ds->setPageSize(pageSize);
    TFieldDef id = autoId();
    id.alignment = Qt::AlignHCenter;
    id.displayWidth = 6;
    ds->addField(id);
    ds->addField(field(QStringLiteral("Date"), TFieldKind::Date, 0, QStringLiteral("Data")));
    TFieldDef workerId = field(QStringLiteral("Worker_ID"), TFieldKind::Int64);
    // The field stays in the dataset, so the lookup can key on it and a caller can ask for it by
    // name. The model leaves it out of its default columns.
    workerId.visible = false;
    ds->addField(workerId);
    TFieldDef worker = field(QStringLiteral("Worker"), TFieldKind::Text, 96, QStringLiteral("Pracownik"));
    worker.role = TFieldRole::Lookup;
    worker.keyField = QStringLiteral("Worker_ID");
    // The list pairs each worker's ID with "LastName FirstName", sorted by that name. keyField
    // ties a chosen name back to Worker_ID.
    worker.lookupSql = QStringLiteral("SELECT ID, CONCAT(LastName, ' ', FirstName) FROM Worker ORDER BY 2");
    // The name query is wrapped in parentheses so it stands as one expression wherever the dataset
    // puts it.
    worker.sqlExpression = u'(' + DataSetFixtures::workerNameSql() + u')';
    worker.displayWidth = 20;
    ds->addField(worker);
    TFieldDef state = field(QStringLiteral("State"), TFieldKind::FixedChar, 1, QStringLiteral("Status"));
    state.alignment = Qt::AlignHCenter;
    ds->addField(state);
    TFieldDef time = field(QStringLiteral("Time"), TFieldKind::Time, 0, QStringLiteral("Czas"));
    time.alignment = Qt::AlignHCenter;
    ds->addField(time);
    ds->addField(field(QStringLiteral("Quantity"), TFieldKind::Int64, 0, QStringLiteral("Ilość")));
    TFieldDef rate = field(QStringLiteral("Rate"), TFieldKind::Float, 0, QStringLiteral("Stawka"));
    rate.displayFormat = QStringLiteral("0.00");
    ds->addField(rate);
    TFieldDef value = field(QStringLiteral("Value"), TFieldKind::Float, 0, QStringLiteral("Koszt"));
    // The model tests show 1.5 in this field as "1,50".
    value.displayFormat = QStringLiteral("# ##0.00");
    ds->addField(value);
    // Info holds at most 12 characters; the model tests rely on a 13-character value being
    // refused.
    ds->addField(field(QStringLiteral("Info"), TFieldKind::Text, 12, QStringLiteral("Komentarz")));
    return ds;
}

inline void addWorkers(TMyConnection& c)
{
    // The lowercase last name "adamska" lets the sorting tests tell case-insensitive order from
    // plain byte order.
    c.execute(QStringLiteral("INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Jan', 'Zieliński'), "
                             "(2, 'Anna', 'adamska'), (3, 'Ewa', 'Nowak')"));
}

/// `count` work rows with IDs 1.., dates from 2024-01-01 on, one hour and 30 s each.
inline void addWork(TMyConnection& c, int count)
{
    // A count of zero or less inserts nothing.
    if (count <= 0)
        return;
    // This uses the MariaDB sequence table seq_1_to_N, which yields 1 to N. Take seq = 1: ID 1,
    // Date 2024-01-01, Worker_ID 1 + 1 MOD 3 = 2, Quantity 1, Value 1.5, Info "i1". Worker IDs
    // cycle 2, 3, 1, and State is always NULL.
    c.execute(QStringLiteral("INSERT INTO Work (ID, Date, Worker_ID, State, Time, Rate, Quantity, Value, Info) "
                             "SELECT seq, DATE_ADD('2024-01-01', INTERVAL seq - 1 DAY), 1 + seq MOD 3, NULL, "
                             "'01:00:30', 0.5, seq, seq * 1.5, CONCAT('i', seq) FROM seq_1_to_%1")
                  .arg(count));
}

} // namespace GridFixtures
