// The data module's six shared datasets: their fields as the grids show them,
// the rules on their events, and binding them to the live connection.
#include "database/TDM.h"

#include "common/TMoney.h"
#include "database/rules/TMasterDataRules.h"
#include "database/rules/TWorkRules.h"

using namespace Qt::StringLiterals;

namespace {

/// A field of a dataset's own query, posted back to its table.
TFieldDef dataField(const QString& name, TFieldKind kind, int size = 0, const QString& label = {}, int width = 0)
{
    // Sets only name, kind, size, label and width; the other members keep TFieldDef's initial
    // values.
    TFieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.displayLabel = label;
    f.displayWidth = width;
    return f;
}

// Each helper below takes the definition by value and returns the changed copy, so they nest as in
// hidden(centred(dataField(...))).
TFieldDef centred(TFieldDef f)
{
    f.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return f;
}

TFieldDef formatted(TFieldDef f, const QString& format)
{
    // The format is a picture such as "##0.00" or "# ##0.00", as in the calls below.
    f.displayFormat = format;
    return f;
}

TFieldDef hidden(TFieldDef f)
{
    // The field stays in the dataset; only its visible flag is cleared.
    f.visible = false;
    return f;
}

/// The database assigns it on insert.
TFieldDef idField()
{
    // Centred, six wide and read-only, so grids show it but no edit can change it.
    TFieldDef f = centred(dataField(u"ID"_s, TFieldKind::Int64, 0, {}, 6));
    f.autoIncrement = true;
    f.readOnly = true;
    return f;
}

TFieldDef calculatedField(
    const QString& name, TFieldKind kind, int size, const QString& label, const QString& sqlExpression)
{
    TFieldDef f = dataField(name, kind, size, label);
    // The value comes from sqlExpression in the query, where the dataset's own row is aliased q;
    // being read-only, it is never posted.
    f.role = TFieldRole::Calculated;
    f.readOnly = true;
    f.sqlExpression = sqlExpression;
    return f;
}

TFieldDef lookupField(const QString& name, int size, const QString& label, int width, const QString& keyField,
    const QString& lookupSql, const QString& sqlExpression)
{
    // Shown as text. keyField holds the stored ID, lookupSql lists ID and text pairs sorted by
    // text for choosing, and sqlExpression fetches the one text for a row.
    TFieldDef f = dataField(name, TFieldKind::Text, size, label, width);
    f.role = TFieldRole::Lookup;
    f.keyField = keyField;
    f.lookupSql = lookupSql;
    f.sqlExpression = sqlExpression;
    return f;
}

} // namespace

void TDM::createDataSets()
{
    // The rules come first, because the event lambdas below reach them through this when an event
    // fires.
    m_workRules = std::make_unique<TWorkRules>(*this);
    m_masterDataRules = std::make_unique<TMasterDataRules>(*this);
    createParam();
    createWorker();
    createProduct();
    createOperation();
    createOperator();
    createWork();

    // The work register shows worker and operation names (the latter with the
    // product's symbol) through its lookups; a change of those tables must show there.
    for (TDataSet* source : {mtWorker.get(), mtProduct.get(), mtOperation.get()})
        QObject::connect(source, &TDataSet::dataChanged, mtWork.get(), &TDataSet::invalidateLookups);
}

void TDM::createParam()
{
    mtParam = std::make_unique<TDataSet>(u"mtParam"_s);
    mtParam->setTableName(u"Param"_s);
    // Param is keyed by its Symbol text instead of an ID.
    mtParam->setKeyField(u"Symbol"_s);
    mtParam->addField(dataField(u"Symbol"_s, TFieldKind::Text, 32));
    mtParam->addField(dataField(u"Flo"_s, TFieldKind::Float));
    mtParam->addField(dataField(u"Str"_s, TFieldKind::Text, 255));
    // fetchAll reads the whole table at once, unlike Work, which is read in pages.
    mtParam->setFetchAll(true);
}

void TDM::createWorker()
{
    mtWorker = std::make_unique<TDataSet>(u"mtWorker"_s);
    mtWorker->setTableName(u"Worker"_s);
    mtWorker->addField(idField());
    mtWorker->addField(dataField(u"FirstName"_s, TFieldKind::Text, 32, u"Imię"_s, 16));
    mtWorker->addField(dataField(u"LastName"_s, TFieldKind::Text, 64, u"Nazwisko"_s, 20));
    mtWorker->addField(dataField(u"Active"_s, TFieldKind::Boolean, 0, u"Aktywny"_s));
    // Name is LastName, a space and FirstName, each NULL turned into an empty string, so a NULL
    // FirstName leaves a trailing space.
    mtWorker->addField(calculatedField(
        u"Name"_s, TFieldKind::Text, 96, {}, u"CONCAT(IFNULL(q.LastName, ''), ' ', IFNULL(q.FirstName, ''))"_s));
    mtWorker->setFetchAll(true);
    // Each handler hands the dataset to the master-data rules; OnCalcFields also passes the record
    // being computed.
    mtWorker->OnNewRecord = [this](TDataSet& ds) { m_masterDataRules->WorkerNewRecord(ds); };
    mtWorker->BeforePost = [this](TDataSet& ds) { m_masterDataRules->WorkerBeforePost(ds); };
    mtWorker->OnCalcFields = [this](TDataSet& ds, TRecord& r) { m_masterDataRules->WorkerCalcFields(ds, r); };
}

void TDM::createProduct()
{
    mtProduct = std::make_unique<TDataSet>(u"mtProduct"_s);
    mtProduct->setTableName(u"Product"_s);
    mtProduct->addField(idField());
    mtProduct->addField(dataField(u"Name"_s, TFieldKind::Text, 128, u"Nazwa"_s, 32));
    mtProduct->addField(dataField(u"Symbol"_s, TFieldKind::Text, 12));
    mtProduct->addField(dataField(u"Date"_s, TFieldKind::Date, 0, u"Data"_s));
    mtProduct->addField(dataField(u"Active"_s, TFieldKind::Boolean, 0, u"Aktywny"_s));
    mtProduct->setFetchAll(true);
    mtProduct->OnNewRecord = [this](TDataSet& ds) { m_masterDataRules->ProductNewRecord(ds); };
    mtProduct->BeforePost = [this](TDataSet& ds) { m_masterDataRules->ProductBeforePost(ds); };
}

void TDM::createOperation()
{
    mtOperation = std::make_unique<TDataSet>(u"mtOperation"_s);
    mtOperation->setTableName(u"Operation"_s);
    // FullName comes from the join: the product's Symbol, or '<symbol?>' when the product or its
    // symbol is missing, then ': ' and the operation's name.
    mtOperation->setSelectSql(QStringList {
        u"SELECT  "_s,
        u"  Operation.*,"_s,
        u"  CONCAT(IFNULL(Product.Symbol, '<symbol?>'), ': ', Operation.Name) AS FullName"_s,
        u"FROM Operation"_s,
        u"LEFT JOIN Product ON Operation.Product_ID = Product.ID"_s,
    }
                                  .join(u'\n'));
    mtOperation->addField(idField());
    mtOperation->addField(dataField(u"Product_ID"_s, TFieldKind::Int64));
    mtOperation->addField(dataField(u"Numer"_s, TFieldKind::Int64));
    mtOperation->addField(dataField(u"Name"_s, TFieldKind::Text, 128, u"Nazwa"_s, 40));
    // 142 = 12 (Symbol) + 2 (": ") + 128 (Name), the longest possible FullName.
    TFieldDef fullName = dataField(u"FullName"_s, TFieldKind::Text, 142, {}, 32);
    fullName.readOnly = true; // made by the query, not a column of Operation
    mtOperation->addField(fullName);
    mtOperation->addField(centred(dataField(u"Time"_s, TFieldKind::Time, 0, u"Czas"_s)));
    mtOperation->addField(formatted(dataField(u"Rate"_s, TFieldKind::Float, 0, u"Stawka"_s), u"##0.00"_s));
    // TxR is TIME_TO_SEC(Time) × Rate / 60, rounded by TMoney::RoundedSql. Time 00:30:00 and Rate
    // 2.00 give 1800 × 2 / 60 = 60.00; a NULL time or rate counts as 0.
    mtOperation->addField(
        formatted(calculatedField(u"TxR"_s, TFieldKind::Float, 0, u"Iloczyn"_s,
                      TMoney::RoundedSql(u"IFNULL(TIME_TO_SEC(q.Time), 0) * IFNULL(q.Rate, 0) / 60"_s)),
            u"##0.00"_s));
    mtOperation->setFetchAll(true);
    mtOperation->OnNewRecord = [this](TDataSet& ds) { m_masterDataRules->OperationNewRecord(ds); };
    mtOperation->OnCalcFields = [this](TDataSet& ds, TRecord& r) { m_masterDataRules->OperationCalcFields(ds, r); };
}

void TDM::createOperator()
{
    mtOperator = std::make_unique<TDataSet>(u"mtOperator"_s);
    mtOperator->setTableName(u"Operator"_s);
    mtOperator->addField(idField());
    mtOperator->addField(dataField(u"Login"_s, TFieldKind::Text, 32, {}, 12));
    mtOperator->addField(dataField(u"Pass"_s, TFieldKind::Text, 32, u"Hasło"_s, 20));
    mtOperator->addField(centred(dataField(u"Rights"_s, TFieldKind::Text, 8, u"Uprawnienia"_s, 12)));
    mtOperator->addField(centred(dataField(u"Active"_s, TFieldKind::Boolean, 0, u"Aktywny"_s)));
    mtOperator->setFetchAll(true);
    // Operator rows pass OperatorBeforePost before posting and OperatorBeforeDelete before
    // deleting; there is no new-record rule.
    mtOperator->BeforePost = [this](TDataSet& ds) { m_masterDataRules->OperatorBeforePost(ds); };
    mtOperator->BeforeDelete = [this](TDataSet& ds) { m_masterDataRules->OperatorBeforeDelete(ds); };
}

void TDM::createWork()
{
    mtWork = std::make_unique<TDataSet>(u"mtWork"_s);
    mtWork->setTableName(u"Work"_s);
    mtWork->addField(idField());
    mtWork->addField(dataField(u"Date"_s, TFieldKind::Date, 0, u"Data"_s));
    // Worker_ID stays hidden; the grid shows the Worker lookup built from it.
    mtWork->addField(hidden(centred(dataField(u"Worker_ID"_s, TFieldKind::Int64, 0, {}, 6))));
    // The names use the same LastName, space, FirstName form as mtWorker's Name, so both read
    // alike.
    mtWork->addField(lookupField(u"Worker"_s, 96, u"Pracownik"_s, 20, u"Worker_ID"_s,
        u"SELECT ID, CONCAT(IFNULL(LastName, ''), ' ', IFNULL(FirstName, '')) FROM Worker ORDER BY 2"_s,
        u"(SELECT CONCAT(IFNULL(w.LastName, ''), ' ', IFNULL(w.FirstName, '')) FROM Worker w"
        " WHERE w.ID = q.Worker_ID)"_s));
    // A one-letter state; the data module's row colours name C, U and D.
    mtWork->addField(centred(dataField(u"State"_s, TFieldKind::FixedChar, 1, u"Status"_s, 6)));
    // Operation_ID is hidden behind the Operation lookup, whose text repeats mtOperation's
    // FullName expression.
    mtWork->addField(hidden(dataField(u"Operation_ID"_s, TFieldKind::Int64)));
    mtWork->addField(lookupField(u"Operation"_s, 142, u"Czynność"_s, 40, u"Operation_ID"_s,
        u"SELECT Operation.ID, CONCAT(IFNULL(Product.Symbol, '<symbol?>'), ': ', Operation.Name)"
        " FROM Operation LEFT JOIN Product ON Operation.Product_ID = Product.ID ORDER BY 2"_s,
        u"(SELECT CONCAT(IFNULL(p.Symbol, '<symbol?>'), ': ', o.Name) FROM Operation o"
        " LEFT JOIN Product p ON o.Product_ID = p.ID WHERE o.ID = q.Operation_ID)"_s));
    mtWork->addField(centred(dataField(u"Time"_s, TFieldKind::Time, 0, u"Czas"_s)));
    // Work's Rate shows with format 0.00, while Operation's uses ##0.00.
    mtWork->addField(formatted(centred(dataField(u"Rate"_s, TFieldKind::Float, 0, u"Stawka"_s)), u"0.00"_s));
    mtWork->addField(centred(dataField(u"Quantity"_s, TFieldKind::Int64, 0, u"Ilość"_s, 8)));
    mtWork->addField(dataField(u"Info"_s, TFieldKind::Text, 255, u"Komentarz"_s, 12));
    mtWork->addField(centred(dataField(u"DefTime"_s, TFieldKind::Time, 0, u"Norma"_s, 8)));
    mtWork->addField(centred(dataField(u"ExpTime"_s, TFieldKind::Time, 0, u"Wg normy"_s, 8)));
    // Rows with Productivity below 100 take the data module's clBelowNorm colour.
    mtWork->addField(dataField(u"Productivity"_s, TFieldKind::Integer, 0, u"Wydajność [%]"_s, 8));
    mtWork->addField(formatted(dataField(u"Value"_s, TFieldKind::Float, 0, u"Koszt"_s, 12), u"# ##0.00"_s));
    mtWork->addField(centred(dataField(u"CMod"_s, TFieldKind::FixedChar, 1, u"Tryb"_s, 4)));
    // Work grows to a million rows: it is read page by page, never whole. Its
    // footer sums come from the day sums Work's triggers keep, when it is
    // limited by the date alone.
    mtWork->setSummarySource({u"WorkDaySum"_s, {u"Date"_s}, u"cnt"_s,
        {{u"Time"_s, u"timeSum"_s, u"timeCnt"_s}, {u"Quantity"_s, u"qtySum"_s, u"qtyCnt"_s},
            {u"Value"_s, u"valSum"_s, u"valCnt"_s}}});
    // Work has four hooks into TWorkRules, including one for a failed post.
    mtWork->OnNewRecord = [this](TDataSet& ds) { m_workRules->NewRecord(ds); };
    mtWork->BeforePost = [this](TDataSet& ds) { m_workRules->BeforePost(ds); };
    mtWork->AfterPost = [this](TDataSet& ds) { m_workRules->AfterPost(ds); };
    // The exception is not passed on; PostError receives only the dataset.
    mtWork->OnPostError = [this](TDataSet& ds, const std::exception&) { m_workRules->PostError(ds); };
}

QList<TDataSet*> TDM::DataSets() const
{
    // Plain pointers; the unique_ptr members keep ownership.
    return {mtParam.get(), mtWorker.get(), mtProduct.get(), mtOperation.get(), mtOperator.get(), mtWork.get()};
}

void TDM::ReconnectTables(const TLogFN& log)
{
    for (TDataSet* dataSet : DataSets()) {
        // Every dataset is bound, even one skipped below, so a later Open finds the connection.
        dataSet->setConnection(&mc);
        if (dataSet->Tag() == 227)
            continue;
        if (log)
            log(u"Łączenie z : %1"_s.arg(dataSet->Name()));
        // Open throws on a database error, so datasets after a failing one stay unopened.
        dataSet->Open();
    }
}
