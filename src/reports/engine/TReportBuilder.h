#pragma once

#include "reports/engine/TReportDocument.h"
#include "reports/engine/TReportProgress.h"

#include <functional>

/// Lays bands out top to bottom on the pages of a TReportDocument. Items are
/// placed relative to the current line (y, inches from the top of the region);
/// a band that does not fit above the page footer starts a new page, which
/// gets the page header (title block, column labels) first. The footer is
/// drawn on every page when the document is finished.
class TReportBuilder
{
public:
    using TBand = std::function<void(TReportBuilder&)>;

    /// header runs at the top of every page (it may look at PageIndex); footer
    /// is drawn at the bottom of every page and takes footerHeight inches.
    /// progress (not owned, may be null) hears of every new page and may stop
    /// the layout by throwing TAbort.
    TReportBuilder(TBand header, TBand footer, double footerHeight, TReportProgress* progress = nullptr);

    /// Starts a new page when `height` inches no longer fit on this one.
    void Need(double height);
    /// Moves the current line down.
    void Advance(double height) { m_y += height; }
    double Y() const { return m_y; }
    qsizetype PageIndex() const { return m_target; }

    /// A text in the box left/width × height at the current line (plus dy).
    void Text(double left, double width, double height, const QString& text, const TReportFont& font, int align,
        double dy = 0);
    void PageCounter(double left, double width, double height, const TReportFont& font, int align, double dy = 0);
    void Fill(double left, double width, double height, const QColor& color, double dy = 0);
    void Frame(double left, double width, double height, double dy = 0);
    /// A horizontal rule at the current line plus dy.
    void Rule(double left, double right, double dy = 0);

    /// Draws the footers and hands the pages over.
    TReportDocument Finish(const QString& jobTitle);

private:
    void newPage();
    void add(TReportItem item, double dy);

    TReportDocument m_doc;
    TBand m_header;
    TBand m_footer;
    double m_footerHeight;
    TReportProgress* m_progress;
    double m_y = 0;
    double m_headerBottom = 0; ///< where the bands of the current page begin
    qsizetype m_target = 0; ///< the page items go to
};
