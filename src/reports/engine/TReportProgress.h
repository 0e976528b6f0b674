#pragma once

#include <QtGlobal>

/// Hears of every page while a report is laid out and while it is painted on
/// a printer or into a PDF file, so a window can show how far it has come.
/// Either call may throw TAbort to stop the report: laying out then ends
/// without a document, and a PDF or print job that was begun is discarded.
class TReportProgress
{
public:
    virtual ~TReportProgress() = default;
    /// Page `page` (from 1) is being laid out.
    virtual void Preparing(qsizetype page) = 0;
    /// Page `page` (from 1) is being painted on the output.
    virtual void Printing(qsizetype page) = 0;
};
