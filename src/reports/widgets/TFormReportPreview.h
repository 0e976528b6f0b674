#pragma once

#include "reports/engine/TReportDocument.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

/// The report preview "Podgląd": one page at a time at a chosen zoom, with
/// paging (PgUp/PgDn, Home/End), zoom (Ctrl++/Ctrl+-) and printing (Ctrl+P)
/// from the window. Esc closes it. Run shows it modally, so a run of reports
/// goes on only when the user has closed it.
class TFormReportPreview : public QDialog
{
    Q_OBJECT

public:
    /// print is called with the document and this window when the user prints
    /// from the window (it shows its own errors); the document is copied.
    TFormReportPreview(const TReportDocument& doc, std::function<void(const TReportDocument&, QWidget*)> print,
        QWidget* parent = nullptr);

    void Run();
    int Page() const { return m_page; }
    int Zoom() const { return m_zoom; }
    void SetPage(int page);
    void SetZoom(int percent);

private:
    void buildActions();
    void showPage();

    TReportDocument m_doc;
    std::function<void(const TReportDocument&, QWidget*)> m_print;
    int m_page = 0;
    int m_zoom = 100;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
};
