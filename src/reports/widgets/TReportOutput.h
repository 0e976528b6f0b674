#pragma once

#include "reports/engine/TReportDocument.h"

class QWidget;

/// Sends one laid-out report where the user wants it.
namespace TReportOutput {

/// With preview allowed: "Opcje wydruku" (preview by default), then the
/// preview, the printer or a PDF file; a cancelled dialog prints nothing.
/// Without: straight to the default printer. Errors are thrown (TError).
void Output(const TReportDocument& doc, bool preview, QWidget* parent);
/// To the named printer (the default one when empty); TError when the system
/// has no printer or printing fails.
void ToPrinter(const TReportDocument& doc, const QString& printerName);

} // namespace TReportOutput
