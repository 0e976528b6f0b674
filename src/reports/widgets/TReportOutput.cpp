/*
 * Sends a laid-out report document to a preview, a printer or a PDF file, and the last two run
 * under a status dialog on the given parent. Send picks the destination from the user's choice.
 * The preview gets a callback that asks for print options again without a preview and sends from
 * there. Written files are added by absolute path to the caller's set when one is given.
 */
#include "reports/widgets/TReportOutput.h"

#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "reports/engine/TReportRenderer.h"
#include "reports/widgets/TFormPrintOptions.h"
#include "reports/widgets/TFormReportPreview.h"
#include "reports/widgets/TFormReportStatus.h"

#include <QFileInfo>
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
    // The stack-held status dialog is the progress receiver for the print and closes with this
    // call.
    TFormReportStatus status(parent);
    ToPrinter(doc, printerName, &status);
}

/// Into the chosen PDF file, noted among the run's files once written.
void toChosenPdf(const TReportDocument& doc, const QString& fileName, QWidget* parent, QSet<QString>* written)
{
    ToPdf(doc, fileName, parent);
    // The path is recorded only after ToPdf returns; an abort or error thrown from it leaves the
    // set unchanged.
    if (written)
        written->insert(QFileInfo(fileName).absoluteFilePath());
}

/// Printing or saving from the preview: the same dialog without the preview.
/// A stop in "Status raportu" returns to the preview.
void printFromPreview(const TReportDocument& doc, QWidget* parent, QSet<QString>* written)
{
    // The call comes from inside the preview, so errors end here instead of going on: a stop is
    // dropped, a TError is shown, and control returns to the preview.
    try {
        TFormPrintOptions options(FileTitle(doc), false, parent, written);
        // A false Run means the options dialog was cancelled, so nothing is sent.
        if (!options.Run())
            return;
        const TPrintChoice choice = options.Choice();
        if (choice.destination == TPrintChoice::Destination::File)
            toChosenPdf(doc, choice.fileName, parent, written);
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
    // An empty name falls back to the system default; if that is empty too, the system has no
    // printer at all.
    const QString name = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    if (name.isEmpty())
        throw TError(u"Nie znaleziono drukarki. Zaznacz „Podgląd przed wydrukiem” i zapisz raport do pliku PDF."_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(doc.jobTitle);
    printer.setFullPage(true);
    // Portrait A4 with full page and zero margins, so the printer adds no margin of its own to
    // what the document paints.
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    // The callback aborts the printer job when the progress receiver stops the run.
    TReportRenderer::Paint({doc}, printer, progress, [&printer] { printer.abort(); });
}

void ToPdf(const TReportDocument& doc, const QString& fileName, QWidget* parent)
{
    TFormReportStatus status(parent);
    TReportRenderer::WritePdf({doc}, fileName, &status);
}

QString FileTitle(const TReportDocument& doc)
{
    return doc.fileName.isEmpty() ? doc.jobTitle : doc.fileName;
}

void Send(const TReportDocument& doc, const TPrintChoice& choice, QWidget* parent, QSet<QString>* written)
{
    switch (choice.destination) {
    case TPrintChoice::Destination::Preview: {
        // The callback captures only the written pointer, so the set must outlive the preview's
        // Run.
        TFormReportPreview form(
            doc, [written](const TReportDocument& d, QWidget* p) { printFromPreview(d, p, written); }, parent);
        form.Run();
        break;
    }
    case TPrintChoice::Destination::File:
        toChosenPdf(doc, choice.fileName, parent, written);
        break;
    case TPrintChoice::Destination::Printer:
        toPrinterWithStatus(doc, choice.printerName, parent);
        break;
    }
}

} // namespace TReportOutput
