#pragma once

#include <QList>
#include <QString>

/// Reading SQL text the way the server and its command-line client read it:
/// quoted texts, quoted names and comments are passed over.
namespace TSqlText {

struct TPlaceholder
{
    qsizetype position = 0; ///< of the colon
    qsizetype length = 0; ///< colon and name
    QString name;
};

/// The ":name" placeholders outside quotes and comments, in order. ":=" (an
/// assignment) and "::" are not placeholders.
QList<TPlaceholder> placeholders(const QString& sql);

struct TScriptStatement
{
    QString text;
    int line = 1; ///< where the statement begins in the script, counted from 1
};

/// Splits a script into statements as the command-line client does: "DELIMITER x"
/// lines change the delimiter, delimiters inside quotes and comments do not end
/// a statement, plain comments are dropped and executable comments ("/*!" and
/// "/*+") are kept. Throws TError when a quote or comment is left open.
QList<TScriptStatement> splitScript(const QString& script);

} // namespace TSqlText
