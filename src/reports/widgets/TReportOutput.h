#pragma once

#include "reports/engine/TReportDocument.h"
#include "reports/engine/TReportProgress.h"
#include "reports/widgets/TFormPrintOptions.h"

#include <QSet>
#include <QString>

class QWidget;

/// Sends one laid-out report where the user wants it.
namespace TReportOutput {

/// With preview allowed: "Opcje wydruku" (preview by default), then the
/// preview, the printer or a PDF file; a cancelled dialog prints nothing.
/// Without: straight to the default printer. Printing and writing the file
/// show "Status raportu"; stopping it there throws TAbort and leaves no file
/// and no print job. Errors are thrown (TError).
/// `written` (may be null) gathers the PDF files of one run of reports (absolute
/// paths): a later report of the run is never written over one of them.
void Output(const TReportDocument& doc, bool preview, QWidget* parent, QSet<QString>* written = nullptr);
/// Where `choice` says: a preview (printing from it asks "Opcje wydruku"
/// without the preview), the chosen printer or the chosen PDF file, the
/// latter two with "Status raportu". TAbort when stopped there, TError on
/// failure; a written file goes into `written` (may be null).
void Send(const TReportDocument& doc, const TPrintChoice& choice, QWidget* parent, QSet<QString>* written);
/// The name a report's PDF file is proposed under.
QString FileTitle(const TReportDocument& doc);
/// To the named printer (the default one when empty); TError when the system
/// has no printer or printing fails. progress (may be null) hears of every
/// page; when it stops the run the job is aborted and TAbort goes on.
void ToPrinter(const TReportDocument& doc, const QString& printerName, TReportProgress* progress = nullptr);
/// Into a PDF file with "Status raportu" over parent; TAbort when stopped there.
void ToPdf(const TReportDocument& doc, const QString& fileName, QWidget* parent);

} // namespace TReportOutput
