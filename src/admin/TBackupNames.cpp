/*
 * Takes the program's own table and trigger names from TDatabaseSetup's schema script with regular
 * expressions. Each list is built once, on first use, into a function-local static and holds
 * lower-case names. Lookups lower-case the name first, so case is ignored.
 */
#include "admin/TBackupNames.h"

#include "database/TDatabaseSetup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace TBackupNames {

namespace {

// Collects capture group 1 of every match; the multiline option lets ^ match at each line start.
// For example, "CREATE TABLE IF NOT EXISTS `Orders` (" adds "orders".
QSet<QByteArray> NamesAfter(const QString& pattern)
{
    QSet<QByteArray> names;
    const QRegularExpression created(
        pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    auto it = created.globalMatch(TDatabaseSetup::schemaScript());
    while (it.hasNext())
        names.insert(it.next().captured(1).toLatin1().toLower());
    return names;
}

} // namespace

const QSet<QByteArray>& ProgramTables()
{
    static const QSet<QByteArray> names
        = NamesAfter(u"^\\s*CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+`?(\\w+)`?\\s*\\("_s);
    return names;
}

bool IsProgramTable(const QByteArray& name)
{
    return ProgramTables().contains(name.toLower());
}

// The prefixes match in any case, so "__BAK_x" is reserved too.
bool IsReserved(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower.startsWith("__bak_") || lower.startsWith("__restore_");
}

const QSet<QByteArray>& ProgramTriggers()
{
    // Captures the name after CREATE TRIGGER, skipping an optional backtick.
    static const QSet<QByteArray> names = NamesAfter(u"^\\s*CREATE\\s+TRIGGER\\s+`?(\\w+)"_s);
    return names;
}

} // namespace TBackupNames
