/*
 * Paints laid-out report pages. PaintPage maps each item's inch rectangle into device units from
 * the printable region's corner and draws fills, lines, frames and texts in list order, taking
 * fonts, metrics and shaped glyphs from a TReportTextCache. Paint runs one painter over every page
 * of several documents on a paged device and reports progress; WritePdf wraps Paint in an A4 PDF
 * writer on a save file; RenderPage paints one page into a white image.
 */
#include "reports/engine/TReportRenderer.h"

#include "common/Errors.h"
#include "reports/engine/TReportTextCache.h"

#include <QFileInfo>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace TReportRenderer {

namespace {

QPageLayout a4Layout()
{
    // The margins are zero because toDevice adds the region's offsets itself.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

/// Runs of fills of one colour, one under the other with only texts between
/// them (the shading of consecutive rows), are painted as one rectangle: the
/// picture is the same and the PDF holds one path instead of one per row.
/// Returns the rectangle of the run that starts at item i and moves i to the
/// run's last fill.
QRectF mergedFill(const QList<TReportItem>& items, qsizetype& i)
{
    // Fills at top 1.0 and at top 1.2, both 0.2 high and alike in colour, left and width, with
    // texts between them, merge into one rectangle from 1.0 to 1.4. A line, a frame or a differing
    // fill ends the run.
    const TReportItem& first = items.at(i);
    QRectF rect = first.rect;
    qsizetype next = i + 1;
    while (next < items.size()) {
        const TReportItem& item = items.at(next);
        if (item.kind == TReportItem::Kind::Text) {
            ++next;
            continue;
        }
        if (item.kind != TReportItem::Kind::Fill || item.color != first.color || item.rect.left() != rect.left()
            || item.rect.width() != rect.width() || std::abs(item.rect.top() - rect.bottom()) > 1e-9)
            break;
        rect.setBottom(item.rect.bottom());
        // i moves only to fills taken in, so the texts that follow the run's last fill are not
        // reached here.
        i = next;
        ++next;
    }
    return rect;
}

} // namespace

void PaintPage(
    QPainter& painter, TReportTextCache& texts, const TReportDocument& doc, qsizetype page, double dpiX, double dpiY)
{
    const auto toDevice = [&](const QRectF& r) {
        // A rectangle at left 0.5 and top 1.0 at 600 dpi starts at x (1.0 + 0.5) × 600 = 900 and y
        // (0.5 + 1.0) × 600 = 900.
        return QRectF((TReportDocument::kRegionLeft + r.left()) * dpiX, (TReportDocument::kRegionTop + r.top()) * dpiY,
            r.width() * dpiX, r.height() * dpiY);
    };
    QPen pen(Qt::black);
    pen.setWidthF(0.008 * dpiX);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QList<TReportItem>& items = doc.pages.at(page).items;
    QList<bool> painted(items.size(), false);
    // setFont is called only when the font changes; glyph runs carry their own font, so only
    // drawText needs it.
    int currentFont = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (painted[i])
            continue;
        const TReportItem& item = items[i];
        switch (item.kind) {
        case TReportItem::Kind::Fill: {
            qsizetype last = i;
            // last is a copy, so the loop itself still visits the texts inside the run.
            const QRectF rect = mergedFill(items, last);
            // The fills taken in are not painted again; the texts between them are.
            for (qsizetype j = i + 1; j <= last; ++j)
                if (items[j].kind == TReportItem::Kind::Fill)
                    painted[j] = true;
            // The texts inside the run come later in the list, so they are painted over this fill
            // and the shading stays beneath them.
            painter.fillRect(toDevice(rect), item.color);
            break;
        }
        case TReportItem::Kind::Line: {
            const QRectF rect = toDevice(item.rect);
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        }
        case TReportItem::Kind::Frame:
            painter.drawRect(toDevice(item.rect));
            break;
        case TReportItem::Kind::Text: {
            const QRectF rect = toDevice(item.rect);
            const int font = texts.Font(item.font);
            const QFontMetricsF& metrics = texts.Metrics(font);
            const QString text = item.pageCounter ? doc.PageCounterText(page) : item.text;
            // A text wider than its column is cut with an ellipsis rather than
            // running over the next column. Numbers (right-aligned or centred)
            // are never cut: they may reach left.
            const bool left = (item.align & Qt::AlignLeft) && !item.pageCounter;
            const bool shapeable = TReportTextCache::Shapeable(text);
            // The width of the full text decides both the cutting and the placement.
            const double width = shapeable ? texts.Shape(font, text).width : metrics.horizontalAdvance(text);
            // Text may reach 0.02 inch past its column before it is cut; at 600 dpi that is 12
            // units.
            const double room = rect.width() + 0.02 * dpiX;
            const QString shown = left && width > room ? metrics.elidedText(text, Qt::ElideRight, room) : text;
            // Placed by hand on its baseline: a laid-out rectangle per cell costs
            // several times more on long reports.
            const double x = left               ? rect.left()
                : (item.align & Qt::AlignRight) ? rect.right() - width
                                                : rect.center().x() - width / 2;
            // This centres the glyphs vertically in the box: with ascent 40, descent 10 and a
            // centre at 500, the baseline falls at 515.
            const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
            if (shapeable) {
                // The text is shaped again because the cut text differs from the measured one.
                for (const QGlyphRun& run : texts.Shape(font, shown).runs)
                    painter.drawGlyphRun(QPointF(x, baseline), run);
            } else {
                if (currentFont != font) {
                    painter.setFont(texts.QtFont(font));
                    currentFont = font;
                }
                painter.drawText(QPointF(x, baseline), shown);
            }
            break;
        }
        }
    }
}

void PaintPage(QPainter& painter, const TReportDocument& doc, qsizetype page, double dpiX, double dpiY)
{
    // Each call gets a cache of its own; save and restore undo the pen, brush and font changes for
    // the caller's painter.
    TReportTextCache texts(painter.device());
    painter.save();
    PaintPage(painter, texts, doc, page, dpiX, dpiY);
    painter.restore();
}

void Paint(const QList<TReportDocument>& docs, QPagedPaintDevice& device, TReportProgress* progress,
    const std::function<void()>& discard)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw TError(u"Nie można rozpocząć wydruku raportu."_s);
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    // One cache for the whole run: the pages share their fonts and most texts.
    TReportTextCache texts(&device);
    qsizetype painted = 0;
    for (const TReportDocument& doc : docs) {
        for (qsizetype page = 0; page < doc.pages.size(); ++page) {
            if (progress) {
                try {
                    // The number counts pages across all documents, from 1.
                    progress->Printing(painted + 1);
                } catch (...) {
                    // discard runs before the painter ends, so the caller can throw away the job
                    // begun on the device.
                    if (discard)
                        discard();
                    painter.end();
                    throw;
                }
            }
            // Only the pages after the first ask the device for a new page, so the output does not
            // open with a blank page.
            if (painted > 0 && !device.newPage()) {
                painter.end();
                throw TError(u"Nie można dodać strony do wydruku raportu."_s);
            }
            ++painted;
            PaintPage(painter, texts, doc, page, dpiX, dpiY);
        }
    }
    if (!painter.end())
        throw TError(u"Nie można zakończyć wydruku raportu."_s);
}

void WritePdf(const QList<TReportDocument>& docs, const QString& fileName, TReportProgress* progress)
{
    const QString shown = QFileInfo(fileName).absoluteFilePath();
    if (fileName.isEmpty())
        throw TError(u"Nie podano nazwy pliku PDF."_s);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(u"Nie można zapisać pliku PDF „%1”:\n%2"_s.arg(shown, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(a4Layout());
        writer.setResolution(600);
        writer.setCreator(u"Brenvik S"_s);
        // An empty list gets an empty title.
        writer.setTitle(docs.isEmpty() ? QString() : docs.first().jobTitle);
        try {
            // No discard callback is passed; an abort falls through to cancelWriting below, which
            // drops the temporary file.
            Paint(docs, writer, progress);
        } catch (...) {
            file.cancelWriting();
            throw;
        }
    }
    if (!file.commit())
        throw TError(u"Nie można zapisać pliku PDF „%1”:\n%2"_s.arg(shown, file.errorString()));
}

QImage RenderPage(const TReportDocument& doc, qsizetype page, double dpi)
{
    // At 96 dpi the page is round(8.27 × 96) = 794 by round(11.69 × 96) = 1122 pixels.
    const QSize size(std::lround(TReportDocument::kPageWidth * dpi), std::lround(TReportDocument::kPageHeight * dpi));
    QImage image(size, QImage::Format_RGB32);
    // 96 dpi gives 96 / 0.0254 ≈ 3780 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage's pixels are not set, so the page is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPage(painter, doc, page, dpi, dpi);
    return image;
}

} // namespace TReportRenderer
