#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariant>

/// The shared toolbox of the windows and the data layer. Nothing here keeps
/// state; every failure is thrown as TError (common/Errors.h) with a text meant
/// for the user.
namespace CommonUtils {

// --- Count nouns -----------------------------------------------------------

/// The Polish form of a noun (given in the nominative singular) after a count,
/// for messages built as "%d %s": 1 rekord, 2 rekordy, 5 rekordów. Only the
/// last three digits of the count matter. The case letter is "M" in every
/// message of the system; "D" and "B" change a few nouns (notatka, gość).
/// A negative count is read by its magnitude. The count is not part of the result.
QString NounForCount(int count, const QString& noun, const QString& caseLetter = QStringLiteral("M"));

// --- Time values -----------------------------------------------------------

/// The time of day m div 60 : m mod 60 : 00. Throws when m is negative or the
/// hours reach 24.
QTime MinutesToTime(int minutes);
/// Hours × 60 + minutes; seconds and milliseconds are dropped. A null time
/// counts as midnight (an empty database time reads as 0).
int TimeToMinutes(const QTime& time);
/// The time of day s div 3600 : minutes : seconds. Throws when s is negative
/// or the hours reach 24.
QTime SecondsToTime(int seconds);
/// Hours × 3600 + minutes × 60 + seconds; milliseconds are dropped. A null
/// time counts as midnight.
int TimeToSeconds(const QTime& time);

/// Writes a duration given in days (any number, more than one day too) as
/// "hh:mm:ss"; hours above 99 take more digits, every part is truncated.
/// A null value leaves `out` as it was, so a null sum shows nothing; a value
/// that is no finite number of days (or absurdly large) throws.
void DurationText(const QVariant& days, QString& out);
/// The same, starting from an empty text.
QString DurationText(const QVariant& days);

/// x rounded to d decimal places (d in 0..6, otherwise throws). A tiny addend
/// makes values that print with a 5 in the first dropped place go up
/// (2.675 -> 2.68, -2.675 -> -2.67); exact halves go to the even neighbour.
double RoundDecimals(int d, double x);

// --- Desktop, files and folders -------------------------------------------

/// The special folders the system asks the desktop for.
enum class TShellFolder
{
    Documents,
    Desktop,
    Temp,
    Home,
    AppData,
};

/// The URL the desktop is asked to open for a target: web addresses and mail
/// links (anything with a scheme of two letters or more) as they are, "www."
/// addresses as http, and everything else as a local file or folder; relative
/// paths are taken from the working folder and "\" counts as a separator.
/// An empty target gives an empty (invalid) URL.
QUrl ShellUrlFor(const QString& target);
/// Asks the desktop to open a file (default application), a folder (file
/// manager), a web address (browser) or a mail link (mail program). Returns 1
/// when the desktop accepted the target and 0 when it did not (or there is no
/// desktop session); no caller needs more than that.
int OpenWithShell(const QString& target);
/// Opens what a control's hint names (a file path or a mail link).
int OpenHintTarget(const QString& hintText);

/// The path of a special folder. Throws "Could not find folder location." when
/// the desktop cannot name it.
QString ShellFolderPath(TShellFolder folder);
QString MyDocumentsPath();
/// The absolute, normalised folder one level above `path` ("\" counts as a
/// separator); relative paths are taken from the working folder.
QString ParentFolder(const QString& path);

/// Creates (or truncates) the file and writes all bytes; returns how many were
/// written. File-system failures throw with the file's name in the message.
qint64 SaveBytesToFile(const QString& fileName, const QByteArray& bytes);
/// The whole file. Throws when it cannot be opened or read, or when it holds
/// 2 GiB or more.
QByteArray LoadFileBytes(const QString& fileName);
/// The file's size in bytes; throws when there is no such file.
qint64 FileSizeOf(const QString& fileName);

// --- Text encodings --------------------------------------------------------

/// Two upper-case hexadecimal digits per byte, no separators.
QString BytesToHexStr(const QByteArray& bytes);
/// One byte per pair of digits (either letter case); an odd last digit is
/// ignored. A pair that is not hexadecimal throws a conversion error.
QByteArray HexStrToBytes(const QString& hex);

/// A small reversible scrambler for texts of at most 255 characters (longer
/// ones throw). Only the low byte of every character is used; the result has
/// characters 0..255 and the same length. The starting key is the caller's.
QString ScrambleText(const QString& text, quint16 startKey);
/// Reverses ScrambleText with the same starting key.
QString UnscrambleText(const QString& text, quint16 startKey);

/// True when `text` equals one element exactly (case-sensitive).
bool StrInList(const QStringList& list, const QString& text);

/// The whole number in `value` (a double is cut toward zero; null gives 0).
/// Throws TError when the value is text that is no number.
qlonglong ToLongLongChecked(const QVariant& value);

/// Fills `format` from `args` in order: %d a whole number, %s a text, %f a
/// number with two decimals, %% a percent sign. Throws TError when the
/// directives and the arguments do not match.
QString Format(const QString& format, const QVariantList& args);

/// Whether text holds a control character (a line break, a tab, ...) or a
/// Unicode line or paragraph separator: nothing a one-line name or setting may hold.
bool HasControlCharacters(const QString& text);

} // namespace CommonUtils
