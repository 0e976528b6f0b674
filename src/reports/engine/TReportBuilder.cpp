/*
 * Lays report bands out on the pages of a TReportDocument, keeping the current line in m_y and the
 * page that receives items in m_target. The constructor opens the first page; Need opens further
 * pages, and each new page runs the header band before any other band. Finish then revisits every
 * page to draw the footer band at the foot of the region and moves the document out, so it is the
 * last call.
 */
#include "reports/engine/TReportBuilder.h"

TReportBuilder::TReportBuilder(TBand header, TBand footer, double footerHeight, TReportProgress* progress)
    : m_header(std::move(header))
    , m_footer(std::move(footer))
    , m_footerHeight(footerHeight)
    , m_progress(progress)
{
    // The first page exists before any band is added, so add always has a page at m_target.
    newPage();
}

void TReportBuilder::newPage()
{
    m_doc.pages.append(TReportPage());
    // m_target moves to the new page before the header runs, so the header's items land on that
    // page.
    m_target = m_doc.pages.size() - 1;
    m_y = 0;
    // The page number counted from 1 equals the page count just after the append; Preparing may
    // throw to stop the layout.
    if (m_progress)
        m_progress->Preparing(m_doc.pages.size());
    if (m_header)
        m_header(*this);
    // Need compares against this to tell a page that holds only its header.
    m_headerBottom = m_y;
}

void TReportBuilder::Need(double height)
{
    // A page that holds nothing but its header takes the band anyway, so an
    // oversized band cannot make pages without end.
    const double limit = TReportDocument::kRegionHeight - m_footerHeight;
    // With a footer of 0.3 the limit is 10.2; at y 9.9 a band of 0.4 reaches 10.3 and opens a new
    // page. The 1e-9 lets a band end exactly at the limit despite rounding.
    if (m_y + height > limit + 1e-9 && m_y > m_headerBottom)
        newPage();
}

void TReportBuilder::add(TReportItem item, double dy)
{
    // Items are built at y 0 and moved here to the current line plus dy; m_y itself moves only
    // through Advance.
    item.rect.translate(0, m_y + dy);
    m_doc.pages[m_target].items.append(std::move(item));
}

void TReportBuilder::Text(
    double left, double width, double height, const QString& text, const TReportFont& font, int align, double dy)
{
    // An empty text adds no item at all.
    if (text.isEmpty())
        return;
    TReportItem item;
    item.rect = QRectF(left, 0, width, height);
    item.text = text;
    item.font = font;
    item.align = align;
    add(std::move(item), dy);
}

void TReportBuilder::PageCounter(
    double left, double width, double height, const TReportFont& font, int align, double dy)
{
    TReportItem item;
    item.rect = QRectF(left, 0, width, height);
    item.font = font;
    item.align = align;
    item.pageCounter = true;
    add(std::move(item), dy);
}

void TReportBuilder::Fill(double left, double width, double height, const QColor& color, double dy)
{
    TReportItem item;
    item.kind = TReportItem::Kind::Fill;
    item.rect = QRectF(left, 0, width, height);
    item.color = color;
    add(std::move(item), dy);
}

void TReportBuilder::Frame(double left, double width, double height, double dy)
{
    TReportItem item;
    item.kind = TReportItem::Kind::Frame;
    item.rect = QRectF(left, 0, width, height);
    add(std::move(item), dy);
}

void TReportBuilder::Rule(double left, double right, double dy)
{
    TReportItem item;
    item.kind = TReportItem::Kind::Line;
    item.rect = QRectF(left, 0, right - left, 0);
    add(std::move(item), dy);
}

TReportDocument TReportBuilder::Finish(const QString& jobTitle)
{
    if (m_footer) {
        // The footer band draws through the same add, so pointing m_target at each page in turn
        // puts its items there; m_y is reset for every page because the band may Advance.
        for (m_target = 0; m_target < m_doc.pages.size(); ++m_target) {
            m_y = TReportDocument::kRegionHeight - m_footerHeight;
            m_footer(*this);
        }
    }
    m_doc.jobTitle = jobTitle;
    return std::move(m_doc);
}
