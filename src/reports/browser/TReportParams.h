#pragma once

#include <QDate>
#include <QList>
#include <QString>

/// The control a report parameter gets, decided by its declared type.
enum class TReportParamType
{
    Date, ///< "DATE"
    Varchar, ///< a type beginning with "VARCHAR"
    Bool, ///< a type beginning with "BOOL"
    Int, ///< a type beginning with "INT"
    Other, ///< anything else: a plain text field, and the user is told why
};

/// One item of a procedure's parameter list ("d1 DATE").
struct TReportParam
{
    QString name;
    QString typeText; ///< as declared, upper-cased, at most 32 characters
    TReportParamType type = TReportParamType::Other;
    /// Why the parameter gets a plain text field (empty for the known types).
    QString problem;
};

/// The hint row of a parameter in `ReportsHelper`; a parameter without a row
/// has its own name as `Name` and the rest empty.
struct TParamDesc
{
    QString Symbol;
    QString Name;
    QString Lookup;
    QString LastVal;
};

namespace TReportParams {
/// The type text upper-cased and reduced: "VARCHAR(20)" → Varchar,
/// "INT(11)"/"INTEGER" → Int, "BOOLEAN" → Bool, exactly "DATE" → Date.
TReportParamType Reduce(const QString& typeText);

/// Splits the `params` text of `ReportsList` at every "," outside brackets
/// into parameters. A
/// leading "IN" is passed over (it changes nothing for a call); an item
/// without a type, an OUT or INOUT parameter and an unknown type keep their
/// name and get a `problem` text.
QList<TReportParam> Parse(const QString& params);

/// "CALL name(:a,:b)", or "CALL name()" without parameters.
QString CallStatement(const QString& procedure, const QList<TReportParam>& params);

/// Initial values from a stored `LastVal`. A date that does not parse
/// "yyyy-MM-dd" gives `today`; a boolean is checked unless the text is "0";
/// a number that does not parse gives `fallback`.
QDate DateFrom(const QString& lastVal, QDate today);
bool BoolFrom(const QString& lastVal);
qlonglong IntFrom(const QString& lastVal, qlonglong fallback = 0);

/// The `LastVal` texts stored after a run.
QString DateText(QDate date);
QString BoolText(bool checked);
} // namespace TReportParams
