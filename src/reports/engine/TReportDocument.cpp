/*
 * Formats the page counter: page index 0 of 3 pages reads "str. 1 z 3".
 */
#include "reports/engine/TReportDocument.h"

QString TReportDocument::PageCounterText(qsizetype page) const
{
    return QStringLiteral("str. %1 z %2").arg(page + 1).arg(pages.size());
}
