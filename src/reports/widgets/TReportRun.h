#pragma once

#include "reports/engine/TReportDocument.h"
#include "reports/widgets/TFormPrintOptions.h"

#include <QSet>
#include <QString>

#include <optional>

class QWidget;

/// The reports of one run (every ticked worker of one click) sent out
/// together. With preview allowed, "Opcje wydruku" is asked for the first
/// report only, and the later ones go where it chose: the same printer, a
/// preview each, or a PDF file each, named after the report, in the folder of
/// the file chosen for the first. Without preview every report goes to the
/// default printer.
class TReportRun
{
public:
    TReportRun(bool preview, QWidget* parent);

    /// Sends one report out. False when the user cancelled "Opcje wydruku":
    /// the run stops there. A stop in "Status raportu" throws TAbort, errors
    /// TError, as TReportOutput's functions do.
    bool Output(const TReportDocument& doc);

    /// The PDF files the run has written (absolute paths).
    const QSet<QString>& Written() const { return m_written; }

private:
    void toFile(const TReportDocument& doc);

    bool m_preview;
    QWidget* m_parent;
    std::optional<TPrintChoice> m_choice;
    QSet<QString> m_written;
};
