#pragma once

#include "TestDatabase.h"

#include <QByteArray>
#include <QMap>
#include <QString>

/// Tricky rows in every table of the program (quotes, backslashes, Polish
/// letters, NULLs, line breaks, fractions), a view, and the checksums that
/// tell whether a restore gave back every row byte for byte.
namespace BackupFixture {

/// Empties the tables and fills them again with `workRows` entries.
void Fill(TestDatabase& db, int workRows = 60);
/// CHECKSUM TABLE of every table and the definition of every view, by name.
QMap<QString, QString> Checksums(TestDatabase& db);
/// Names of the triggers and stored routines in the database.
QStringList TriggersAndRoutines(TestDatabase& db);

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

} // namespace BackupFixture
