#pragma once

#include "database/dataset/TFieldDef.h"

#include <QString>
#include <QVariant>

/// Conversions of one field's values: what the database delivers, what the
/// user types, and what grids show. Every refusal is a TError in Polish that
/// names the field's caption.
namespace TFieldValue {

/// A value as the result set delivered it, in the variant type of the field's
/// kind (Int64 qlonglong, Integer int, Float double, Date QDate, Time QTime,
/// Boolean bool, texts QString); SQL NULL becomes a null QVariant().
QVariant fromDb(const TFieldDef& field, const QVariant& value);

/// A value given to SetValue: a value of (or convertible to) the field's
/// type, or a text to convert. An empty text and a null variant give NULL.
/// Throws TError for a text that does not convert or a text that is too long.
QVariant fromInput(const TFieldDef& field, const QVariant& value);

/// The text a grid shows: numbers by displayFormat (TNumberFormat, as the
/// footers and exports write them) with a decimal comma, hh:mm:ss,
/// yyyy-MM-dd, "Tak"/"Nie"; "" for NULL.
QString displayText(const TFieldDef& field, const QVariant& value);

/// A text that fromInput turns back into the same value (full precision).
QString editText(const TFieldDef& field, const QVariant& value);

/// Parses a number typed with "," or "." as decimal separator and spaces as
/// thousands separators; false when it is no number.
bool parseNumber(const QString& text, double& out);

} // namespace TFieldValue
