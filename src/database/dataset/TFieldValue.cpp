/*
 * Converts one field's values three ways: fromDb coerces a result-set variant into the variant
 * type of the field's kind, fromInput checks and converts what a caller or editor supplies, and
 * displayText and editText render a stored value as text. fromInput dispatches by kind to the
 * helpers in the anonymous namespace, which throw TError through refuse or refuseRange, so a
 * refused value never returns. parseNumber is shared by the whole-number and float paths, so both
 * accept the same separators.
 */
#include "database/dataset/TFieldValue.h"

#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/TNumberFormat.h"
#include "common/TypedDate.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("„%1”").arg(text);
}

// Builds the common refusal from the value as text, what it failed to be and the field's caption;
// it never returns, so callers may end a branch with it.
[[noreturn]] void refuse(const QString& what, const QVariant& value, const TFieldDef& field)
{
    throw TError(
        QStringLiteral("%1 nie jest %2 (pole %3).").arg(quoted(value.toString()), what, quoted(field.caption())));
}

// Bool counts as numeric, so true and false pass as 1 and 0 wherever this is the gate.
bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// QByteArray and QChar count as text too, so they go through the same parsing as a typed string.
bool isTextual(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
        || value.typeId() == QMetaType::QChar;
}

// The second text states the range actually enforced, after clamping to the variant's type, not
// the raw column limits.
[[noreturn]] void refuseRange(const QVariant& value, const TFieldDef& field, qlonglong lowest, qlonglong highest)
{
    throw TError(
        QStringLiteral("Liczba %1 jest poza zakresem pola %2.").arg(quoted(value.toString()), quoted(field.caption())),
        QStringLiteral("Pole przyjmuje liczby całkowite od %1 do %2.").arg(lowest).arg(highest));
}

QVariant toWhole(const TFieldDef& field, const QVariant& value)
{
    // What the column holds (set from its SQL type), never beyond the variant's own type.
    const bool integer = field.kind == TFieldKind::Integer;
    // Example: an Integer field over an INT UNSIGNED column has minimum 0 and maximum 4294967295;
    // lowest is max(0, INT_MIN) = 0 and highest is min(4294967295, INT_MAX) = 2147483647, so the
    // int built at the end cannot overflow. For Int64 both bounds are the field's own.
    const qlonglong lowest = std::max(field.minimum, integer ? std::numeric_limits<int>::min() : field.minimum);
    const qlonglong highest = std::min(field.maximum, integer ? std::numeric_limits<int>::max() : field.maximum);
    qlonglong whole = 0;
    if (isTextual(value)) {
        QString text = value.toString();
        // Plain and no-break spaces are thousands separators: "1 234" becomes "1234" before
        // parsing.
        text.remove(u' ').remove(QChar(0x00A0));
        bool ok = false;
        whole = text.toLongLong(&ok);
        // Rejected text is told apart only to choose the message: too many digits is out of range,
        // "1,5" is a number but not a whole one, "abc" is no number at all.
        if (!ok) {
            // Digits beyond 64 bits are a number still, only too large for any column.
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            if (digits.match(text).hasMatch())
                refuseRange(value, field, lowest, highest);
            double number = 0;
            if (TFieldValue::parseNumber(value.toString(), number))
                refuse(QStringLiteral("poprawną liczbą całkowitą"), value, field);
            refuse(QStringLiteral("poprawną liczbą"), value, field);
        }
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Only integral finite doubles pass: 2.0 gives 2, while 2.5 and NaN are refused. The 9e18
        // cap keeps the cast below the qlonglong limit of about 9.22e18.
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e18)
            refuse(QStringLiteral("poprawną liczbą całkowitą"), value, field);
        whole = static_cast<qlonglong>(number);
    } else if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(highest)) {
        refuseRange(value, field, lowest, highest);
    } else if (isNumeric(value)) {
        whole = value.toLongLong();
    } else {
        refuse(QStringLiteral("poprawną liczbą"), value, field);
    }
    // Every accepted path meets this one range check, so text, doubles and integers are bounded
    // alike.
    if (whole < lowest || whole > highest)
        refuseRange(value, field, lowest, highest);
    // Integer fields hand back an int and Int64 fields a qlonglong, the same variant types fromDb
    // produces.
    if (integer)
        return QVariant(static_cast<int>(whole));
    return QVariant(whole);
}

QVariant toFloat(const TFieldDef& field, const QVariant& value)
{
    if (isTextual(value)) {
        double number = 0;
        if (!TFieldValue::parseNumber(value.toString(), number))
            refuse(QStringLiteral("poprawną liczbą"), value, field);
        return number;
    }
    if (!isNumeric(value))
        refuse(QStringLiteral("poprawną liczbą"), value, field);
    return value.toDouble();
}

// Formats are tried in order and the first valid date wins; text matching none gives an invalid
// QDate, which fromDb answers by keeping the text.
QDate parseDate(const QString& text)
{
    for (const QString& format :
        {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QVariant toDate(const TFieldDef& field, const QVariant& value)
{
    // Only a valid QDate or QDateTime is taken directly; an invalid one falls through and is
    // refused with an empty reason.
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().date();
    // Typed dates are read the one way every date field reads them; the footer says what is wrong.
    QString reason;
    if (isTextual(value)) {
        QDate date;
        // TypedDate::Parse fills reason when it refuses, and that reason becomes the TError's
        // second text; a non-text value leaves it empty.
        if (TypedDate::Parse(value.toString(), date, &reason) && date.isValid())
            return date;
    }
    throw TError(
        QStringLiteral("%1 nie jest poprawną datą (pole %2).").arg(quoted(value.toString()), quoted(field.caption())),
        reason);
}

QVariant toTime(const TFieldDef& field, const QVariant& value)
{
    if (value.typeId() == QMetaType::QTime && value.toTime().isValid())
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().time();
    if (isTextual(value)) {
        // Accepts h:mm or hh:mm with optional :ss after trimming, so "7:05" gives 07:05:00;
        // "25:00" matches the pattern but QTime rejects it, so it is refused.
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
        const QRegularExpressionMatch match = pattern.match(value.toString().trimmed());
        if (match.hasMatch()) {
            const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                match.captured(3).isEmpty() ? 0 : match.captured(3).toInt());
            if (time.isValid())
                return time;
        }
    }
    refuse(QStringLiteral("poprawnym czasem"), value, field);
}

QVariant toBoolean(const TFieldDef& field, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any nonzero number is true, so 2 and -0.5 both give true.
    if (isNumeric(value))
        return value.toDouble() != 0;
    if (isTextual(value)) {
        const QString text = value.toString().trimmed().toLower();
        // Words are compared after trimming and lower-casing, so "TAK" and " yes " are both true.
        for (const char* yes : {"tak", "t", "true", "1", "prawda", "yes", "y"}) {
            if (text == QLatin1String(yes))
                return true;
        }
        // The list holds a non-ASCII word, so each literal is read as UTF-8 to match the typed
        // text.
        for (const char* no : {"nie", "n", "false", "0", "fałsz", "no"}) {
            if (text == QString::fromUtf8(no))
                return false;
        }
    }
    refuse(QStringLiteral("poprawną wartością logiczną"), value, field);
}

QVariant toText(const TFieldDef& field, const QVariant& value)
{
    QString text;
    // Dates and times become the same text displayText shows before the length is measured.
    if (value.typeId() == QMetaType::QDate)
        text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else if (value.typeId() == QMetaType::QTime)
        text = value.toTime().toString(QStringLiteral("hh:mm:ss"));
    else
        text = value.toString();
    // Length counts UTF-16 units of the final text; size 0 means no limit. With size 3, "abcd" is
    // refused.
    if (field.size > 0 && text.size() > field.size)
        throw TError(QStringLiteral("Tekst w polu %1 może mieć najwyżej %2 %3.")
                         .arg(quoted(field.caption()))
                         .arg(field.size)
                         .arg(CommonUtils::NounForCount(field.size, QStringLiteral("znak"))));
    return text;
}

} // namespace

namespace TFieldValue {

bool parseNumber(const QString& text, double& out)
{
    QString t = text.trimmed();
    t.remove(u' ').remove(QChar(0x00A0));
    // Example: " 1 234,5 " is trimmed and stripped to "1234,5", its comma becomes a point, giving
    // 1234.5; "1.234,5" holds two separators and is refused, so no text is read as having both a
    // thousands and a decimal mark.
    if (t.count(u',') + t.count(u'.') > 1)
        return false;
    t.replace(u',', u'.');
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

QVariant fromDb(const TFieldDef& field, const QVariant& value)
{
    // A null or invalid variant, as SQL NULL arrives, stays a null QVariant for every kind.
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.kind) {
    case TFieldKind::Int64:
        return value.toLongLong();
    case TFieldKind::Integer:
        return value.toInt();
    case TFieldKind::Float:
        return value.toDouble();
    case TFieldKind::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        // A date delivered as text is parsed by parseDate; text that matches no format is returned
        // unchanged rather than becoming a null date.
        if (value.typeId() == QMetaType::QString) {
            const QDate date = parseDate(value.toString());
            return date.isValid() ? QVariant(date) : value;
        }
        return value.toDate();
    case TFieldKind::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (value.typeId() == QMetaType::QString) {
            // A TIME outside one day arrives as text; it stays text rather than becoming a wrong time.
            const QTime time = QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss"));
            return time.isValid() ? QVariant(time) : value;
        }
        return value.toTime();
    case TFieldKind::Boolean:
        // A textual boolean is false only for "0" or empty text; any other text is true.
        if (value.typeId() == QMetaType::QString)
            return value.toString() != QStringLiteral("0") && !value.toString().isEmpty();
        return value.toBool();
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
        return value.toString();
    }
    return value;
}

QVariant fromInput(const TFieldDef& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Null, invalid and empty-text inputs all mean NULL, whatever the kind.
    if (isTextual(value) && value.toString().isEmpty())
        return {};
    // Whitespace-only text is NULL for non-text kinds, while a Text or FixedChar field keeps "  "
    // as its value.
    if (isTextual(value) && field.kind != TFieldKind::Text && field.kind != TFieldKind::FixedChar
        && value.toString().trimmed().isEmpty())
        return {};
    switch (field.kind) {
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        return toWhole(field, value);
    case TFieldKind::Float:
        return toFloat(field, value);
    case TFieldKind::Date:
        return toDate(field, value);
    case TFieldKind::Time:
        return toTime(field, value);
    case TFieldKind::Boolean:
        return toBoolean(field, value);
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
        return toText(field, value);
    }
    return value;
}

QString displayText(const TFieldDef& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.kind) {
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        // The format applies only to a numeric variant; anything else in a whole-number field
        // shows its plain text.
        if (!field.displayFormat.isEmpty() && isNumeric(value))
            return TNumberFormat::FormatValue(value, field.displayFormat);
        return value.toString();
    case TFieldKind::Float:
        if (!isNumeric(value))
            return value.toString();
        // NaN and infinity skip the format and fall to the plain number path.
        if (!field.displayFormat.isEmpty() && std::isfinite(value.toDouble()))
            return TNumberFormat::Format(value.toDouble(), field.displayFormat);
        // Without a format: 15 significant digits with a decimal comma, so 0.1 shows as "0,1"
        // rather than its binary tail.
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
    case TFieldKind::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return value.toString();
    case TFieldKind::Time:
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(QStringLiteral("hh:mm:ss"));
        return value.toString();
    case TFieldKind::Boolean:
        return value.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
        return value.toString();
    }
    return value.toString();
}

QString editText(const TFieldDef& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Floats get 17 significant digits with a point rather than the display comma; parseNumber
    // accepts either separator.
    if (field.kind == TFieldKind::Float && isNumeric(value))
        return QString::number(value.toDouble(), 'g', 17);
    // Whole numbers drop displayFormat grouping here, giving toWhole plain digits to read back.
    if ((field.kind == TFieldKind::Int64 || field.kind == TFieldKind::Integer) && isNumeric(value))
        return QString::number(value.toLongLong());
    return displayText(field, value);
}

} // namespace TFieldValue
