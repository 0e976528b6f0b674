#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// How a new text joins a log.
enum class TLogMergeType
{
    lmtAdd, ///< a new last line (time-stamped when stamps are on)
    lmtMerge, ///< appended to the last line, never stamped
    lmtReplace, ///< replaces the last line (time-stamped when stamps are on)
};

/// The rules of the log panel, apart from its window: how lines join and how a
/// log is written to a file.
namespace TSmartLogText {

/// "[hh:mm:ss] " of the given moment, trailing blank included.
QString TimeStampPrefix(const QDateTime& moment);

/// The lines after adding text. Merge and Replace work on the last line; on an
/// empty log they add a first line instead. stamp is put before added and
/// replacing lines (pass an empty text for none).
QStringList Merged(QStringList lines, const QString& text, TLogMergeType lmt, const QString& stamp = {});

/// The lines as a text file of the Polish desktop: cp1250 bytes, every line
/// ended by CR LF. Characters cp1250 lacks become "?".
QByteArray FileBytes(const QStringList& lines);

/// Writes FileBytes to fileName exactly as named. Throws TError when the file
/// cannot be written.
void SaveToFile(const QStringList& lines, const QString& fileName);

} // namespace TSmartLogText
