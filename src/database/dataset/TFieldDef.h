#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <limits>

/// The kind of value a field holds; it decides the editor, the alignment and
/// how text typed by the user is converted.
enum class TFieldKind
{
    Int64, ///< identifiers, Numer, Quantity (qlonglong)
    Integer, ///< 32-bit whole numbers (Productivity)
    Float, ///< rates and money (double)
    Text, ///< text of at most `size` characters
    FixedChar, ///< one-letter codes such as State and CMod
    Date, ///< QDate
    Time, ///< time of day, QTime
    Boolean, ///< bool
};

/// Where a field's value comes from.
enum class TFieldRole
{
    Data, ///< a column of the dataset's query; posted back to its table
    Calculated, ///< computed in C++ by the dataset's OnCalcFields for every row
    Lookup, ///< `keyField`'s value looked up in another table
};

/// One field of a dataset: what it holds and how grids show it.
struct TFieldDef
{
    QString name;
    TFieldKind kind = TFieldKind::Text;
    TFieldRole role = TFieldRole::Data;
    int size = 0; ///< maximum length of a text in characters; 0 when not a text

    QString displayLabel; ///< column caption; the name when empty
    int displayWidth = 0; ///< in characters; 0 lets the grid choose
    Qt::Alignment alignment = {}; ///< 0: left for texts and dates, right for numbers
    QString displayFormat; ///< "# ##0.00", "0.00", "##0.00"; times always show as hh:mm:ss
    bool visible = true; ///< false: grids hide the column (Worker_ID, Operation_ID)
    bool readOnly = false; ///< the user cannot type into it (calculated, lookup and auto fields always are)
    bool autoIncrement = false; ///< assigned by the database on insert
    /// Whole numbers: the smallest and largest value the table's column holds,
    /// taken from its SQL type when the dataset opens (INT, INT UNSIGNED, BIGINT ...).
    /// SetValue and the grid's editors refuse what lies outside.
    qlonglong minimum = std::numeric_limits<qlonglong>::min();
    qlonglong maximum = std::numeric_limits<qlonglong>::max();

    /// How SQL names the value when sorting, filtering and summing over the
    /// dataset's query (wrapped as the derived table `q`). Empty means the
    /// column `q.<name>`. Calculated and lookup fields give an expression here,
    /// for example "(SELECT CONCAT(w.LastName, ' ', w.FirstName) FROM Worker w
    /// WHERE w.ID = q.Worker_ID)", so that they too sort and filter in SQL.
    QString sqlExpression;

    /// Lookup fields only: the field of this dataset holding the key, and a
    /// statement giving (key, text) pairs of every value the lookup may show,
    /// e.g. "SELECT ID, CONCAT(LastName, ' ', FirstName) FROM Worker ORDER BY 2".
    QString keyField;
    QString lookupSql;

    QString caption() const { return displayLabel.isEmpty() ? name : displayLabel; }
    bool isEditable() const { return role == TFieldRole::Data && !readOnly && !autoIncrement; }
};
