/*
 * Sends each report of one run to its destination and keeps the first "Opcje wydruku" choice in
 * m_choice for the reports after it. m_written gathers the PDF paths written, through the pointer
 * handed to every dialog and send call. Output is called once per report, in order; toFile gives
 * each later file report a fresh name next to the first file.
 */
#include "reports/widgets/TReportRun.h"

#include "common/FileDialogs.h"
#include "reports/widgets/TReportOutput.h"

#include <QFileInfo>

TReportRun::TReportRun(bool preview, QWidget* parent)
    : m_preview(preview)
    , m_parent(parent)
{ }

bool TReportRun::Output(const TReportDocument& doc)
{
    if (!m_preview) {
        // Without preview there is no dialog: each report goes straight to the printer.
        TReportOutput::Send(doc, {TPrintChoice::Destination::Printer, {}, {}}, m_parent, &m_written);
        return true;
    }
    if (!m_choice) {
        TFormPrintOptions options(TReportOutput::FileTitle(doc), true, m_parent, &m_written);
        if (!options.Run())
            return false;
        m_choice = options.Choice();
        TReportOutput::Send(doc, *m_choice, m_parent, &m_written);
        return true;
    }
    if (m_choice->destination == TPrintChoice::Destination::File)
        toFile(doc);
    else
        TReportOutput::Send(doc, *m_choice, m_parent, &m_written);
    return true;
}

void TReportRun::toFile(const TReportDocument& doc)
{
    // The choice is copied, so the stored file name keeps the first folder. Each later report gets
    // its own proposed name in that folder, and m_written lets the proposal take account of files
    // written earlier in the run.
    TPrintChoice choice = *m_choice;
    choice.fileName = TFormPrintOptions::ProposedFile(
        QFileInfo(m_choice->fileName).absolutePath(), TReportOutput::FileTitle(doc), &m_written);
    // A file from before the run is replaced only with the user's word; without
    // it this report is left out and the run goes on.
    if (!ConfirmReplace(choice.fileName))
        return;
    TReportOutput::Send(doc, choice, m_parent, &m_written);
}
