#pragma once

#include "grid/export/TExportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class TReportResultModel;

/// What leaves the report browser besides the grid: files, clipboard texts
/// and chart data, all taken from the result rows in the shown order.
namespace TReportOutput {

/// The table ExportGrid writes: the given columns (in that order) with the
/// grid's captions and number formats, every row in the shown order, the
/// values native (numbers stay numbers). The model must outlive the table.
TExportTable ExportTable(const TReportResultModel& model, const QList<int>& columns, const QString& title);

/// Tab-separated lines as the clipboard takes them from a grid: a header
/// line of the captions, then each row's cells as shown. Line breaks and
/// tabs inside a cell become blanks so the rows stay rows.
QString TableText(const TReportResultModel& model, const QList<int>& columns, const QList<int>& sourceRows);

/// The copy of a selection: the rows and columns that hold a selected cell,
/// in the shown order, without a header; unselected cells in that block stay empty.
QString SelectionText(
    const TReportResultModel& model, const QList<int>& columns, const QList<QPair<int, int>>& selectedCells);

/// The data of a chart: the first chosen column gives the categories, each
/// further one a series. A category that repeats (a worker over several
/// months) is one point whose values are the sums of its rows, in the order
/// the categories first appear; `rowsSummed` says how many rows went into a
/// category shown before. At most `maxPoints` categories are taken, so a long
/// result still draws at once; `rowsLeftOut` says how many rows were not.
struct TChartData
{
    QString categoryTitle;
    QStringList categories;
    struct TSeries
    {
        QString name;
        QList<double> values;
    };
    QList<TSeries> series;
    int rowsLeftOut = 0;
    int rowsSummed = 0;
};
TChartData ChartData(const TReportResultModel& model, const QList<int>& chosenColumns, int maxPoints);

/// A pie slice's label: its share of the total in percent, "25,0%".
QString PiePercentText(double value, double total);

} // namespace TReportOutput
