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

constexpr double kMarginMm = 12.7;
constexpr double kHeaderMm = 6.35;

double MmToDevice(const QPaintDevice& device, double mm)
{
    return mm / 25.4 * device.logicalDpiY();
}

} // namespace

void SetUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}

int Print(QPagedPaintDevice& device, const TReportResultModel& model, const QList<int>& columns, const QString& title)
{
    QPainter painter(&device);
    // The painter's origin is the top-left corner of the printable area.
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    QFont font(u"DejaVu Sans"_s, 8);
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = font;
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const double line = metrics.height() * 1.35;
    const double pad = metrics.averageCharWidth() / 2;

    // Widths by the longest texts of a sample of rows, scaled to the page.
    const QList<int> order = model.dataOrder();
    QList<double> widths;
    for (int c : columns) {
        double w = QFontMetricsF(bold, &device).horizontalAdvance(model.columns().at(c).view.caption);
        w = std::max(w, metrics.horizontalAdvance(model.footerText(c)));
        for (int i = 0; i < std::min<qsizetype>(order.size(), 500); ++i)
            w = std::max(w, metrics.horizontalAdvance(model.displayText(order.at(i), c)));
        widths.append(w + 2 * pad);
    }
    double total = 0;
    for (double w : widths)
        total += w;
    if (total > page.width())
        for (double& w : widths)
            w *= page.width() / total;

    const double footerGap = MmToDevice(device, kMarginMm - kHeaderMm);
    const double titleHeight = QFontMetricsF(titleFont, &device).height() + line;
    const double bodyTop = titleHeight + line; // title block, then the captions
    const double bodyBottom = page.height() - footerGap - line;
    const int rowsPerPage = std::max(1, int((bodyBottom - bodyTop) / line));
    const int rowCount = int(order.size()) + 1; // the sums take one more line
    const int pages = std::max(1, (rowCount + rowsPerPage - 1) / rowsPerPage);
    const QString printed = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm"_s);

    auto drawRow = [&](double y, const std::function<QString(int)>& text, bool rightByColumn) {
        double x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF cell(x + pad, y, widths.at(i) - 2 * pad, line);
            const bool right = rightByColumn && model.columns().at(columns.at(i)).view.isRightAligned();
            const QString shown = metrics.elidedText(text(i), Qt::ElideRight, cell.width());
            painter.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
            x += widths.at(i);
        }
    };

    int next = 0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            device.newPage();
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop, title);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignRight | Qt::AlignTop, printed);

        painter.setFont(bold);
        drawRow(
            titleHeight, [&](int i) { return model.columns().at(columns.at(i)).view.caption; }, true);
        painter.drawLine(QPointF(0, bodyTop), QPointF(page.width(), bodyTop));
        painter.setFont(font);
        double y = bodyTop;
        for (int k = 0; k < rowsPerPage && next < rowCount; ++k, ++next, y += line) {
            if (next == int(order.size())) {
                painter.drawLine(QPointF(0, y), QPointF(page.width(), y));
                painter.setFont(bold);
                drawRow(
                    y, [&](int i) { return model.footerText(columns.at(i)); }, true);
                painter.setFont(font);
            } else {
                const int source = order.at(next);
                drawRow(
                    y, [&](int i) { return model.displayText(source, columns.at(i)); }, true);
            }
        }
        painter.drawText(QRectF(0, page.height() - footerGap, page.width(), footerGap + line),
            Qt::AlignRight | Qt::AlignTop, u"str. %1 z %2"_s.arg(p + 1).arg(pages));
    }
    return pages;
}

} // namespace TReportPrint
