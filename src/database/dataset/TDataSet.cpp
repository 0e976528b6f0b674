// Interim skeleton: the declarations are in use by the data module; the
// engine itself is written next. Every call refuses until then.
#include "database/dataset/TDataSet.h"

#include "shell/Errors.h"

namespace {
[[noreturn]] void notReady()
{
    throw TError(QStringLiteral("Zbiór danych nie jest jeszcze dostępny."));
}
} // namespace

class TDataSet::TPrivate
{
public:
    TFieldList fields;
};

TDataSet::TDataSet(const QString& name, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<TPrivate>())
{
    setObjectName(name);
}

TDataSet::~TDataSet() = default;

void TDataSet::setConnection(TMyConnection* connection)
{
    m_connection = connection;
}
void TDataSet::setTableName(const QString& table)
{
    m_tableName = table;
}
void TDataSet::setSelectSql(const QString&)
{
    notReady();
}
QString TDataSet::SelectSql() const
{
    notReady();
}
void TDataSet::setKeyField(const QString& field)
{
    m_keyField = field;
}
void TDataSet::addField(const TFieldDef&)
{
    notReady();
}
const TFieldList& TDataSet::Fields() const
{
    return d->fields;
}
TFieldDef& TDataSet::FieldDef(const QString&)
{
    notReady();
}
void TDataSet::setFetchAll(bool)
{
    notReady();
}
void TDataSet::setPageSize(int)
{
    notReady();
}
void TDataSet::Open()
{
    notReady();
}
void TDataSet::Close() { }
bool TDataSet::Active() const
{
    return false;
}
void TDataSet::Refresh()
{
    notReady();
}
TDataSetState TDataSet::State() const
{
    return TDataSetState::Inactive;
}
qsizetype TDataSet::RecordCount() const
{
    return 0;
}
bool TDataSet::CanFetchMore() const
{
    return false;
}
void TDataSet::FetchMore()
{
    notReady();
}
void TDataSet::FetchAll()
{
    notReady();
}
bool TDataSet::IsEmpty() const
{
    return true;
}
qsizetype TDataSet::RecNo() const
{
    return -1;
}
void TDataSet::SetRecNo(qsizetype)
{
    notReady();
}
void TDataSet::First()
{
    notReady();
}
void TDataSet::Next()
{
    notReady();
}
void TDataSet::Prior()
{
    notReady();
}
void TDataSet::Last()
{
    notReady();
}
bool TDataSet::Eof() const
{
    return true;
}
bool TDataSet::Bof() const
{
    return true;
}
bool TDataSet::Locate(const QString&, const QVariant&, bool)
{
    notReady();
}
QVariant TDataSet::Value(const QString&) const
{
    notReady();
}
QVariant TDataSet::ValueAt(qsizetype, const QString&) const
{
    notReady();
}
QVariant TDataSet::ValueAt(qsizetype, qsizetype) const
{
    notReady();
}
void TDataSet::SetValue(const QString&, const QVariant&)
{
    notReady();
}
QString TDataSet::DisplayText(qsizetype, const QString&) const
{
    notReady();
}
QString TDataSet::AsString(const QString&) const
{
    notReady();
}
QList<QPair<QVariant, QString>> TDataSet::LookupList(const QString&) const
{
    notReady();
}
QList<QVariant> TDataSet::DistinctValues(const QString&, int) const
{
    notReady();
}
void TDataSet::Append()
{
    notReady();
}
void TDataSet::Edit()
{
    notReady();
}
void TDataSet::Post()
{
    notReady();
}
void TDataSet::Cancel()
{
    notReady();
}
void TDataSet::Delete()
{
    notReady();
}
void TDataSet::setReadOnly(bool)
{
    notReady();
}
bool TDataSet::ReadOnly() const
{
    return false;
}
bool TDataSet::Modified() const
{
    return false;
}
void TDataSet::setFilter(const QString&)
{
    notReady();
}
QString TDataSet::Filter() const
{
    return {};
}
void TDataSet::setFiltered(bool)
{
    notReady();
}
bool TDataSet::Filtered() const
{
    return false;
}
void TDataSet::setColumnFilter(const QString&, const QString&)
{
    notReady();
}
void TDataSet::clearColumnFilters()
{
    notReady();
}
QString TDataSet::ColumnFilter(const QString&) const
{
    return {};
}
void TDataSet::setSort(const QList<TSortKey>&)
{
    notReady();
}
QList<TSortKey> TDataSet::Sort() const
{
    return {};
}
void TDataSet::setMaster(TDataSet*, const QString&, const QString&)
{
    notReady();
}
void TDataSet::clearMaster() { }
TDataSet* TDataSet::Master() const
{
    return nullptr;
}
QVariant TDataSet::Aggregate(const QString&, TAggregate) const
{
    notReady();
}
void TDataSet::ForEachRow(const std::function<void(const TRecord&)>&) const
{
    notReady();
}
