#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// What a statement of a backup script does, judged before anything runs: a
/// restore executes only the kinds a dump of one database consists of, and
/// only on plain table names of that database.
///
/// Besides the kind, the content is held to what a dump writes, as the server
/// reads it: session settings only of the few a dump changes (and user
/// variables only of the dump tool's "@OLD_…" and "@saved_…" that keep them),
/// row values only as literals (no expression, function or variable), and a
/// new table only in InnoDB inside the data folder.
struct TBackupStatement
{
    enum class Kind
    {
        Empty, ///< only comments
        Set, ///< a session setting or a user variable
        DropTable,
        DropView,
        CreateTable,
        CreateView,
        Lock,
        Unlock,
        Insert,
        AlterKeys, ///< ALTER TABLE x DISABLE/ENABLE KEYS
        Skipped, ///< triggers and routines: they stay as they are in the database
        Refused,
    };

    Kind kind = Kind::Refused;
    QByteArray name; ///< the table or view, unquoted
    qulonglong rows = 0; ///< the rows of an insert
    /// The user variables a Set assigns, as written (without "@").
    QList<QByteArray> variables;
    /// Why a statement of a known kind is Refused, in Polish (empty for a
    /// statement that is no part of a dump at all).
    QString refusal;

    /// Throws nothing; a statement that does not fit is Refused.
    static TBackupStatement Classify(const QByteArray& statement);
};
