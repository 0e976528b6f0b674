#pragma once

#include "reports/engine/TReportProgress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

/// The window "Status raportu" shown while a report is made: "Przygotowanie
/// strony N" while its pages are laid out, "Drukuję stronę N" while they go to
/// the printer or the PDF file. It blocks the other windows but keeps the
/// program painted and answering (events are processed between pages), and
/// "Anuluj" (or Escape, or the close box) stops the report: the next page
/// report then throws TAbort, so no half-made document or file is left.
///
/// The window appears with the first page and hides again when the object
/// goes; make one for each report.
class TFormReportStatus : public QDialog, public TReportProgress
{
    Q_OBJECT

public:
    explicit TFormReportStatus(QWidget* parent = nullptr);
    ~TFormReportStatus() override;

    void Preparing(qsizetype page) override;
    void Printing(qsizetype page) override;

    /// The text shown at the moment.
    QString Text() const;
    bool Stopped() const { return m_stopped; }

public slots:
    /// Escape, the close box and "Anuluj": asks the report to stop.
    void reject() override;

private:
    void report(const QString& text);

    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_stopped = false;
    QElapsedTimer m_sinceEvents;
};
