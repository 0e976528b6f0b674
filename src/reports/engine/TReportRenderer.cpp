#include "reports/engine/TReportRenderer.h"

#include "common/Errors.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace TReportRenderer {

namespace {

/// Whether Tahoma's place is taken by a face of about its width; otherwise a
/// wider face is narrowed so the columns keep their proportions.
bool narrowFaceFound()
{
    static const bool found = [] {
        for (const QString& family : {u"Tahoma"_s, u"Arial"_s, u"Liberation Sans"_s})
            if (QFontDatabase::hasFamily(family))
                return true;
        return false;
    }();
    return found;
}

QFont fontOf(const TReportFont& f)
{
    QFont font;
    // Tahoma and Courier New may be missing: fall back to a face of the same kind.
    if (f.family.startsWith(u"Courier"_s)) {
        font.setFamilies({f.family, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s});
        font.setStyleHint(QFont::TypeWriter);
    } else {
        font.setFamilies({f.family, u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
        font.setStyleHint(QFont::SansSerif);
        if (!narrowFaceFound())
            font.setStretch(QFont::Condensed);
    }
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QPageLayout a4Layout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void PaintPage(QPainter& painter, const TReportDocument& doc, qsizetype page, double dpiX, double dpiY)
{
    const auto toDevice = [&](const QRectF& r) {
        return QRectF((TReportDocument::kRegionLeft + r.left()) * dpiX, (TReportDocument::kRegionTop + r.top()) * dpiY,
            r.width() * dpiX, r.height() * dpiY);
    };
    painter.save();
    QPen pen(Qt::black);
    struct TResolved
    {
        QFont font;
        QFontMetricsF metrics;
        TResolved(const QFont& f, QPaintDevice* device)
            : font(f)
            , metrics(f, device)
        { }
    };
    QHash<QString, TResolved> fonts;
    QString current;
    pen.setWidthF(0.008 * dpiX);
    for (const TReportItem& item : doc.pages.at(page).items) {
        const QRectF rect = toDevice(item.rect);
        switch (item.kind) {
        case TReportItem::Kind::Fill:
            painter.fillRect(rect, item.color);
            break;
        case TReportItem::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        case TReportItem::Kind::Frame:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        case TReportItem::Kind::Text: {
            // Reports use a handful of fonts: each is resolved once per page.
            const QString key
                = u"%1|%2|%3%4"_s.arg(item.font.family).arg(item.font.points).arg(item.font.bold).arg(item.font.italic);
            auto found = fonts.find(key);
            if (found == fonts.end())
                found = fonts.insert(key, {fontOf(item.font), painter.device()});
            if (current != key) {
                painter.setFont(found->font);
                current = key;
            }
            painter.setPen(Qt::black);
            const QString text = item.pageCounter ? doc.PageCounterText(page) : item.text;
            // A text wider than its column is cut with an ellipsis rather than
            // running over the next column.
            const QFontMetricsF& metrics = found->metrics;
            // Numbers (right-aligned or centred) are never cut: they may reach left.
            const bool left = (item.align & Qt::AlignLeft) && !item.pageCounter;
            const double width = metrics.horizontalAdvance(text);
            const QString shown = left && width > rect.width() + 0.02 * dpiX
                ? metrics.elidedText(text, Qt::ElideRight, rect.width() + 0.02 * dpiX)
                : text;
            // Placed by hand on its baseline: a laid-out rectangle per cell costs
            // several times more on long reports.
            const double x = left               ? rect.left()
                : (item.align & Qt::AlignRight) ? rect.right() - width
                                                : rect.center().x() - width / 2;
            const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(QPointF(x, baseline), shown);
            break;
        }
        }
    }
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
    qsizetype painted = 0;
    for (const TReportDocument& doc : docs) {
        for (qsizetype page = 0; page < doc.pages.size(); ++page) {
            if (progress) {
                try {
                    progress->Printing(painted + 1);
                } catch (...) {
                    if (discard)
                        discard();
                    painter.end();
                    throw;
                }
            }
            if (painted > 0 && !device.newPage()) {
                painter.end();
                throw TError(u"Nie można dodać strony do wydruku raportu."_s);
            }
            ++painted;
            PaintPage(painter, doc, page, dpiX, dpiY);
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
        writer.setTitle(docs.isEmpty() ? QString() : docs.first().jobTitle);
        try {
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
    const QSize size(std::lround(TReportDocument::kPageWidth * dpi), std::lround(TReportDocument::kPageHeight * dpi));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPage(painter, doc, page, dpi, dpi);
    return image;
}

} // namespace TReportRenderer
