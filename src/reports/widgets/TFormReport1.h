#pragma once

#include "reports/TFixedReports.h"

#include <QDate>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TDM;
class TDataSet;
class TFrameDateRangeSel;
class TFrameMultiSel;
class TFrameSmartLog;
class TIntArr;
class TReportRun;

/// The fixed-reports window: a date range, a list of workers or products to
/// tick, and "Uruchom raport", which prints one report per ticked worker or
/// product (per day for the daily report) with a line in the log for each.
/// Made once at start-up and opened by Run with the report kind (1 to 7).
///
/// Properties kept by the main window in the INI file: Preview (the
/// "Podgląd przed wydrukiem" box), Date1 and Date2 (the selector's dates).
class TFormReport1 : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Preview READ Preview WRITE SetPreview)
    Q_PROPERTY(QDate Date1 READ Date1 WRITE SetDate1)
    Q_PROPERTY(QDate Date2 READ Date2 WRITE SetDate2)

public:
    /// dm is not owned and outlives the window.
    explicit TFormReport1(TDM& dm, QWidget* parent = nullptr);
    ~TFormReport1() override;

    /// Prepares the window for report kind `reportNum` and shows it.
    void Run(int reportNum);
    /// The list's feedback: prints the reports of the ticked identifiers.
    void GenerateReports(const TIntArr& ids);
    /// Fills and outputs one report.
    void PrintReport(const TFixedReports::TJob& job, bool preview, const QDate& firstDay, const QDate& lastDay);
    void bRunClick();

    int ReportNum() const { return m_reportNum; }
    bool Preview() const;
    void SetPreview(bool preview);
    QDate Date1() const;
    void SetDate1(const QDate& date);
    QDate Date2() const;
    void SetDate2(const QDate& date);

    /// Where a finished report goes; by default the print set-up dialog,
    /// preview, printer or PDF (TReportOutput). Tests may collect them instead.
    std::function<void(const TReportDocument& doc, bool preview)> Output;

    TFrameDateRangeSel* FrameDate() const { return m_frameDate; }
    TFrameMultiSel* FrameMultiSel() const { return m_frameMultiSel; }
    TFrameSmartLog* FrameSmartLog() const { return m_log; }
    QPushButton* RunButton() const { return m_bRun; }

private:
    void buildLayout();
    void setUnit(const QString& unit);
    std::unique_ptr<TDataSet> makeList(const TFixedReportKind& kind);

    TDM& DM;
    TFixedReports m_reports;
    int m_reportNum = 0;
    std::unique_ptr<TDataSet> SelDS;
    TFrameDateRangeSel* m_frameDate = nullptr;
    TFrameMultiSel* m_frameMultiSel = nullptr;
    TFrameSmartLog* m_log = nullptr;
    QPushButton* m_bRun = nullptr;
    QCheckBox* m_cbPreview = nullptr;
    std::unique_ptr<TReportRun> m_run; ///< where the current run's reports go
};
