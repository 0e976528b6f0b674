/*
 * Turns a report result model into what leaves the browser: an export table that reads rows on
 * demand, tab-separated clipboard texts for a whole table or a selection, and the points of a
 * chart. Each function walks rows in the model's data order, which is the sorted and grouped order
 * without group rows, and takes cell text from displayText, so that files, clipboard and grid
 * write a cell alike. Charts instead add up the raw values and turn times into hours.
 */
#include "reports/browser/TReportOutput.h"

#include "reports/browser/TReportResultModel.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace TReportOutput {

namespace {

// Tabs and line breaks inside a cell become blanks, because the clipboard text uses tabs between
// cells and newlines between rows.
QString CellText(const TReportResultModel& model, int row, int column)
{
    QString text = model.displayText(row, column);
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

// A time counts in hours, so that a chart of working times reads naturally;
// a duration past 24 hours arrives as its text "hhh:mm:ss".
double ChartValue(const QVariant& value)
{
    // A QTime becomes hours: 13:30:00 is 48600000 ms, and 48600000 / 3600000 gives 13.5.
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().msecsSinceStartOfDay() / 3600000.0;
    if (value.typeId() == QMetaType::QString) {
        const QStringList parts = value.toString().split(u':');
        if (parts.size() == 3) {
            const double hours = parts.at(0).toDouble();
            // The minutes and seconds take the sign of the hours. For "-25:30:00" this gives -25 +
            // (-1) * (30/60 + 0) = -25.5. Checking the text for a leading minus also gives
            // "-0:30:00" the value -0.5.
            const double sign = parts.at(0).startsWith(u'-') ? -1 : 1;
            return hours + sign * (parts.at(1).toDouble() / 60 + parts.at(2).toDouble() / 3600);
        }
    }
    // Numbers pass through unchanged. A null value, or text that is no number, counts as 0.
    return value.toDouble();
}

} // namespace

// The order is copied now, so a later sort does not change what the table writes. The rows are
// read through the pointer each time the table visits them, so the table must be written before
// setResult replaces the model's result set.
TExportTable ExportTable(const TReportResultModel& model, const QList<int>& columns, const QString& title)
{
    QList<TExportColumn> exportColumns;
    for (int c : columns)
        exportColumns.append(model.columns().at(c).view);
    const TResultSet* result = &model.result();
    const QList<int> order = model.dataOrder();
    auto source = [result, order, columns](const TExportTable::TRowVisitor& visit) {
        // One row buffer is reused for every visit. A column past the end of a short row gives an
        // invalid QVariant.
        QList<QVariant> row(columns.size());
        for (int r : order) {
            const QList<QVariant>& values = result->rows.at(r);
            for (int i = 0; i < columns.size(); ++i)
                row[i] = values.value(columns.at(i));
            visit(row);
        }
    };
    return TExportTable(std::move(exportColumns), source, title);
}

// sourceRows are indexes into the result rows, not shown rows. The text always ends with a
// newline, even when it has only the header line.
QString TableText(const TReportResultModel& model, const QList<int>& columns, const QList<int>& sourceRows)
{
    QStringList lines;
    QStringList cells;
    for (int c : columns)
        cells.append(model.columns().at(c).view.caption);
    lines.append(cells.join(u'\t'));
    for (int r : sourceRows) {
        cells.clear();
        for (int c : columns)
            cells.append(CellText(model, r, c));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n') + u'\n';
}

// The selected cells are pairs of shown row and column. For example, selecting (2,1) and (4,3)
// with columns [0,1,2,3] gives the lines "x\t" and "\ty": only columns 1 and 3 appear, and a cell
// that is not selected stays empty.
QString SelectionText(
    const TReportResultModel& model, const QList<int>& columns, const QList<QPair<int, int>>& selectedCells)
{
    // Rows of the selection in the order shown, columns in the order given.
    QSet<QPair<int, int>> selected;
    QSet<int> rowSet;
    QSet<int> columnSet;
    for (const auto& cell : selectedCells) {
        if (model.sourceRow(cell.first) < 0)
            continue; // group rows are not data
        selected.insert(cell);
        rowSet.insert(cell.first);
        columnSet.insert(cell.second);
    }
    QList<int> rows(rowSet.cbegin(), rowSet.cend());
    // Shown row numbers rise down the grid, so sorting them gives the lines in the shown order.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : std::as_const(rows)) {
        QStringList cells;
        for (int c : columns) {
            if (!columnSet.contains(c))
                continue;
            cells.append(selected.contains({row, c}) ? CellText(model, model.sourceRow(row), c) : QString());
        }
        lines.append(cells.join(u'\t'));
    }
    // Nothing selected, or only group rows, gives an empty text with no newline.
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

// Example with rows A, B, A and maxPoints 1: A becomes the only category, B is left out
// (rowsLeftOut 1), and the second A adds to A's point (rowsSummed 1). Without chosen columns the
// chart stays empty.
TChartData ChartData(const TReportResultModel& model, const QList<int>& chosenColumns, int maxPoints)
{
    TChartData chart;
    if (chosenColumns.isEmpty())
        return chart;
    const int categoryColumn = chosenColumns.first();
    chart.categoryTitle = model.columns().at(categoryColumn).view.caption;
    for (int k = 1; k < chosenColumns.size(); ++k)
        chart.series.append({model.columns().at(chosenColumns.at(k)).view.caption, {}});
    // An axis shows each category once: a repeated one adds to its first point,
    // or its values would stand under another category's name.
    QHash<QString, int> point;
    for (const int row : model.dataOrder()) {
        const QString category = model.displayText(row, categoryColumn);
        auto found = point.constFind(category);
        if (found == point.cend()) {
            // The limit only keeps new categories out; rows of a category already taken still add
            // to it. A negative maxPoints counts as 0.
            if (chart.categories.size() >= std::max(maxPoints, 0)) {
                ++chart.rowsLeftOut;
                continue;
            }
            found = point.insert(category, int(chart.categories.size()));
            chart.categories.append(category);
            for (TChartData::TSeries& series : chart.series)
                series.values.append(0);
        } else {
            ++chart.rowsSummed;
        }
        // The series add up the raw values. The category alone comes from the shown text.
        const QList<QVariant>& values = model.result().rows.at(row);
        for (int k = 1; k < chosenColumns.size(); ++k)
            chart.series[k - 1].values[found.value()] += ChartValue(values.value(chosenColumns.at(k)));
    }
    return chart;
}

// The Polish locale writes a decimal comma: 1 of 4 gives "25,0%". A total of 0 gives "0,0%"
// instead of dividing by zero.
QString PiePercentText(double value, double total)
{
    if (total == 0)
        return u"0,0%"_s;
    return QLocale(QLocale::Polish).toString(value / total * 100.0, 'f', 1) + u'%';
}

} // namespace TReportOutput
