#pragma once

#include "database/dataset/TFieldList.h"
#include "database/dataset/TRecord.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

class TMyConnection;

enum class TDataSetState
{
    Inactive, ///< closed
    Browse, ///< open, no pending change
    Edit, ///< the current row is being changed
    Insert, ///< a new row, appended at the end of the loaded rows, not yet saved
};

/// Aggregates a grid footer asks for; computed in SQL over the whole filtered set.
enum class TAggregate
{
    Count, ///< number of rows
    Sum, ///< sum of a number; for a time field the sum of its seconds
    Min,
    Max,
};

/// One sort key; several keys sort in order, ties always end on the key field.
struct TSortKey
{
    QString field;
    bool descending = false;
};

/// A table (or query) of the database edited row by row, the way every window
/// of the program shows and changes data.
///
/// Rows are fetched page by page in SQL order as they are needed (RecordCount
/// grows as the grid scrolls, CanFetchMore tells whether more exist), so a
/// table of a million rows opens as fast as a small one. Last reads the count
/// and the last page; the rows between are then read where they are looked at. Sorting, filtering
/// and footer sums run in SQL over the whole filtered set. Small tables are
/// opened with setFetchAll(true).
///
/// Editing: Append adds a row at the end of the loaded rows (rows are never
/// inserted in the middle), Edit starts changing the current row, Post saves
/// it with one INSERT or UPDATE (bound parameters) and re-reads the saved row,
/// Cancel drops the change, Delete removes the current row. Moving the cursor
/// while editing posts first.
///
/// Events: OnNewRecord after Append has made the empty row; BeforePost before
/// saving, AfterPost after, OnPostError when saving failed; BeforeDelete before
/// deleting; OnCalcFields for every row read or changed. An event refuses by
/// throwing TAbort (after telling the user) or TError; the operation is then abandoned and the
/// exception reaches the caller, with the dataset still in Edit or Insert and
/// the user's values kept. A database error of Post is thrown as TDbError the
/// same way: nothing is saved, the row stays editable.
class TDataSet : public QObject
{
    Q_OBJECT

public:
    explicit TDataSet(const QString& name, QObject* parent = nullptr);
    ~TDataSet() override;

    // ---- definition (while closed) ----
    QString Name() const { return objectName(); }
    /// The connection is borrowed; it must outlive the dataset.
    void setConnection(TMyConnection* connection);
    TMyConnection* connection() const { return m_connection; }
    /// The table that posts go to; also the source when no select text is set.
    void setTableName(const QString& table);
    QString TableName() const { return m_tableName; }
    /// A query dataset's text; the rows are read as "SELECT … FROM (<text>) AS q".
    void setSelectSql(const QString& sql);
    QString SelectSql() const;
    /// The field identifying a row for UPDATE/DELETE and refresh ("ID"; "Symbol" for Param).
    void setKeyField(const QString& field);
    QString KeyField() const { return m_keyField; }
    void addField(const TFieldDef& field);
    const TFieldList& Fields() const;
    TFieldDef& FieldDef(const QString& name); ///< to change captions and widths per window
    void setFetchAll(bool all);
    void setPageSize(int rows);
    /// Tag 227 marks a dataset that ReconnectTables leaves closed.
    void setTag(int tag) { m_tag = tag; }
    int Tag() const { return m_tag; }

    // ---- opening ----
    void Open(); ///< throws TDbError; the dataset then stays closed
    void Close(); ///< drops a pending change
    bool Active() const;
    /// Reads the rows again (as many as were loaded) and puts the cursor back on
    /// the row with the same key when it still exists, else on the nearest position.
    void Refresh();
    /// Reads rows first..last again by their keys, so that other operators'
    /// changes show without reading the whole set: a changed row is replaced,
    /// one deleted (or no longer matching the filter) leaves. Only while no
    /// row is being edited; returns whether anything changed.
    bool RefreshRows(qsizetype first, qsizetype last);
    TDataSetState State() const;

    // ---- cursor ----
    qsizetype RecordCount() const; ///< rows loaded so far (all after Last), with a pending new row
    bool CanFetchMore() const;
    void FetchMore(); ///< loads the next page
    void FetchAll();
    bool IsEmpty() const;
    qsizetype RecNo() const; ///< 0-based current row; -1 when empty
    void SetRecNo(qsizetype row); ///< posts a pending change first
    void First();
    void Next(); ///< fetches the next page when at the end of the loaded rows
    void Prior();
    /// On a large set: the count and the last page are read, the rows between
    /// are read where they are looked at (RecordCount is then the whole count).
    void Last();
    bool Eof() const;
    bool Bof() const;
    /// Moves to the first row (in the current order) whose field equals `value`,
    /// or starts with it when `partial`; case-insensitive for texts. Fetches
    /// further pages as needed. False, and the cursor unchanged, when none matches.
    bool Locate(const QString& field, const QVariant& value, bool partial = false);

    // ---- values ----
    /// The current row's value (the edit buffer while editing); null variant for NULL.
    QVariant Value(const QString& field) const;
    QVariant ValueAt(qsizetype row, const QString& field) const;
    QVariant ValueAt(qsizetype row, qsizetype fieldIndex) const;
    bool IsNull(const QString& field) const { return Value(field).isNull(); }
    /// Sets a field of the row being edited or inserted. Accepts a value of the
    /// field's type, a null variant, or a text to convert; a text that does not
    /// convert, a text longer than the field, or a lookup text that is not in
    /// the lookup list is refused with a TError in Polish and the old value
    /// stays. Throws TError when not in Edit or Insert.
    void SetValue(const QString& field, const QVariant& value);
    /// The value as a grid shows it (formats, hh:mm:ss, lookup text).
    QString DisplayText(qsizetype row, const QString& field) const;
    QString AsString(const QString& field) const; ///< current row's DisplayText; "" for NULL
    /// Lookup fields: every (key, text) pair the lookup offers.
    QList<QPair<QVariant, QString>> LookupList(const QString& field) const;
    /// Distinct values of a field over the filtered set, sorted, at most `limit`
    /// (for the column filter drop-downs).
    QList<QVariant> DistinctValues(const QString& field, int limit = 1000) const;

    // ---- editing ----
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    /// Throws TError ("Tabela jest tylko do odczytu.") on Append, Edit and Delete when set.
    void setReadOnly(bool readOnly);
    bool ReadOnly() const;
    /// True when the row being edited differs from its saved values; a new row
    /// only once a value was set after its defaults. Leaving a new row that is
    /// not modified drops it.
    bool Modified() const;

    // ---- filter and order ----
    /// A filter text such as `Date > "2026-02-28"` or `ID IN (1, 2, 3)`: field
    /// names, comparisons (= <> < > <= >=), LIKE, IN (…), IS [NOT] NULL, AND,
    /// OR, NOT, brackets, quoted texts and numbers. It is parsed into SQL with
    /// every literal escaped; an invalid text throws TError when applied.
    void setFilter(const QString& filter);
    QString Filter() const;
    void setFiltered(bool filtered); ///< reopens an open dataset
    bool Filtered() const;
    /// Per-column conditions of the grid's filter drop-downs, in the same
    /// language as Filter, combined with AND; an empty text removes one.
    void setColumnFilter(const QString& field, const QString& condition);
    void clearColumnFilters();
    QString ColumnFilter(const QString& field) const;
    /// A text that stays the same while the same rows are shown in whatever
    /// order: the master value, the filter and the column filters as applied.
    /// Views keep sums over the rows until it changes (or the data does).
    QString RowSetKey() const;
    void setSort(const QList<TSortKey>& keys); ///< reopens an open dataset
    QList<TSortKey> Sort() const;

    // ---- master-detail ----
    /// Shows only rows whose `detailField` equals the master's current
    /// `masterField`, follows the master's cursor, and gives new rows that
    /// value. The master is borrowed. clearMaster() shows all rows again.
    ///
    /// A master row being inserted has no key yet: a new detail row made
    /// meanwhile waits with an empty link. When the master row is saved (also
    /// from the detail's OnNewRecord, and before the master moves on) the new
    /// detail row stays open, takes the new key and follows the new master's
    /// rows; when the master row is cancelled instead, so is the detail row.
    /// Rows the detail cannot read when the master moves are reported with
    /// ShowError and leave the detail open and empty.
    void setMaster(TDataSet* master, const QString& masterField, const QString& detailField);
    void clearMaster();
    TDataSet* Master() const;

    // ---- sums ----
    /// In SQL over the filtered set (all rows, not only the loaded ones): a Time sum in seconds (qlonglong), a
    /// formatted Float's sum of the values as shown (each rounded to its decimals, TMoney); null when no rows.
    QVariant Aggregate(const QString& field, TAggregate kind) const;
    /// Several aggregates (field, kind) in one statement, one pass over the
    /// filtered set; the values in the same order (the field of a Count is not read).
    QList<QVariant> Aggregates(const QList<QPair<QString, TAggregate>>& wanted) const;

    /// Visits every row of the filtered set in the current order, page by page,
    /// without keeping them (exports). The calculated and lookup fields are filled.
    void ForEachRow(const std::function<void(const TRecord&)>& visit) const;

    /// Drops the cached lookup lists; they are read again when next needed and
    /// lookupsChanged() tells the views. The data module connects the
    /// dataChanged() of the lookup source datasets to it.
    void invalidateLookups();

    // ---- events ----
    std::function<void(TDataSet&)> OnNewRecord;
    std::function<void(TDataSet&)> BeforePost;
    std::function<void(TDataSet&)> AfterPost;
    /// Post failed after BeforePost had run (a database error, a missing
    /// table): the error still reaches Post's caller afterwards, so this only
    /// undoes what BeforePost started and AfterPost would have ended.
    std::function<void(TDataSet&, const std::exception&)> OnPostError;
    std::function<void(TDataSet&)> BeforeDelete;
    std::function<void(TDataSet&)> AfterDelete;
    std::function<void(TDataSet&, TRecord&)> OnCalcFields;

    // ---- sums kept by the database ----
    /// A table the database keeps up to date with sums of this dataset's rows
    /// per group (Work's per day). Aggregates reads it instead of the rows when
    /// every aggregate asked is a Count or a Sum of a described field and the
    /// rows are limited by nothing but conditions on the grouping fields (no
    /// master; the filter and the column filters name only those): then the
    /// same conditions pick whole groups there, and the answer is the same.
    struct TSummarySource
    {
        struct TSummed
        {
            QString field; ///< the dataset's field
            QString sumColumn; ///< its sum per group as Aggregate sums it (seconds, shown amounts)
            QString countColumn; ///< how many of its values per group are not NULL
        };
        QString table; ///< empty: no summary, every aggregate reads the rows
        QList<QString> groupFields; ///< data fields; the table has a column of the same name for each
        QString countColumn; ///< rows per group
        QList<TSummed> sums;
    };
    void setSummarySource(const TSummarySource& source);
    const TSummarySource& SummarySource() const;

signals:
    void opened();
    void closed();
    void stateChanged(TDataSetState state);
    /// The cursor moved to `row` (-1 when empty).
    void currentChanged(qsizetype row);
    /// All rows were read again (open, refresh, filter, sort, master move).
    void rowsReset();
    void rowsAppended(qsizetype first, qsizetype last);
    void rowChanged(qsizetype row);
    void rowRemoved(qsizetype row);
    /// Posted, deleted or refreshed: lookups of other datasets read again.
    void dataChanged();
    /// Lookup texts were dropped and will be read again: views repaint those columns.
    void lookupsChanged();

private:
    class TPrivate;
    std::unique_ptr<TPrivate> d;
    TMyConnection* m_connection = nullptr;
    QString m_tableName;
    QString m_keyField = QStringLiteral("ID");
    int m_tag = 0;
};
