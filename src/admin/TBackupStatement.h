#pragma once

#include <QByteArray>

/// What a statement of a backup script does, judged before anything runs: a
/// restore executes only the kinds a dump of one database consists of, and
/// only on plain table names of that database.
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

    /// Throws nothing; a statement that does not fit is Refused. The rows of
    /// an insert are counted only when asked (it reads the whole statement).
    static TBackupStatement Classify(const QByteArray& statement, bool countRows = true);
};
