#include "reports/widgets/TReportOutput.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "reports/engine/TReportRenderer.h"
#include "reports/widgets/TFormPrintOptions.h"
#include "reports/widgets/TFormReportPreview.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace TReportOutput {

namespace {

/// Printing or saving from the preview: the same dialog without the preview.
void printFromPreview(const TReportDocument& doc, QWidget* parent)
{
    try {
        TFormPrintOptions options(doc.jobTitle, false, parent);
        if (!options.Run())
            return;
        const TPrintChoice choice = options.Choice();
        if (choice.destination == TPrintChoice::Destination::File)
            TReportRenderer::WritePdf({doc}, choice.fileName);
        else
            ToPrinter(doc, choice.printerName);
    } catch (const TError& e) {
        ShowError(e.message(), e.footer());
    }
}

} // namespace

void ToPrinter(const TReportDocument& doc, const QString& printerName)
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
    TReportRenderer::Paint({doc}, printer);
}

void Output(const TReportDocument& doc, bool preview, QWidget* parent)
{
    if (!preview) {
        ToPrinter(doc, {});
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
        TReportRenderer::WritePdf({doc}, choice.fileName);
        break;
    case TPrintChoice::Destination::Printer:
        ToPrinter(doc, choice.printerName);
        break;
    }
}

} // namespace TReportOutput
