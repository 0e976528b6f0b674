#pragma once

#include <QString>
#include <QStringList>

/// Reads a PDF back with poppler's pdftotext, which shares no code with the
/// program's PDF writer.
namespace PdfText {

/// The text of the whole file as `pdftotext -layout` gives it; null when the
/// tool fails (its complaint goes to the test log).
QString Layout(const QString& pdfPath);
/// The pages of that text (pdftotext ends each page with a form feed).
QStringList Pages(const QString& pdfPath);
/// The text with runs of blanks shrunk to one, for matching a row's cells in order.
QString Simplified(const QString& text);

} // namespace PdfText
