#pragma once

#include <QString>
#include <QVariant>

/// The value formats of the printed reports.
namespace TReportFormat {

/// Seconds as hours: empty (a null value) stays empty; otherwise the hours
/// right-aligned with blanks to four characters, then ":mm:ss". Hours are not
/// limited to 24 (3725 gives "   1:02:05", 576000 gives " 160:00:00").
QString Hours(const QVariant& seconds);
/// Money as "# ##0.00 zł" with the decimal comma ("1 234,50 zł"); null stays empty.
QString Money(const QVariant& value);
/// A plain amount or rate with two decimals ("# ##0.00"); null stays empty.
QString Amount(const QVariant& value);
/// A rate per minute: two decimals, up to four when it has them ("0,35", "0,125").
QString Rate(const QVariant& value);
/// A percentage as "#0.00 %"; null stays empty.
QString Percent(const QVariant& value);
/// An integer with thousands separated by blanks ("# ##0"); null stays empty.
QString Count(const QVariant& value);
/// A time of a row: a QTime as "h:mm:ss", a text (a time beyond a day, a summed
/// time) as it stands but for a leading zero of the hours.
QString Time(const QVariant& value);
/// Seconds of a time value (QTime, "h:mm:ss" text or a number); 0 for null.
qlonglong Seconds(const QVariant& value);

} // namespace TReportFormat
