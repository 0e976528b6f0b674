#pragma once

// The state behind TDataSet, shared by its implementation files only.

#include "database/TSqlParams.h"
#include "database/dataset/TDataSet.h"
#include "database/dataset/TRowStore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <optional>

class TResultSet;

class TDataSet::TPrivate
{
public:
    struct TLookup
    {
        bool loaded = false;
        QList<QPair<QVariant, QString>> list;
        QHash<QString, QString> byKey; // key as text -> shown text
        QString keyColumn;
        QString textColumn;
    };

    /// An order by one lookup field's text, read group by group so that no page
    /// sorts the whole table: the link values sharing a text form a group, the
    /// groups run in the order of their texts (ranked by the server, so its
    /// collation decides, ties included), and a group's rows run by the key
    /// through an index on the link column. Rows without a text (no link, a
    /// link the lookup does not know, a null text) form one group, first when
    /// ascending and last when descending, where NULL sorts. The rows come in
    /// exactly the order of "ORDER BY text, key".
    struct TLookupWalk
    {
        QString linkSql; // the link column over the derived table q
        qsizetype linkField = -1;
        bool descending = false;
        QList<QList<QVariant>> groups; // link values per group, in reading order
        qsizetype nullGroup = -1; // the group that also takes the rows without a link
        QHash<QString, qsizetype> groupOf; // link value as text -> group

        // Where reading has got to: rows of earlier groups, and of this group
        // up to this key, are read.
        qsizetype group = 0;
        QVariant lastKey;
    };

    /// The conditions and order the rows are read with, fixed when they are (re)read.
    struct TQueryShape
    {
        QString where; // without the word WHERE; empty for none
        TSqlParams params;
        QString order;
        QList<QPair<QString, bool>> orderTerms; // the order's expressions and whether descending; the key last
        qsizetype walkField = -1; // a lookup field sorted by walking its groups, prepared on the first read
        std::optional<TLookupWalk> walk;

        /// " WHERE <where>", or nothing when there is no condition.
        QString whereClause() const { return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where; }
    };

    /// Where a streamed read has got to in the order: the last row's values
    /// of the order's expressions, as the server gave them.
    struct TKeysetBound
    {
        QList<QVariant> values;
        bool usable = false; // false: the values cannot bound the next page exactly
    };

    explicit TPrivate(TDataSet* owner)
        : q(owner)
    { }

    TDataSet* q;
    std::shared_ptr<TFieldList> fields = std::make_shared<TFieldList>();
    QString selectSql;
    bool fetchAll = false;
    int pageSize = 200;
    bool readOnly = false;

    bool active = false;
    TDataSetState state = TDataSetState::Inactive;
    /// The rows in the set's order. After Last on a large set it has as many
    /// places as the set has rows but only the pages looked at are read (`sparse`).
    TRowStore rows;
    bool sparse = false;
    QSet<QString> keys; // keys of the loaded rows, so a later page never repeats one
    /// Rows inserted here into a sparse set: they stay at its end, where they were
    /// typed, so pages read later in the middle leave them out.
    QSet<QString> strays;
    qsizetype dbOffset = 0; // rows consumed from the SQL order so far
    bool moreRows = false;
    qsizetype cur = -1;
    bool bof = true;
    bool eof = true;
    QList<QVariant> buffer; // the row being edited or inserted
    QList<QVariant> original;
    bool appending = false; // inside Append's OnNewRecord: the new row is not finished
    bool touched = false; // a value was set since the new row's defaults: leaving it saves it
    quint64 generation = 0; // counts the times all rows were read again

    QString filter;
    bool filtered = false;
    QMap<qsizetype, QString> columnFilters; // field index -> condition
    QList<TSortKey> sort;

    QPointer<TDataSet> master;
    QString masterField;
    QString detailField;
    QVariant masterValue;
    QList<QMetaObject::Connection> masterLinks;
    QList<QPointer<TDataSet>> details;

    QSet<QString> tableColumns; // lower-case columns of the table that posts go to
    QSet<QString> notNullColumns; // of those, the NOT NULL ones: a NULL leaves them to their default
    QHash<qsizetype, TLookup> lookups;
    TQueryShape shape;

    bool editing() const { return state == TDataSetState::Edit || state == TDataSetState::Insert; }

    // ---- SQL (TDataSetSql.cpp) ----
    /// A table or column name in backquotes, a backquote inside doubled.
    static QString quoteName(const QString& name);
    /// Whether a value is unchanged; a null equals only a null.
    static bool sameValue(const QVariant& a, const QVariant& b);
    void requireConnection() const;
    qsizetype keyIndex() const;
    QString keyText(const QList<QVariant>& values) const;
    /// The dataset's query, without a trailing semicolon.
    QString baseSql() const;
    /// How SQL names a field over the derived table q; throws TError when it cannot.
    QString columnSql(qsizetype field);
    /// Master link, filter and column filters (one column filter may be left out) and the order.
    TQueryShape buildShape(qsizetype skipColumnFilter = -1);
    /// "SELECT q.*, helpers[, extra columns] FROM (<query>) AS q".
    QString selectClause(const QStringList& extraColumns = {}) const;
    /// Rows in field order with their calculated fields; limit < 0 reads all.
    /// With `bound`, the last row's order values are stored there as well.
    QList<QList<QVariant>> readRows(
        const TQueryShape& shape, qsizetype offset, qsizetype limit, TKeysetBound* bound = nullptr);
    /// The shape's rows after `bound` in its order: the shape with one more condition.
    static TQueryShape after(const TQueryShape& shape, const TKeysetBound& bound);
    QList<QList<QVariant>> rowsOf(const TResultSet& result);

    // ---- lookup order (TDataSetLookupWalk.cpp) ----
    /// The lookup field the order can walk by groups, or -1: a single sort key
    /// on a lookup field with its own list, over a key the database assigns.
    qsizetype walkableSortField() const;
    /// Reads the groups of the shape's walk unless they are read already.
    void prepareWalk(TQueryShape& shape);
    /// Up to `limit` rows (all when < 0) from where the shape's walk stands;
    /// the position stays: walkPast moves it.
    QList<QList<QVariant>> readWalk(const TQueryShape& shape, qsizetype limit);
    /// The rows of group `g`: its link values, and for the group without a text also no link at all.
    static QString walkGroupCondition(const TLookupWalk& walk, qsizetype g, TSqlParams& params);
    /// Moves the walk's position past `row` (a row it has read).
    void walkPast(TQueryShape& shape, const QList<QVariant>& row) const;
    void readTableColumns();
    /// Writes the row being edited or inserted and returns it as read back.
    QList<QVariant> save();

    // ---- rows changed by another operator (TDataSetStale.cpp) ----
    /// What a write found of a row another operator changed or deleted since
    /// it was read; applied to the rows once the rules have had their say.
    struct TStaleRow
    {
        bool leaves = false; ///< deleted, or no longer one of the set's rows
        QList<QVariant> now; ///< the row as it now is, when it stays
    };
    std::optional<TStaleRow> stale;
    /// " AND ..." conditions that hold only while the table's columns still
    /// hold `read`, each value bound to `params`.
    QString sameAsRead(const QList<QVariant>& read, TSqlParams& params) const;
    /// After a write by key that met no row: returns when the row still is as
    /// read (the write had nothing to change); otherwise sets `stale` and
    /// throws TError saying what happened. `typed`: the clerk's values, said
    /// back so they can be entered again; empty for a deletion.
    void refuseStale(const QVariant& key, const QList<QVariant>& read, const QList<QVariant>& typed);
    /// Shows the stale row as it now is (or takes it away) and ends the edit.
    void applyStale();
    /// The row of this key as the dataset's query gives it now; none when it
    /// is gone or no longer one of the set's rows.
    std::optional<QList<QVariant>> readByKey(const QVariant& key);
    /// Takes the current row out of the loaded rows (it is gone from the
    /// table) and puts the cursor on the row that took its place.
    void dropCurrentRow();

    // ---- values ----
    void calcRow(QList<QVariant>& values);
    QVariant lookupValue(qsizetype field, const QList<QVariant>& values);
    TLookup& lookup(qsizetype field);
    QVariant cell(qsizetype row, qsizetype field);

    // ---- rows and cursor (TDataSet.cpp) ----
    /// Posts the details' and then this dataset's pending change; a new row
    /// whose details' new rows wait for its key is posted first.
    void checkBrowseMode();
    /// Reads the rows again from the start; `atLeast` rows (a page when 0).
    void reload(qsizetype atLeast, bool keepKey);
    /// Replaces the loaded rows by the first `atLeast` (a page when 0) of `newShape`;
    /// on failure everything stays as it was.
    void readFirstRows(TQueryShape newShape, qsizetype atLeast);
    /// Reads up to `count` further rows (all when < 0); returns how many were added.
    qsizetype fetchRows(qsizetype count);
    QVariant currentMasterValue() const;
    /// Reads the rows of the master's current row; `masterRowSaved` when the
    /// master's current row was just saved (a new row has its key now).
    void followMaster(bool masterRowSaved = false);
    /// Runs a reaction to the master's signals; an error is shown to the user
    /// there and leaves this dataset empty, since nothing above can catch it.
    void guardedFromMaster(const std::function<void()>& step);
    /// A new row still open whose link field waits for the master's key.
    bool waitsForMasterKey() const;
    /// The master's new row got its key: the pending row takes it and stays
    /// open after the new master's rows.
    void adoptMasterKey();
    /// No rows and no pending change, the cursor nowhere.
    void showNoRows();
    void setCursor(qsizetype row);

    // ---- rows read where they are looked at (TDataSetWindow.cpp) ----
    static bool isRead(const QList<QVariant>& row) { return !row.isEmpty(); }
    /// Makes the rows the whole set's count with its last page read and the
    /// rows between unread. False, and nothing changed, when few rows are left
    /// to read: reading them is quicker.
    bool jumpToEnd();
    /// Makes the last row of the whole set a loaded place (by its page, not by reading all before it).
    void readToEnd();
    /// Reads the page around `row` when `row` is not read yet (from the read
    /// row before or after it when there is one); throws TDbError.
    void ensureRow(qsizetype row);
    /// Refresh of a sparse set: the count, the last page and the current row read again.
    void reloadSparse();
    /// The same order run backwards.
    TQueryShape reversed(const TQueryShape& shape) const;
    /// Up to `limit` rows from the start of the shape's order.
    QList<QList<QVariant>> readFromStart(const TQueryShape& shape, qsizetype limit);
    /// Up to `limit` rows after `row` in the shape's order; none when the order
    /// cannot start after a given row (then positions must do).
    std::optional<QList<QList<QVariant>>> readAfter(
        const TQueryShape& shape, const QList<QVariant>& row, qsizetype limit);
    /// The values of the order's expressions for `row`, read by its key.
    TKeysetBound boundOf(const TQueryShape& shape, const QList<QVariant>& row);
    /// Where `row` stands in the set now; -1 when that cannot be told.
    qsizetype positionOf(const QList<QVariant>& row);

    // ---- view (TDataSetView.cpp) ----
    /// Gives a filter, order or similar setting its new value and reads the
    /// rows with it when `affectsRows`; if they cannot be read, the old value stays.
    template<typename T> void changeView(T& setting, T value, bool affectsRows);

    // ---- editing (TDataSetEdit.cpp) ----
    /// Takes the unsaved new row out again. The cursor goes back to `back`
    /// when given, else to the row that took the new row's place.
    void dropNewRow(std::optional<qsizetype> back = std::nullopt);

    // ---- sums kept by the database (TDataSetSummary.cpp) ----
    TSummarySource summary;
    /// The statement answering `wanted` from the summary table, with the
    /// conditions and parameters of `shape`; empty when the summary cannot
    /// answer exactly (then the rows are read).
    QString summarySql(const QList<QPair<QString, TAggregate>>& wanted, const TQueryShape& shape);
};
