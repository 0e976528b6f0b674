#include "common/CommonUtils.h"

#include "common/Errors.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>

#include <clocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Qt gives the C library the user's locale when the application object is
// made; under a Polish one the libraries we embed would then write and read
// "0,45" where their formats need "0.45" (a spreadsheet's numbers, say). The
// Polish forms the user sees come from QLocale, not from the C library.
void KeepCNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(KeepCNumbers)

namespace CommonUtils {

// --- Count nouns -----------------------------------------------------------

namespace {

// A change of a noun's ending: drop `cut` characters, append `add`. A negative
// cut leaves the noun alone.
struct TNounEdit
{
    int cut;
    QStringView add;
};

constexpr TNounEdit kKeep {-1, u""};

// One rule of the table: the noun must end with `pattern` (or be exactly it);
// `letters` lists the case letters that let each form's edit apply (empty: any).
struct TNounRule
{
    QStringView pattern;
    bool exact;
    TNounEdit forms[3];
    QStringView letters[3];
};

// The order matters: every rule sees the noun as the earlier ones left it.
// "plik"/"katalog" and "gość" are split into two entries each; the first entry
// changes the ending, so its partner can no longer match the changed noun.
constexpr TNounRule kNounRules[] = {
    {u"plik", true, {kKeep, {0, u"i"}, {0, u"ów"}}, {}},
    {u"katalog", true, {kKeep, {0, u"i"}, {0, u"ów"}}, {}},
    {u"znak", true, {kKeep, {0, u"i"}, {0, u"ów"}}, {}},
    {u"ik", false, {kKeep, {0, u"i"}, {0, u"ów"}}, {}},
    {u"dzień", true, {kKeep, {5, u"dni"}, {5, u"dni"}}, {}},
    {u"ord", false, {kKeep, {0, u"y"}, {0, u"ów"}}, {}},
    {u"ent", false, {kKeep, {0, u"y"}, {0, u"ów"}}, {}},
    {u"rsz", false, {kKeep, {0, u"e"}, {0, u"y"}}, {}},
    {u"tka", false, {{1, u"ę"}, {1, u"i"}, {2, u"ek"}}, {u"D", u"MD", u"MD"}},
    {u"sja", false, {kKeep, {1, u"e"}, {1, u"i"}}, {}},
    {u"cja", false, {kKeep, {1, u"e"}, {1, u"i"}}, {}},
    {u"enie", false, {kKeep, {1, u"a"}, {3, u"ń"}}, {}},
    {u"anie", false, {kKeep, {1, u"a"}, {3, u"ń"}}, {}},
    {u"ana", false, {kKeep, {1, u"y"}, {1, u""}}, {}},
    {u"awa", false, {kKeep, {1, u"y"}, {1, u""}}, {}},
    {u"urs", false, {kKeep, {0, u"y"}, {0, u"ów"}}, {}},
    {u"in", false, {kKeep, {0, u"y"}, {0, u"ów"}}, {}},
    {u"is", false, {kKeep, {0, u"y"}, {0, u"ów"}}, {}},
    {u"ant", false, {kKeep, {1, u"ci"}, {0, u"ów"}}, {}},
    {u"eniu", false, {kKeep, {1, u"ach"}, {1, u"ach"}}, {}},
    {u"gość", true, {{1, u"cia"}, kKeep, kKeep}, {u"B", {}, {}}},
    {u"ść", false, {kKeep, {1, u"ci"}, {1, u"ci"}}, {}},
};

// 1: exactly one; 2: last digit 2..4 outside the teens; 3: everything else.
int CountForm(int count)
{
    const qint64 magnitude = count < 0 ? -static_cast<qint64>(count) : count;
    const int lastThree = static_cast<int>(magnitude % 1000);
    const int tens = lastThree / 10 % 10;
    const int units = lastThree % 10;
    if (lastThree == 0)
        return 3;
    if (lastThree == 1)
        return 1;
    if (units >= 2 && units <= 4 && tens != 1)
        return 2;
    return 3;
}

bool LetterAllows(QStringView letters, const QString& caseLetter)
{
    return letters.isEmpty() || (caseLetter.size() == 1 && letters.contains(caseLetter.at(0)));
}

} // namespace

QString NounForCount(int count, const QString& noun, const QString& caseLetter)
{
    const int form = CountForm(count);
    QString result = noun;
    for (const TNounRule& rule : kNounRules) {
        const bool matches = rule.exact ? result == rule.pattern : result.endsWith(rule.pattern);
        const TNounEdit& edit = rule.forms[form - 1];
        if (!matches || edit.cut < 0 || !LetterAllows(rule.letters[form - 1], caseLetter))
            continue;
        result.chop(edit.cut);
        result += edit.add;
    }
    return result;
}

// --- Time values -----------------------------------------------------------

namespace {

QTime BuildTime(int hours, int minutes, int seconds, int given, QStringView unit)
{
    if (given < 0 || hours > 23)
        throw TError(u"Nie można zamienić %1 %2 na godzinę dnia."_s.arg(given).arg(unit));
    return QTime(hours, minutes, seconds);
}

} // namespace

QTime MinutesToTime(int minutes)
{
    return BuildTime(minutes / 60, minutes % 60, 0, minutes, u"min");
}

int TimeToMinutes(const QTime& time)
{
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

QTime SecondsToTime(int seconds)
{
    const int hours = seconds / 3600;
    return BuildTime(hours, (seconds - 3600 * hours) / 60, seconds % 60, seconds, u"s");
}

int TimeToSeconds(const QTime& time)
{
    return time.isValid() ? time.hour() * 3600 + time.minute() * 60 + time.second() : 0;
}

void DurationText(const QVariant& days, QString& out)
{
    if (days.isNull())
        return;
    // Every step truncates, as a stopwatch would show the time.
    const double hoursExact = days.toDouble() * 24;
    if (!std::isfinite(hoursExact) || std::fabs(hoursExact) >= 1e15)
        throw TError(u"Nieprawidłowy czas trwania."_s);
    const double hours = std::trunc(hoursExact);
    const double minutesExact = (hoursExact - hours) * 60;
    const double minutes = std::trunc(minutesExact);
    const double seconds = std::trunc((minutesExact - minutes) * 60);
    out = QString::asprintf(
        "%2.2lld:%2.2d:%2.2d", static_cast<long long>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
}

QString DurationText(const QVariant& days)
{
    QString out;
    DurationText(days, out);
    return out;
}

bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

double RoundDecimals(int d, double x)
{
    static constexpr long double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (d < 0 || d > 6)
        throw TError(u"Nieprawidłowa liczba miejsc po przecinku: %1 (dozwolone 0..6)."_s.arg(d));
    // The addend lifts a binary 2.67499999... (typed as 2.675) over the half;
    // extended precision keeps the product from rounding before that.
    const long double scaled = static_cast<long double>(x) * kPowers[d] + 1e-8L;
    const long double nearest = std::nearbyintl(scaled); // ties to even in the default rounding mode
    return static_cast<double>(nearest) / static_cast<double>(kPowers[d]);
}

// --- Desktop, files and folders -------------------------------------------

QUrl ShellUrlFor(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A single letter before ":" is a drive, not a scheme.
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.\\-]+:"_s);
    if (scheme.match(trimmed).hasMatch())
        return QUrl(trimmed, QUrl::TolerantMode);
    if (trimmed.startsWith(u"www.", Qt::CaseInsensitive))
        return QUrl(u"http://"_s + trimmed, QUrl::TolerantMode);
    // Paths written the Windows way (folder\file) still name the same file here.
    QString path = trimmed;
    path.replace(u'\\', u'/');
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

int OpenWithShell(const QString& target)
{
    const QUrl url = ShellUrlFor(target);
    if (!url.isValid() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    return QDesktopServices::openUrl(url) ? 1 : 0;
}

int OpenHintTarget(const QString& hintText)
{
    return OpenWithShell(hintText);
}

QString ShellFolderPath(TShellFolder folder)
{
    QStandardPaths::StandardLocation location = QStandardPaths::DocumentsLocation;
    switch (folder) {
    case TShellFolder::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case TShellFolder::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case TShellFolder::Temp:
        location = QStandardPaths::TempLocation;
        break;
    case TShellFolder::Home:
        location = QStandardPaths::HomeLocation;
        break;
    case TShellFolder::AppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    }
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        throw TError(u"Could not find folder location."_s);
    return path;
}

QString MyDocumentsPath()
{
    // A fresh account may have no such folder yet; the save dialogs start there.
    const QString path = ShellFolderPath(TShellFolder::Documents);
    if (QDir().mkpath(path))
        return path;
    return ShellFolderPath(TShellFolder::Home);
}

QString ParentFolder(const QString& path)
{
    QString native = path;
    native.replace(u'\\', u'/');
    QString parent = QDir::cleanPath(QDir(native).absoluteFilePath(u".."_s));
    // Above the root there is only the root.
    while (parent == u"/.." || parent.startsWith(u"/../"))
        parent = parent.size() == 3 ? u"/"_s : parent.mid(3);
    return parent;
}

namespace {

QString FileNameForMessage(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

qint64 SaveBytesToFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TError(u"Nie można utworzyć pliku \"%1\"."_s.arg(FileNameForMessage(fileName)), file.errorString());
    const qint64 written = file.write(bytes);
    if (written != bytes.size() || !file.flush())
        throw TError(u"Nie można zapisać pliku \"%1\"."_s.arg(FileNameForMessage(fileName)), file.errorString());
    return written;
}

QByteArray LoadFileBytes(const QString& fileName)
{
    // One byte string cannot hold 2 GiB (its length is a signed 32-bit number).
    constexpr qint64 kLimit = qint64(1) << 31;
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw TError(u"Nie można otworzyć pliku \"%1\"."_s.arg(FileNameForMessage(fileName)), file.errorString());
    const auto tooLarge = [&fileName] {
        return TError(u"Plik \"%1\" jest za duży, by wczytać go w całości (2 GB lub więcej)."_s.arg(
            FileNameForMessage(fileName)));
    };
    if (file.size() >= kLimit)
        throw tooLarge();
    QByteArray bytes = file.read(kLimit);
    if (file.error() != QFileDevice::NoError)
        throw TError(u"Nie można odczytać pliku \"%1\"."_s.arg(FileNameForMessage(fileName)), file.errorString());
    if (bytes.size() >= kLimit)
        throw tooLarge();
    return bytes;
}

qint64 FileSizeOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        throw TError(
            u"Nie można odczytać rozmiaru pliku \"%1\"."_s.arg(FileNameForMessage(fileName)), u"Plik nie istnieje."_s);
    return info.size();
}

// --- Text encodings --------------------------------------------------------

QString BytesToHexStr(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

namespace {

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QByteArray HexStrToBytes(const QString& hex)
{
    const qsizetype count = hex.size() / 2;
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const int high = HexDigit(hex.at(2 * i));
        const int low = HexDigit(hex.at(2 * i + 1));
        if (high < 0 || low < 0)
            throw TError(u"\"%1\" nie jest poprawną liczbą szesnastkową."_s.arg(hex.mid(2 * i, 2)));
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

namespace {

// Fixed forever: texts already stored were scrambled with them.
constexpr quint32 kScrambleMultiplier = 40503; // odd
constexpr quint32 kScrambleAddend = 27491;

QString Scramble(const QString& text, quint16 startKey, bool forward)
{
    // The position counter of the stored format is eight bits wide.
    if (text.size() > 255)
        throw TError(u"Tekst do zaszyfrowania może mieć najwyżej 255 znaków (ma %1)."_s.arg(text.size()));
    QString out(text.size(), Qt::Uninitialized);
    quint16 key = startKey;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint32 byte = text.at(i).unicode() & 0xFFu;
        const quint32 result = byte ^ (key >> 8u);
        out[i] = QChar(static_cast<char16_t>(result));
        const quint32 scrambled = forward ? result : byte;
        key = static_cast<quint16>((scrambled + key) * kScrambleMultiplier + kScrambleAddend);
    }
    return out;
}

} // namespace

QString ScrambleText(const QString& text, quint16 startKey)
{
    return Scramble(text, startKey, true);
}

QString UnscrambleText(const QString& text, quint16 startKey)
{
    return Scramble(text, startKey, false);
}

bool StrInList(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseSensitive);
}

// --- Format ----------------------------------------------------------------

qlonglong ToLongLongChecked(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return static_cast<qlonglong>(v.toDouble());
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok && !v.isNull())
        throw TError(QStringLiteral("Wartość %1 nie jest liczbą całkowitą.").arg(v.toString()));
    return n;
}

QString Format(const QString& format, const QVariantList& args)
{
    QString out;
    out.reserve(format.size() + 16 * args.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 >= format.size())
            throw TError(QStringLiteral("Nieprawidłowy format zapytania: %1").arg(format));
        const QChar spec = format.at(++i);
        if (spec == u'%') {
            out += u'%';
            continue;
        }
        if (next >= args.size())
            throw TError(QStringLiteral("Za mało argumentów formatu zapytania: %1").arg(format));
        const QVariant& arg = args.at(next++);
        switch (spec.unicode()) {
        case u'd':
            out += QString::number(ToLongLongChecked(arg));
            break;
        case u's':
            out += arg.toString();
            break;
        case u'f':
            out += QString::number(arg.toDouble(), 'f', 2);
            break;
        default:
            throw TError(QStringLiteral("Nieprawidłowy format zapytania: %1").arg(format));
        }
    }
    if (next != args.size())
        throw TError(QStringLiteral("Za dużo argumentów formatu zapytania: %1").arg(format));
    return out;
}

} // namespace CommonUtils
