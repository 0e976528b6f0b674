#pragma once

#include <QList>
#include <QString>

class QPagedPaintDevice;
class TReportResultModel;

namespace TReportPrint {

/// A4 portrait, every margin 12.7 mm: the page of the grid's print.
void SetUpPage(QPagedPaintDevice& device);
/// The same page for these columns: portrait when they fit its width at the
/// size of their texts, landscape otherwise.
void SetUpPage(QPagedPaintDevice& device, const TReportResultModel& model, const QList<int>& columns);

/// Prints the given columns of every result row in the shown order: the
/// title and the date of printing above, the column captions on every page,
/// the rows, the sums under the last row, and "str. N z M" at the foot of
/// every page (6.35 mm from the paper's edge). Every column is as wide as its
/// widest text (caption, cells, sum); when together they are wider than the
/// page, the whole print is scaled down to its width, so no text is cut.
/// Returns the number of pages.
int Print(QPagedPaintDevice& device, const TReportResultModel& model, const QList<int>& columns, const QString& title);

} // namespace TReportPrint
