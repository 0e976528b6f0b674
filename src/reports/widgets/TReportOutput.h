#pragma once

#include "reports/engine/TReportDocument.h"
#include "reports/engine/TReportProgress.h"
#include "reports/widgets/TFormPrintOptions.h"

#include <QSet>
#include <QString>

class QWidget;

/// Sends one laid-out report where the user chose (TReportRun asks where).
namespace TReportOutput {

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
