#include "reports/widgets/TReportOutput.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "reports/engine/TReportRenderer.h"
#include "reports/widgets/TFormPrintOptions.h"
#include "reports/widgets/TFormReportPreview.h"
#include "reports/widgets/TFormReportStatus.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace TReportOutput {

namespace {

/// To the chosen printer with "Status raportu" over parent.
void toPrinterWithStatus(const TReportDocument& doc, const QString& printerName, QWidget* parent)
{
    TFormReportStatus status(parent);
    ToPrinter(doc, printerName, &status);
}

/// Printing or saving from the preview: the same dialog without the preview.
/// A stop in "Status raportu" returns to the preview.
void printFromPreview(const TReportDocument& doc, QWidget* parent)
{
    try {
        TFormPrintOptions options(doc.jobTitle, false, parent);
        if (!options.Run())
            return;
        const TPrintChoice choice = options.Choice();
        if (choice.destination == TPrintChoice::Destination::File)
            ToPdf(doc, choice.fileName, parent);
        else
            toPrinterWithStatus(doc, choice.printerName, parent);
    } catch (const TAbort&) {
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}

} // namespace

void ToPrinter(const TReportDocument& doc, const QString& printerName, TReportProgress* progress)
{
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    if (name.isEmpty())
        throw TError(u"Nie znaleziono drukarki. Zaznacz „Podgląd przed wydrukiem” i zapisz raport do pliku PDF."_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(doc.jobTitle);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    TReportRenderer::Paint({doc}, printer, progress, [&printer] { printer.abort(); });
}

void ToPdf(const TReportDocument& doc, const QString& fileName, QWidget* parent)
{
    TFormReportStatus status(parent);
    TReportRenderer::WritePdf({doc}, fileName, &status);
}

void Output(const TReportDocument& doc, bool preview, QWidget* parent)
{
    if (!preview) {
        toPrinterWithStatus(doc, {}, parent);
        return;
    }
    TFormPrintOptions options(doc.jobTitle, true, parent);
    if (!options.Run())
        return;
    const TPrintChoice choice = options.Choice();
    switch (choice.destination) {
    case TPrintChoice::Destination::Preview: {
        TFormReportPreview form(doc, &printFromPreview, parent);
        form.Run();
        break;
    }
    case TPrintChoice::Destination::File:
        ToPdf(doc, choice.fileName, parent);
        break;
    case TPrintChoice::Destination::Printer:
        toPrinterWithStatus(doc, choice.printerName, parent);
        break;
    }
}

} // namespace TReportOutput
