#pragma once

#include "reports/TReportLayouts.h"

#include <QDate>
#include <QList>
#include <QString>

class TDM;

/// One of the seven fixed reports: how the window offers it and which layout prints it.
struct TFixedReportKind
{
    int kind = 0;
    QString caption; ///< the window caption and the start of the print job title
    bool workers = true; ///< the list holds workers (products otherwise)
    QString unit; ///< the date selector's unit preset: "Dzień" or "Miesiąc"
    bool dateShown = true;
    QString layout;
};

/// The fixed reports without a window: which reports a run produces, in what
/// order, and each one's data, texts and pages. The report window and the
/// command line both go through it, so they print the same.
class TFixedReports
{
public:
    /// One printed report of a run: the worker or product, the day (kind 1),
    /// the line for the log panel and the worker's or product's name.
    struct TJob
    {
        qlonglong id = 0;
        QDate day;
        QString name;
        QString logLine;
        QString symbol; ///< the product's symbol (kinds 4 to 6)
    };

    /// dm is not owned and must outlive this object.
    explicit TFixedReports(TDM& dm);

    /// The kind's description; TError for a kind other than 1 to 7.
    static const TFixedReportKind& Kind(int kind);
    /// The statement of the selection list of the kind.
    static QString ListStatement(int kind);
    /// The warning for an empty selection; empty when the kind allows one (6).
    static QString EmptySelectionWarning(int kind);
    /// Checks the range of a kind that has one: TError with a Polish message
    /// when an end is missing or the end lies before the start.
    static void CheckRange(int kind, const QDate& first, const QDate& last);

    /// The reports of a run in the order they print: kind 1 per day, then per
    /// ticked worker; kind 3 once; the others per ticked identifier. An
    /// identifier of no worker or product is refused (TError naming it).
    QList<TJob> Jobs(int kind, const QList<qlonglong>& ids, const QDate& first, const QDate& last);
    /// Runs the job's queries and lays the report out. Database errors propagate
    /// (TDbError); progress (may be null) hears of every page and may stop (TAbort).
    TReportDocument Build(
        int kind, const TJob& job, const QDate& first, const QDate& last, TReportProgress* progress = nullptr);
    /// The reports of a run into one PDF file, laid out and painted side by
    /// side (TReportPdfStream); returns how many. The file is written only
    /// when all of them are; errors throw (TError, TDbError).
    int WritePdf(int kind, const QList<qlonglong>& ids, const QDate& first, const QDate& last, const QString& fileName);
    /// The name proposed for the job's file, without folder or extension: the
    /// caption with the worker and the day, the product's symbol or the range,
    /// so that the reports of one run do not share a name.
    static QString FileTitle(int kind, const TJob& job, const QDate& first, const QDate& last);
    /// The data of a job without laying it out (for tests and benchmarks).
    TReportData Data(int kind, const TJob& job, const QDate& first, const QDate& last);

private:
    TReportHeaderValues commonParams();

    TDM& m_dm;
};
