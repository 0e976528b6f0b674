#pragma once

#include "database/dataset/TDataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

/// Shows a dataset as a table: one column per visible field (or per field of
/// a chosen list), one row per loaded row. Rows arrive page by page through
/// canFetchMore/fetchMore, so a view scrolls a big table without the dataset
/// reading it whole. Edits go to the dataset (Edit, then SetValue) and sorting
/// is the dataset's SQL order; the model keeps no copy of any value.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        FieldNameRole = Qt::UserRole + 1, ///< the column's field name (any index or header)
        InactiveRole, ///< true for columns in the grey, non-editable style
        FieldKindRole, ///< the field's TFieldKind as int
    };

    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    /// The dataset is borrowed; a destroyed dataset empties the model. An
    /// empty `fields` list shows every visible field in the dataset's order.
    void setDataSet(TDataSet* dataSet, const QStringList& fields = {});
    TDataSet* dataSet() const { return m_dataSet; }
    /// Shows exactly these fields in this order (empty: the visible fields).
    void setFields(const QStringList& fields);
    /// The field names of the columns, in column order.
    QStringList fieldNames() const { return m_columns; }
    /// -1 when the field has no column.
    int columnOf(const QString& field) const;
    QString fieldAt(int column) const;
    const TFieldDef* fieldDefAt(int column) const;

    /// Editable columns: by default the data and lookup fields that are neither
    /// read-only nor assigned by the database.
    void setColumnEditable(const QString& field, bool editable);
    bool isColumnEditable(const QString& field) const;
    /// A column that cannot take the cursor (clicks and Tab pass it by).
    void setColumnFocusable(const QString& field, bool focusable);
    bool isColumnFocusable(const QString& field) const;
    /// The grey style: not editable and not focusable while set.
    void setColumnInactive(const QString& field, bool inactive);
    bool isColumnInactive(const QString& field) const;
    /// Shows every character as "*" (passwords).
    void setColumnMasked(const QString& field, bool masked);
    /// Header text alignment; by default the header is left-aligned.
    void setHeaderAlignment(const QString& field, Qt::Alignment alignment);
    /// The cell alignment of a field: its own, else left for texts and dates,
    /// right for numbers, centred for check boxes.
    static Qt::Alignment CellAlignment(const TFieldDef& field);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Moves the dataset to the row (posting a pending change of another row),
    /// starts editing and sets the value. A refusal (TError) is shown with
    /// ShowError and reported by editRefused; TAbort refuses silently. The
    /// row keeps the values the user gave before.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    /// Ascending or descending by the column's field in SQL (case-insensitive).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// Rebuilds the columns and rows from the dataset (after its fields changed).
    void reload();

signals:
    /// An edit was refused with this message (already shown to the user).
    void editRefused(const QString& message);
    /// The dataset's cursor moved to `row` (-1 when empty).
    void currentRowChanged(int row);

private:
    struct ColumnOptions
    {
        int editable = -1; ///< -1: from the field
        bool focusable = true;
        bool inactive = false;
        bool masked = false;
        Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    void connectDataSet();
    void computeColumns();
    void onReset();
    void onRowsAppended(qsizetype first, qsizetype last);
    void onRowChanged(qsizetype row);
    void onRowRemoved(qsizetype row);
    void onCurrentChanged(qsizetype row);
    void onStateChanged();
    void onLookupsChanged();
    qsizetype dataSetRows() const;
    ColumnOptions options(const QString& field) const;
    ColumnOptions& optionsFor(const QString& field);
    void emitRowChanged(int row);
    void emitColumnChanged(const QString& field);
    void emitHeaderRow(int row);

    QPointer<TDataSet> m_dataSet;
    QStringList m_chosenFields;
    QStringList m_columns;
    QList<int> m_fieldIndex; // dataset field index per column
    QHash<QString, ColumnOptions> m_options; // by lower-case field name
    int m_rowCount = 0;
    int m_currentRow = -1;
    int m_removedRow = -1; // while a removal is being announced
    QList<QMetaObject::Connection> m_connections;
    bool m_notifying = false; // inside begin…/end… of a change

    struct TNotifying
    {
        explicit TNotifying(bool& flag)
            : m_flag(flag)
            , m_old(flag)
        {
            flag = true;
        }
        ~TNotifying() { m_flag = m_old; }
        TNotifying(const TNotifying&) = delete;
        TNotifying& operator=(const TNotifying&) = delete;
        bool& m_flag;
        bool m_old;
    };
};
