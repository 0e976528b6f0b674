#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TMyConnection;
class TReportResultModel;
struct TUserData;

/// "Kwerendy": one SQL statement typed and run (Ctrl+Enter or "Uruchom"),
/// the rows of a query shown in the grid, or an SQL script file run whole.
/// Errors show the server's text. What may be run is decided by
/// TQueryRunner: everything for an administrator, only statements that
/// change nothing for anyone else.
class TFormQueries : public QWidget
{
    Q_OBJECT

public:
    /// Both are borrowed and must outlive the window; `connection` is the one `Open` uses.
    explicit TFormQueries(const TUserData& user, TMyConnection* connection = nullptr, QWidget* parent = nullptr);

    /// Binds the window to the connection and shows it.
    void Run(TMyConnection& connection);
    void Open();

    void bRunClick();
    void bSctiptClick();

    QPlainTextEdit* Query() const { return m_query; }
    TReportResultModel* Result() const { return m_result; }
    QStatusBar* StatusBar() const { return m_status; }
    /// The status bar's note that a query had more rows than are shown.
    QLabel* RowLimitNote() const { return m_rowLimit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);

    const TUserData& m_user;
    TMyConnection* m_defaultConnection;
    TMyConnection* m_connection = nullptr;
    QPlainTextEdit* m_query;
    QTableView* m_grid;
    TReportResultModel* m_result;
    QStatusBar* m_status;
    QLabel* m_rowLimit;
};
