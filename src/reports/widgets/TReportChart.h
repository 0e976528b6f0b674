#pragma once

#include "reports/browser/TReportOutput.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;

/// The report browser's chart: categories and series from the marked
/// columns, drawn as bars, lines or a pie (the diagram selector of its tool
/// box), pie slices labelled with their percentage in their middle.
class TReportChart : public QWidget
{
    Q_OBJECT

public:
    enum class Diagram
    {
        Bars,
        Lines,
        Pie,
    };

    explicit TReportChart(QWidget* parent = nullptr);

    /// Removes every series and draws the data with the chosen diagram.
    void Show(const TReportOutput::TChartData& data);
    void Clear();
    void setDiagram(Diagram diagram);
    Diagram diagram() const;

    QChart* chart() const { return m_chart; }
    QChartView* chartView() const { return m_view; }
    /// The chart as a picture, as large as it is shown.
    QImage Picture() const;

private:
    void redraw();

    QChart* m_chart;
    QChartView* m_view;
    QComboBox* m_diagram;
    QLabel* m_note;
    TReportOutput::TChartData m_data;
};
