#pragma once

#include "reports/browser/TReportCatalog.h"
#include "reports/browser/TReportParams.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class TMyConnection;
class TReportChart;
class TReportParamPanel;
class TReportResultGrid;
class TReportResultModel;
struct TUserData;

/// "Raporty": runs the reports the database offers as procedures named in
/// `ReportsList`, with a control per parameter, and shows the result as a
/// table with sums and groups or as a chart; exports, copies and prints it.
class TFormReports : public QWidget
{
    Q_OBJECT

public:
    /// The operator decides whether last values are stored; `connection` is
    /// the one `Open` uses. Both are borrowed and must outlive the window.
    explicit TFormReports(const TUserData& user, TMyConnection* connection = nullptr, QWidget* parent = nullptr);
    ~TFormReports() override;

    /// Reads the report list on the connection, selects the first report and shows the window.
    void Run(TMyConnection& connection);
    /// Run on the connection given at construction.
    void Open();

    void bSelectReportClick();
    void bRunReportClick();
    /// 1 HTML, 2 XML, 3 XLS, 4 TXT.
    void bExportClick(int format);
    void nCopyToClipClick();
    void nCopySelectedClick();
    void nPrintClick();
    void nChartSelColsClick();
    void nChartClick();
    void nSavePictureClick();
    void nShowSQLClick();
    void bSQLCopyClick();
    void bSQLCloseClick();

    QString Statement() const { return m_statement; }
    TReportResultModel* ResultModel() const { return m_result; }
    TReportChart* Chart() const { return m_chart; }
    TReportResultGrid* ResultGrid() const { return m_grid; }
    TReportParamPanel* Params() const { return m_params; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildNavigation();
    QWidget* buildCodePanel();
    QAction* makeAction(const QString& name, const QString& text, const QString& shortcut = {});
    void guarded(const std::function<void()>& command);
    void updateActions();
    void addSums();
    const TReportEntry* currentReport() const;

    const TUserData& m_user;
    TMyConnection* m_defaultConnection;
    TMyConnection* m_tmc = nullptr;
    std::unique_ptr<TReportCatalog> m_catalog;
    QList<TReportEntry> m_reports;
    QString m_statement;
    bool m_columnSelectionMode = false;

    QStandardItemModel* m_list;
    QTableView* m_tvReports;
    QLabel* m_title;
    TReportParamPanel* m_params;
    TReportResultModel* m_result;
    TReportResultGrid* m_grid;
    TReportChart* m_chart;
    QTabWidget* m_tabs;
    QProgressBar* m_progress;
    QWidget* m_codePanel;
    QSplitter* m_lower = nullptr;
    QPlainTextEdit* m_body;
    QPlainTextEdit* m_sql;

public:
    /// Whether sums are added after a run (on from the start).
    bool AddSums = true;
};
