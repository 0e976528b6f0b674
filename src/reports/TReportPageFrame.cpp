/*
 * Draws the frame that every fixed report shares, measured in inches across the document's region
 * width. Pages gives the builder two callbacks. The builder runs the first at the top of each
 * page: it draws the title block on the first page (or on every page when TPageTop asks),
 * otherwise only the page counter, and then the column labels. The second draws the footer within
 * kFooterHeight. TitleBlock, PageCounterLine and ColumnHeader advance past what they draw. Cell
 * draws without advancing, so a layout writes a whole row of cells and then advances once.
 */
#include "reports/TReportPageFrame.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace TReportPageFrame {

namespace {

constexpr double kWidth = TReportDocument::kRegionWidth;

} // namespace

TReportBuilder Pages(const TPageTop& top, const TReportHeaderValues& params, TReportProgress* progress)
{
    // The lambdas capture top and params by value, so the builder keeps its own copies after the
    // caller's objects are gone.
    return TReportBuilder(
        [top, params](TReportBuilder& b) {
            // PageIndex 0 is the first page, so with titleOnEveryPage false the later pages get
            // only the counter line.
            if (top.titleOnEveryPage || b.PageIndex() == 0)
                TitleBlock(b, top.title, top.line1, top.line2, params);
            else
                PageCounterLine(b);
            if (!top.columns.isEmpty())
                ColumnHeader(b, top.columns);
        },
        [params](TReportBuilder& b) { Footer(b, params); }, kFooterHeight, progress);
}

void TitleBlock(TReportBuilder& b, const QString& title, const QString& line1, const QString& line2,
    const TReportHeaderValues& params)
{
    b.Fill(0, kWidth, 0.2, kTitleGrey);
    b.Text(0.05, 4.5, 0.2, title, TReportFont::Of(10, true), Qt::AlignLeft);
    b.PageCounter(4.5, kWidth - 4.55, 0.2, TReportFont::Of(8, false, true), Qt::AlignRight);
    b.Advance(0.22);
    b.Frame(0, kWidth, 0.45);
    b.Text(0.08, 5.0, 0.2, line1, TReportFont::Of(9, true), Qt::AlignLeft, 0.03);
    b.Text(0.08, 3.2, 0.2, line2, TReportFont::Of(9, true), Qt::AlignLeft, 0.22);
    // Company sits on the same 0.22 offset as line2, just to its right: line2 ends at 0.08 + 3.2 =
    // 3.28 inches and Company starts at 3.3.
    b.Text(3.3, kWidth - 3.38, 0.2, params.value(u"Company"_s), TReportFont::Of(8, false, true), Qt::AlignRight, 0.22);
    b.Advance(0.55);
}

void PageCounterLine(TReportBuilder& b)
{
    b.PageCounter(4.5, kWidth - 4.55, 0.2, TReportFont::Of(8, false, true), Qt::AlignRight);
    b.Advance(0.25);
}

void ColumnHeader(TReportBuilder& b, const QList<TReportColumn>& columns, double points, double from)
{
    for (const TReportColumn& c : columns)
        b.Text(c.left, c.width, kHeaderHeight, c.label, TReportFont::Of(points, true),
            c.labelAlign >= 0 ? c.labelAlign : c.align);
    b.Rule(from, kWidth, kHeaderHeight);
    b.Advance(kHeaderHeight + 0.03);
}

void Footer(TReportBuilder& b, const TReportHeaderValues& params)
{
    b.Rule(0, kWidth, 0.04);
    const QString stamp = params.value(u"DateTime"_s);
    // The banner year is read as the first four characters of DateTime. A stamp shorter than four
    // characters falls back to the current year.
    const QString year = stamp.size() >= 4 ? stamp.left(4) : QString::number(QDate::currentDate().year());
    b.Text(0, 3.5, 0.24, u"Brenvik S %1"_s.arg(year), {u"Courier New"_s, 8, true, false}, Qt::AlignLeft, 0.06);
    b.Text(3.5, kWidth - 3.5, 0.12, u"Wykonał: %1"_s.arg(params.value(u"Login"_s)), TReportFont::Of(6), Qt::AlignRight,
        0.06);
    b.Text(3.5, kWidth - 3.5, 0.12, u"Data i czas: %1"_s.arg(stamp), TReportFont::Of(6), Qt::AlignRight, 0.18);
}

void TotalsBar(TReportBuilder& b, const QColor& color, double from)
{
    // Reserves the rule and the bar together so they land on one page. The fill starts 0.02 below
    // the rule, but only 0.02 is advanced, so the caller writes its sums over the bar and then
    // advances past it.
    b.Need(kTotalsHeight + 0.02);
    b.Rule(from, kWidth, 0.01);
    b.Fill(from, kWidth - from, kTotalsHeight, color, 0.02);
    b.Advance(0.02);
}

void Cell(TReportBuilder& b, const TReportColumn& column, const QString& text, double points, bool bold, double height)
{
    b.Text(column.left, column.width, height, text, TReportFont::Of(points, bold), column.align);
}

QString RangeText(const TReportHeaderValues& params)
{
    return u"%1 do %2"_s.arg(params.value(u"Date1"_s), params.value(u"Date2"_s));
}

QColor Alternate(qsizetype row)
{
    // Row 0 gets kShade, row 1 white, row 2 kShade, and so on.
    return row % 2 == 0 ? kShade : QColor(Qt::white);
}

} // namespace TReportPageFrame
