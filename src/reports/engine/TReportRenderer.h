#pragma once

#include "reports/engine/TReportDocument.h"
#include "reports/engine/TReportProgress.h"

#include <QImage>
#include <QList>

#include <functional>

class QPainter;
class QPagedPaintDevice;
class TReportTextCache;

/// Paints laid-out reports. Every output (PDF file, printer, preview) goes
/// through PaintPage, so they all show the same thing.
namespace TReportRenderer {

/// Paints one page with the painter's origin at the paper's top left corner,
/// dpiX/dpiY device pixels to the inch. Fonts follow the painter's device.
void PaintPage(QPainter& painter, const TReportDocument& doc, qsizetype page, double dpiX, double dpiY);
/// The same with the fonts and shaped texts of a whole run, made for the
/// painter's device.
void PaintPage(
    QPainter& painter, TReportTextCache& texts, const TReportDocument& doc, qsizetype page, double dpiX, double dpiY);

/// Paints the reports one after another on a paged device (a printer, a PDF
/// writer) whose margins are zero. Throws TError when painting cannot begin.
/// progress (may be null) hears of every page, counted over all the reports;
/// when it stops the run (TAbort), discard is called while the device is
/// still open (a printer aborts its job there) and the TAbort goes on.
void Paint(const QList<TReportDocument>& docs, QPagedPaintDevice& device, TReportProgress* progress = nullptr,
    const std::function<void()>& discard = {});

/// Writes the reports into one PDF file, A4, with real text. The file is
/// written under a temporary name and renamed when complete, so a failure
/// (TError with a Polish message) leaves an existing file as it was and no
/// half-written one; so does a run that progress stops (TAbort).
void WritePdf(const QList<TReportDocument>& docs, const QString& fileName, TReportProgress* progress = nullptr);

/// One page as a picture at `dpi`, for the preview.
QImage RenderPage(const TReportDocument& doc, qsizetype page, double dpi);

} // namespace TReportRenderer
