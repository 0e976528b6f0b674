// Sorting by a lookup field's text (the worker's or the operation's name) reads
// the names group by group through the index on the link column; the rows must
// come in exactly the order of the plain "ORDER BY text, ID" the server gives,
// ties, Polish letters, letter case and rows without a name included, page
// after page, whole, and streamed.
#include "DataSetFixtures.h"
#include "TestDatabase.h"
#include "WorkOwners.h"

#include "database/dataset/TDataSet.h"

#include <QTest>

using namespace DataSetFixtures;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 1500;

const QString kOperationSql = u"SELECT CONCAT(IFNULL(p.Symbol, '<symbol?>'), ': ', o.Name) FROM Operation o"
                              " LEFT JOIN Product p ON o.Product_ID = p.ID WHERE o.ID = q.Operation_ID"_s;

/// The register's dataset with the operation's name as a second lookup, as the data module has it.
std::unique_ptr<TDataSet> registerSet(TMyConnection& c)
{
    auto ds = workSet(c);
    TFieldDef operation = field(u"Operation"_s, TFieldKind::Text, 142, u"Czynność"_s);
    operation.role = TFieldRole::Lookup;
    operation.keyField = u"Operation_ID"_s;
    operation.lookupSql = u"SELECT Operation.ID, CONCAT(IFNULL(Product.Symbol, '<symbol?>'), ': ', Operation.Name)"
                          " FROM Operation LEFT JOIN Product ON Operation.Product_ID = Product.ID ORDER BY 2"_s;
    operation.sqlExpression = kOperationSql;
    ds->addField(operation);
    return ds;
}

/// The IDs in the order of one plain statement sorting by the text and the ID.
QList<qlonglong> plainOrder(TMyConnection& c, const QString& field, bool descending, const QString& where)
{
    const QString text = field == u"Worker"_s ? workerNameSql() : kOperationSql;
    const QString direction = descending ? u" DESC"_s : QString();
    const TExecResult r = c.execute(u"SELECT q.ID FROM Work q %1 ORDER BY (%2)%3, q.ID%3"_s.arg(
        where.isEmpty() ? QString() : u"WHERE "_s + where, text, direction));
    QList<qlonglong> ids;
    for (const QList<QVariant>& row : r.first().rows)
        ids.append(row.at(0).toLongLong());
    return ids;
}

QList<qlonglong> loadedIds(const TDataSet& ds)
{
    QList<qlonglong> ids;
    for (qsizetype row = 0; row < ds.RecordCount(); ++row)
        ids.append(ds.ValueAt(row, u"ID"_s).toLongLong());
    return ids;
}

} // namespace

class TestDataSetLookupOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rowsComeInThePlainOrder_data();
    void rowsComeInThePlainOrder();
    void aRowPostedMeanwhileIsNotRepeated();

private:
    std::unique_ptr<TestDatabase> db;
};

void TestDataSetLookupOrder::initTestCase()
{
    db = std::make_unique<TestDatabase>();
    db->emptyTables();
    TMyConnection& c = db->connection();
    // Polish letters sort after their plain ones (Ł after L, Ś after S, Ż and Ź
    // after Z); letter case does not count, so "adamska Anna" ties with
    // "Adamska Anna", and workers 3 and 4 share a name outright. Worker 9 has no
    // last name: no text, as if there were no worker.
    c.execute(u"INSERT INTO Worker (ID, FirstName, LastName) VALUES (1, 'Anna', 'adamska'), (2, 'Anna', 'Adamska'), "
              "(3, 'Jan', 'Nowak'), (4, 'Jan', 'Nowak'), (5, 'Łucja', 'Łada'), (6, 'Ewa', 'Lis'), "
              "(7, 'Piotr', 'Żak'), (8, 'Olga', 'Źrebiec'), (9, 'Bez', NULL), (10, 'Zofia', 'Ślusarz'), "
              "(11, 'Adam', 'Sowa'), (12, 'Nikt', 'Niepracujący')"_s);
    c.execute(u"INSERT INTO Product (ID, Name, Symbol) VALUES (1, 'Stół', 'ST'), (2, 'Szafa', NULL)"_s);
    // Operation 4 has no name: no text; operations 2 and 5 share theirs.
    c.execute(u"INSERT INTO Operation (ID, Product_ID, Numer, Name) VALUES (1, 1, 1, 'Cięcie'), (2, 1, 2, 'Łączenie'), "
              "(3, 2, 1, 'Szlif'), (4, 2, 2, NULL), (5, 1, 3, 'łączenie'), (6, 7, 1, 'Bez wyrobu')"_s);
    // Worker 0 and operation 0 are gone from their tables (deleted before the
    // database refused that); NULL links too.
    WorkOwners::WithoutCheck(c, [&] {
        c.execute(u"INSERT INTO Work (ID, Date, Worker_ID, State, Operation_ID, Quantity) SELECT seq, "
                  "DATE('2026-03-01') - INTERVAL (seq MOD 40) DAY, IF(seq MOD 17 = 0, NULL, seq MOD 12), 'P', "
                  "IF(seq MOD 19 = 0, NULL, seq MOD 7), 1 + seq MOD 20 FROM seq_1_to_%1"_s.arg(kRows));
    });
}

void TestDataSetLookupOrder::rowsComeInThePlainOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("where"); // the filter as plain SQL

    QTest::newRow("worker ascending: no name first") << u"Worker"_s << false << QString() << QString();
    QTest::newRow("worker descending: no name last") << u"Worker"_s << true << QString() << QString();
    QTest::newRow("worker, filtered to a few days")
        << u"Worker"_s << false << u"Date BETWEEN \"2026-02-01\" AND \"2026-02-03\""_s
        << u"q.Date BETWEEN '2026-02-01' AND '2026-02-03'"_s;
    QTest::newRow("worker descending, filter leaving out whole names")
        << u"Worker"_s << true << u"Worker_ID IN (1, 3, 5) OR Worker_ID IS NULL"_s
        << u"q.Worker_ID IN (1, 3, 5) OR q.Worker_ID IS NULL"_s;
    QTest::newRow("operation ascending") << u"Operation"_s << false << QString() << QString();
    QTest::newRow("operation descending") << u"Operation"_s << true << QString() << QString();
    QTest::newRow("operation, filter with no rows")
        << u"Operation"_s << false << u"Quantity > 99"_s << u"q.Quantity > 99"_s;
}

void TestDataSetLookupOrder::rowsComeInThePlainOrder()
{
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QString, filter);
    QFETCH(QString, where);

    const QList<qlonglong> expected = plainOrder(db->connection(), field, descending, where);
    auto ds = registerSet(db->connection());
    ds->setPageSize(7); // pages end inside groups and on their edges
    setOrderAndFilter(*ds, {{field, descending}}, filter);
    ds->Open();
    QCOMPARE(ds->RecordCount(), std::min<qsizetype>(7, expected.size()));
    while (ds->CanFetchMore())
        ds->FetchMore();
    QCOMPARE(loadedIds(*ds), expected);

    QList<qlonglong> streamed;
    ds->ForEachRow([&](const TRecord& r) { streamed.append(r.value(u"ID"_s).toLongLong()); });
    QCOMPARE(streamed, expected);

    ds->Refresh(); // all the loaded rows at once
    QCOMPARE(loadedIds(*ds), expected);

    ds->Close();
    ds->setPageSize(200);
    ds->Open();
    ds->Last(); // every remaining row in one read
    QCOMPARE(loadedIds(*ds), expected);
}

void TestDataSetLookupOrder::aRowPostedMeanwhileIsNotRepeated()
{
    auto ds = registerSet(db->connection());
    ds->setPageSize(5);
    ds->setSort({{u"Worker"_s, false}});
    ds->Open();
    ds->Append();
    ds->SetValue(u"Date"_s, QDate(2026, 3, 2));
    ds->SetValue(u"Worker_ID"_s, 2); // "Adamska Anna", early in the order
    ds->Post();
    const qlonglong posted = ds->Value(u"ID"_s).toLongLong();
    while (ds->CanFetchMore())
        ds->FetchMore();
    const QList<qlonglong> ids = loadedIds(*ds);
    QCOMPARE(ids.count(posted), 1);
    QCOMPARE(ids.size(), kRows + 1);
    db->connection().execute(u"DELETE FROM Work WHERE ID = %1"_s.arg(posted));
}

QTEST_GUILESS_MAIN(TestDataSetLookupOrder)
#include "TestDataSetLookupOrder.moc"
