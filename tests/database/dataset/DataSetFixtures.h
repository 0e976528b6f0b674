/*
 * Defines datasets over Worker, Work, Param, Product, Operation and a Gauge table, plus helpers to
 * read a loaded column, apply an order and filter, and list Work IDs in full order. Each set
 * factory returns a new set owned by the caller that keeps a pointer to the given connection, so
 * the connection must outlive the set. Fields are built with field and autoId, and calculated and
 * lookup fields carry SQL that refers to the row as q. makeGauge must run before gaugeSet opens.
 */
#pragma once

// Datasets over the program's tables, defined the way the data module defines
// them, for the dataset tests.

#include "database/TMyConnection.h"
#include "database/dataset/TDataSet.h"

#include <QStringList>

#include <memory>

namespace DataSetFixtures {

// Members not passed in keep their TFieldDef defaults; size 0 and an empty label are the defaults
// here.
inline TFieldDef field(const QString& name, TFieldKind kind, int size = 0, const QString& label = {})
{
    TFieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.displayLabel = label;
    return f;
}

// Used by the sets whose table has an auto-increment ID; Param is keyed by Symbol instead, and
// Gauge fills its IDs itself.
inline TFieldDef autoId()
{
    TFieldDef f = field(QStringLiteral("ID"), TFieldKind::Int64);
    f.autoIncrement = true;
    return f;
}

inline QString workerNameSql()
{
    // A subquery tied to the outer row through the alias q, so it works only inside a query that
    // names the dataset's row q, as workerSet's Name expression does too.
    return QStringLiteral("SELECT CONCAT(w.LastName, ' ', w.FirstName) FROM Worker w WHERE w.ID = q.Worker_ID");
}

inline std::unique_ptr<TDataSet> workerSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtWorker"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Worker"));
    ds->addField(autoId());
    ds->addField(field(QStringLiteral("FirstName"), TFieldKind::Text, 32, QStringLiteral("Imię")));
    ds->addField(field(QStringLiteral("LastName"), TFieldKind::Text, 64, QStringLiteral("Nazwisko")));
    ds->addField(field(QStringLiteral("Active"), TFieldKind::Boolean, 0, QStringLiteral("Aktywny")));
    TFieldDef name = field(QStringLiteral("Name"), TFieldKind::Text, 96);
    // Name is computed twice, in SQL and in OnCalcFields, both as LastName, a blank, then
    // FirstName (for example "Kowalski Jan"); the two must stay alike.
    name.role = TFieldRole::Calculated;
    name.sqlExpression = QStringLiteral("CONCAT(q.LastName, ' ', q.FirstName)");
    ds->addField(name);
    ds->OnCalcFields = [](TDataSet&, TRecord& r) {
        r.setValue(QStringLiteral("Name"),
            r.value(QStringLiteral("LastName")).toString() + u' ' + r.value(QStringLiteral("FirstName")).toString());
    };
    return ds;
}

inline std::unique_ptr<TDataSet> workSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtWork"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Work"));
    ds->addField(autoId());
    ds->addField(field(QStringLiteral("Date"), TFieldKind::Date, 0, QStringLiteral("Data")));
    ds->addField(field(QStringLiteral("Worker_ID"), TFieldKind::Int64));
    TFieldDef worker = field(QStringLiteral("Worker"), TFieldKind::Text, 96, QStringLiteral("Pracownik"));
    // The lookup's keyField and lookupSql list the choices of ID and name ordered by name, while
    // sqlExpression gives each row its shown name.
    worker.role = TFieldRole::Lookup;
    worker.keyField = QStringLiteral("Worker_ID");
    worker.lookupSql = QStringLiteral("SELECT ID, CONCAT(LastName, ' ', FirstName) FROM Worker ORDER BY 2");
    worker.sqlExpression = workerNameSql();
    ds->addField(worker);
    ds->addField(field(QStringLiteral("State"), TFieldKind::FixedChar, 1, QStringLiteral("Status")));
    ds->addField(field(QStringLiteral("Operation_ID"), TFieldKind::Int64));
    ds->addField(field(QStringLiteral("Time"), TFieldKind::Time, 0, QStringLiteral("Czas")));
    TFieldDef rate = field(QStringLiteral("Rate"), TFieldKind::Float, 0, QStringLiteral("Stawka"));
    rate.displayFormat = QStringLiteral("0.00");
    ds->addField(rate);
    ds->addField(field(QStringLiteral("Quantity"), TFieldKind::Int64, 0, QStringLiteral("Ilość")));
    ds->addField(field(QStringLiteral("Info"), TFieldKind::Text, 255, QStringLiteral("Komentarz")));
    ds->addField(field(QStringLiteral("Productivity"), TFieldKind::Integer, 0, QStringLiteral("Wydajność [%]")));
    TFieldDef value = field(QStringLiteral("Value"), TFieldKind::Float, 0, QStringLiteral("Koszt"));
    value.displayFormat = QStringLiteral("# ##0.00");
    ds->addField(value);
    ds->addField(field(QStringLiteral("CMod"), TFieldKind::FixedChar, 1, QStringLiteral("Tryb")));
    return ds;
}

inline std::unique_ptr<TDataSet> paramSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtParam"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Param"));
    // Param has no ID, so Symbol serves as the row key.
    ds->setKeyField(QStringLiteral("Symbol"));
    ds->addField(field(QStringLiteral("Symbol"), TFieldKind::Text, 32));
    ds->addField(field(QStringLiteral("Flo"), TFieldKind::Float));
    ds->addField(field(QStringLiteral("Str"), TFieldKind::Text, 255));
    return ds;
}

inline std::unique_ptr<TDataSet> productSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtProduct"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Product"));
    ds->addField(autoId());
    ds->addField(field(QStringLiteral("Name"), TFieldKind::Text, 128, QStringLiteral("Nazwa")));
    ds->addField(field(QStringLiteral("Symbol"), TFieldKind::Text, 12));
    ds->addField(field(QStringLiteral("Date"), TFieldKind::Date, 0, QStringLiteral("Data")));
    ds->addField(field(QStringLiteral("Active"), TFieldKind::Boolean, 0, QStringLiteral("Aktywny")));
    return ds;
}

inline std::unique_ptr<TDataSet> operationSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtOperation"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Operation"));
    // The LEFT JOIN keeps operations with no product, and IFNULL puts a placeholder in place of
    // the missing symbol in FullName.
    ds->setSelectSql(QStringLiteral("SELECT  \n  Operation.*,\n  CONCAT(IFNULL(Product.Symbol, '<symbol?>'), ': ', "
                                    "Operation.Name) AS FullName\nFROM Operation\nLEFT JOIN Product ON "
                                    "Operation.Product_ID = Product.ID"));
    ds->addField(autoId());
    ds->addField(field(QStringLiteral("Product_ID"), TFieldKind::Int64));
    ds->addField(field(QStringLiteral("Numer"), TFieldKind::Int64));
    ds->addField(field(QStringLiteral("Name"), TFieldKind::Text, 128, QStringLiteral("Nazwa")));
    // Size 142 is the 12-character Symbol, the 2 characters of ": " and the 128-character Name;
    // the field is read-only because it comes from the join and not from Operation.
    TFieldDef full = field(QStringLiteral("FullName"), TFieldKind::Text, 142);
    full.readOnly = true;
    ds->addField(full);
    ds->addField(field(QStringLiteral("Time"), TFieldKind::Time, 0, QStringLiteral("Czas")));
    TFieldDef rate = field(QStringLiteral("Rate"), TFieldKind::Float, 0, QStringLiteral("Stawka"));
    rate.displayFormat = QStringLiteral("##0.00");
    ds->addField(rate);
    return ds;
}

/// The values of one field over the loaded rows.
inline QStringList column(const TDataSet& ds, const QString& name)
{
    QStringList out;
    for (qsizetype row = 0; row < ds.RecordCount(); ++row)
        out.append(ds.DisplayText(row, name));
    return out;
}

/// Sets a set's order and filter, filtering only when there is a filter.
inline void setOrderAndFilter(TDataSet& ds, const QList<TSortKey>& sort, const QString& filter)
{
    ds.setSort(sort);
    ds.setFilter(filter);
    // An empty filter turns filtering off instead of applying an empty condition.
    ds.setFiltered(!filter.isEmpty());
}

/// The IDs of Work in the order the work set shows them with this order and
/// filter, read in one go, without pages.
inline QList<qlonglong> wholeOrder(TMyConnection& c, const QList<TSortKey>& sort, const QString& filter)
{
    auto all = workSet(c);
    // A separate set with every row fetched gives the reference order that other reads can be
    // compared with.
    all->setFetchAll(true);
    setOrderAndFilter(*all, sort, filter);
    all->Open();
    QList<qlonglong> ids;
    for (qsizetype row = 0; row < all->RecordCount(); ++row)
        ids.append(all->ValueAt(row, QStringLiteral("ID")).toLongLong());
    return ids;
}

/// Creates Gauge: `rows` readings in a FLOAT column, which arrives with fewer
/// digits than it holds and so cannot mark where a page of its order ends.
inline void makeGauge(TMyConnection& c, int rows)
{
    // The table is dropped first, so repeated calls start from an empty Gauge.
    c.execute(QStringLiteral("DROP TABLE IF EXISTS Gauge"));
    c.execute(QStringLiteral("CREATE TABLE Gauge (ID INT UNSIGNED NOT NULL PRIMARY KEY, Reading FLOAT NULL) "
                             "ENGINE=InnoDB"));
    // Uses the seq_1_to_N table of MariaDB's sequence engine. Readings run from 0 to 9.6 and
    // repeat every 97 rows, for example ID 1 and ID 98 both read 0.1, so many rows tie on the sort
    // value.
    c.execute(
        QStringLiteral("INSERT INTO Gauge (ID, Reading) SELECT seq, (seq MOD 97) / 10 FROM seq_1_to_%1").arg(rows));
}

/// Gauge sorted by its reading, descending.
inline std::unique_ptr<TDataSet> gaugeSet(TMyConnection& c)
{
    auto ds = std::make_unique<TDataSet>(QStringLiteral("mtGauge"));
    ds->setConnection(&c);
    ds->setTableName(QStringLiteral("Gauge"));
    ds->addField(field(QStringLiteral("ID"), TFieldKind::Int64));
    ds->addField(field(QStringLiteral("Reading"), TFieldKind::Float));
    // Only Reading is sorted, so rows with equal readings have no defined order among themselves.
    ds->setSort({{QStringLiteral("Reading"), true}});
    return ds;
}

} // namespace DataSetFixtures
