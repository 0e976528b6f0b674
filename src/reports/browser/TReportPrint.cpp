/*
 * Lays out and paints a report result on A4 pages. SetUpPage picks portrait or landscape by
 * comparing the natural column widths with the portrait printable width, so it has to run before
 * Print opens the painter. Print measures the same widths and scales the painter down when they
 * exceed the device width. It then spreads the data rows and one line of sums over pages, each
 * with the title, the date of printing, the column captions and a page number. NaturalWidths reads
 * every row in the data order, so both calls measure the same texts.
 */
#include "reports/browser/TReportPrint.h"

#include "reports/browser/TReportResultModel.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace TReportPrint {

namespace {

// The same margin on every side. The page number stands kHeaderMm from the paper's edge, in the
// 6.35 mm strip below the printable area.
constexpr double kMarginMm = 12.7;
constexpr double kHeaderMm = 6.35;

// Millimetres to device units by the vertical DPI, used for both directions: 25.4 mm at 300 dpi
// gives 300.
double MmToDevice(const QPaintDevice& device, double mm)
{
    return mm / 25.4 * device.logicalDpiY();
}

struct TFonts
{
    QFont text;
    QFont bold;
    QFont title;

    TFonts()
        : text(u"DejaVu Sans"_s, 8)
    {
        bold = text;
        bold.setBold(true);
        title = text;
        title.setPointSize(12);
        title.setBold(true);
    }
};

/// Each column as wide as its widest text (caption, every cell, the sum),
/// with a little room on both sides, in the device's units.
QList<double> NaturalWidths(
    const QPaintDevice& device, const TFonts& fonts, const TReportResultModel& model, const QList<int>& columns)
{
    const QFontMetricsF metrics(fonts.text, &device);
    const QFontMetricsF boldMetrics(fonts.bold, &device);
    // One average character width of room on each side of a column.
    const double pad = metrics.averageCharWidth();
    const QList<int> order = model.dataOrder();
    QList<double> widths;
    for (int c : columns) {
        double w = boldMetrics.horizontalAdvance(model.columns().at(c).view.caption);
        // The sum is measured in bold because Print draws it in bold.
        w = std::max(w, boldMetrics.horizontalAdvance(model.footerText(c)));
        for (int row : order)
            w = std::max(w, metrics.horizontalAdvance(model.displayText(row, c)));
        widths.append(w + 2 * pad);
    }
    return widths;
}

double Sum(const QList<double>& values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

QPageLayout A4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
        QPageLayout::Millimeter);
}

} // namespace

void SetUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(A4(QPageLayout::Portrait));
}

void SetUpPage(QPagedPaintDevice& device, const TReportResultModel& model, const QList<int>& columns)
{
    const double needed = Sum(NaturalWidths(device, TFonts(), model, columns));
    // The portrait printable width is 210 - 2 × 12.7 = 184.6 mm, converted to the same device
    // units as the measured widths.
    const double portrait = MmToDevice(device, A4(QPageLayout::Portrait).paintRect(QPageLayout::Millimeter).width());
    device.setPageLayout(A4(needed > portrait ? QPageLayout::Landscape : QPageLayout::Portrait));
}

int Print(QPagedPaintDevice& device, const TReportResultModel& model, const QList<int>& columns, const QString& title)
{
    QPainter painter(&device);
    const TFonts fonts;
    const QList<double> widths = NaturalWidths(device, fonts, model, columns);
    // Too wide even so: everything smaller, nothing cut.
    const double total = Sum(widths);
    // Example: columns 3000 units wide on a device 2000 wide give a scale of 0.667, and the page
    // then measures 3000 wide in painter units.
    const double scale = total > device.width() ? device.width() / total : 1.0;
    painter.scale(scale, scale);
    // The painter's origin is the top-left corner of the printable area; sizes
    // below are before scaling.
    const QRectF page(QPointF(0, 0), QSizeF(device.width() / scale, device.height() / scale));
    painter.setFont(fonts.text);
    const QFontMetricsF metrics(fonts.text, &device);
    // Rows are spaced 1.35 font heights apart, which leaves room between lines.
    const double line = metrics.height() * 1.35;
    const double pad = metrics.averageCharWidth();

    const QList<int> order = model.dataOrder();
    const QString printed = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm"_s);
    // The title keeps clear of the date of printing: it wraps before it.
    const double stampWidth = metrics.horizontalAdvance(printed) + 2 * pad;
    // The title may take the width left by the date stamp, but never less than half the page, and
    // at most a quarter of the page's height.
    const QRectF titleRoom(0, 0, std::max(page.width() - stampWidth, page.width() / 2), page.height() / 4);
    const QRectF titleRect = QFontMetricsF(fonts.title, &device)
                                 .boundingRect(titleRoom, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    // The title block is at least one text line high, plus one blank line before the captions.
    const double titleHeight = std::max(titleRect.height(), metrics.height()) + line;
    // The strip between the printable area and the page number, divided by the scale so that it
    // stays 6.35 mm on paper.
    const double footerGap = MmToDevice(device, kMarginMm - kHeaderMm) / scale;
    const double bodyTop = titleHeight + line; // title block, then the captions
    const double bodyBottom = page.height() - footerGap - line;
    // At least one row per page, even when the body is shorter than a line.
    const int rowsPerPage = std::max(1, int((bodyBottom - bodyTop) / line));
    // Example: 100 rows plus the sums line make 101 lines, which at 40 rows per page gives 3
    // pages.
    const int rowCount = int(order.size()) + 1; // the sums take one more line
    const int pages = std::max(1, (rowCount + rowsPerPage - 1) / rowsPerPage);

    // Each cell is inset by the padding. TextDontClip lets a text longer than its cell run on
    // instead of being cut.
    auto drawRow = [&](double y, const std::function<QString(int)>& text) {
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF cell(x + pad, y, widths.at(i) - 2 * pad, line);
            const bool right = model.columns().at(columns.at(i)).view.isRightAligned();
            painter.drawText(
                cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip, text(i));
            x += widths.at(i);
        }
    };

    // next counts lines across pages, so each page continues where the last one stopped.
    int next = 0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        painter.setFont(fonts.title);
        painter.drawText(titleRoom, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
        painter.setFont(fonts.text);
        painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignRight | Qt::AlignTop, printed);

        painter.setFont(fonts.bold);
        drawRow(titleHeight, [&](int i) { return model.columns().at(columns.at(i)).view.caption; });
        painter.drawLine(QPointF(0, bodyTop), QPointF(page.width(), bodyTop));
        painter.setFont(fonts.text);
        double y = bodyTop;
        for (int k = 0; k < rowsPerPage && next < rowCount; ++k, ++next, y += line) {
            // The line after the last data row is the sums, set off by a rule above it.
            if (next == int(order.size())) {
                painter.drawLine(QPointF(0, y), QPointF(page.width(), y));
                painter.setFont(fonts.bold);
                drawRow(y, [&](int i) { return model.footerText(columns.at(i)); });
                painter.setFont(fonts.text);
            } else {
                const int source = order.at(next);
                drawRow(y, [&](int i) { return model.displayText(source, columns.at(i)); });
            }
        }
        // The page number is drawn below the printable area, in the gap kept free for it.
        painter.drawText(QRectF(0, page.height() - footerGap, page.width(), footerGap + line),
            Qt::AlignRight | Qt::AlignTop, u"str. %1 z %2"_s.arg(p + 1).arg(pages));
    }
    return pages;
}

} // namespace TReportPrint
