#pragma once

#include "database/TSqlParams.h"
#include "database/dataset/TFieldDef.h"

#include <QString>

#include <functional>

/// Turns the filter language of datasets into an SQL condition.
///
/// The language: field names (plain, [bracketed] or `quoted`), comparisons
/// = <> != < > <= >=, [NOT] LIKE, [NOT] IN (…), IS [NOT] NULL, [NOT] BETWEEN …
/// AND …, the words AND, OR, NOT, TRUE, FALSE, brackets, texts in double or
/// single quotes (a backslash or a doubled quote escapes the quote) and
/// numbers. Every literal becomes a ":name" placeholder bound in the given
/// parameters, so nothing typed into a filter can change the statement.
/// Literals compared with a date, time, number or boolean field are converted
/// to that field's type ("28.02.2026" works for a date too).
class TFilterExpression
{
public:
    /// How SQL names a field of the dataset; throws TError for an unknown name.
    struct TColumn
    {
        QString sql;
        TFieldDef field;
    };
    using TResolver = std::function<TColumn(const QString& name)>;

    /// The condition in brackets, or an empty text for an empty filter.
    /// Placeholders are named prefix1, prefix2, … Throws TError for a text
    /// that is not in the language.
    static QString toSql(const QString& filter, const TResolver& resolve, TSqlParams& params, const QString& prefix);
};
