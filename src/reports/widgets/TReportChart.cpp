/*
 * Draws the report's chart data in a chart view under a tool row that holds a diagram selector, a
 * Dostosuj menu for legend and animation, and a note label. Show stores the data, and redraw
 * rebuilds everything from that stored copy, so a change of diagram in the combo box redraws
 * without new data. Each redraw first empties the chart of series and axes. It then builds either
 * a pie from the first series, or a category axis with bars or lines for all series and a value
 * axis that always reaches zero.
 */
#include "reports/widgets/TReportChart.h"

#include "common/CommonUtils.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

using namespace Qt::StringLiterals;

TReportChart::TReportChart(QWidget* parent)
    : QWidget(parent)
    , m_chart(new QChart)
    , m_view(new QChartView(m_chart, this))
    , m_diagram(new QComboBox(this))
    , m_note(new QLabel(this))
{
    setObjectName(u"tvChart"_s);
    m_view->setObjectName(u"chartView"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    m_diagram->setObjectName(u"cbDiagram"_s);
    // The item order must match the Diagram enum (Bars, Lines, Pie), since setDiagram and diagram
    // convert between index and enum by plain casts.
    m_diagram->addItems({u"Słupkowy"_s, u"Liniowy"_s, u"Kołowy"_s});
    auto* label = new QLabel(u"&Rodzaj wykresu:"_s, this);
    label->setBuddy(m_diagram);

    auto* customise = new QToolButton(this);
    customise->setObjectName(u"bChartCustomize"_s);
    customise->setText(u"Dostosuj"_s);
    customise->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(customise);
    QAction* legend = menu->addAction(u"Legenda"_s);
    legend->setCheckable(true);
    legend->setChecked(true);
    connect(legend, &QAction::toggled, this, [this](bool on) { m_chart->legend()->setVisible(on); });
    QAction* animate = menu->addAction(u"Animacja"_s);
    animate->setCheckable(true);
    // Animation starts unchecked, which matches QChart's default of no animation, until the action
    // is toggled.
    connect(animate, &QAction::toggled, this,
        [this](bool on) { m_chart->setAnimationOptions(on ? QChart::SeriesAnimations : QChart::NoAnimation); });
    customise->setMenu(menu);

    m_note->setObjectName(u"lChartNote"_s);
    auto* tools = new QHBoxLayout;
    tools->addWidget(label);
    tools->addWidget(m_diagram);
    tools->addWidget(customise);
    tools->addWidget(m_note, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(m_view, 1);

    // Redraws from m_data, so changing the diagram keeps the data last passed to Show.
    connect(m_diagram, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
}

void TReportChart::setDiagram(Diagram diagram)
{
    m_diagram->setCurrentIndex(int(diagram));
}

TReportChart::Diagram TReportChart::diagram() const
{
    return Diagram(m_diagram->currentIndex());
}

void TReportChart::Clear()
{
    // Empty data leaves the chart with no series, axes or title and an empty note, because redraw
    // stops right after clearing.
    Show({});
}

void TReportChart::Show(const TReportOutput::TChartData& data)
{
    m_data = data;
    redraw();
}

void TReportChart::redraw()
{
    m_chart->removeAllSeries();
    // Axes are removed and deleted one by one, because removeAllSeries leaves them in the chart
    // and they would otherwise pile up with each redraw.
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis), delete axis;
    m_chart->setTitle(m_data.categoryTitle);
    QStringList notes;
    // rowsSummed counts rows merged into repeated categories, so the row count shown is categories
    // plus merged rows: 5 categories with 3 merged rows give 8 rows in 5 categories.
    if (m_data.rowsSummed > 0)
        notes << u"Wartości „%1” powtarzają się: wykres pokazuje ich sumy (%2 %3, liczba kategorii: %4)."_s
                     .arg(m_data.categoryTitle)
                     .arg(m_data.categories.size() + m_data.rowsSummed)
                     .arg(CommonUtils::NounForCount(int(m_data.categories.size()) + m_data.rowsSummed, u"wiersz"_s))
                     .arg(m_data.categories.size());
    if (m_data.rowsLeftOut > 0)
        notes << u"Wykres pokazuje pierwsze %1 kategorii; pominięto %2 %3."_s.arg(m_data.categories.size())
                     .arg(m_data.rowsLeftOut)
                     .arg(CommonUtils::NounForCount(m_data.rowsLeftOut, u"wiersz"_s));
    m_note->setText(notes.join(u' '));
    // Data counts as empty only with neither categories nor a title; a title alone still gets a
    // category axis in bar and line mode.
    if (m_data.categories.isEmpty() && m_data.categoryTitle.isEmpty())
        return;

    if (diagram() == Diagram::Pie) {
        if (m_data.series.isEmpty())
            return;
        auto* pie = new QPieSeries;
        // A pie shows only the first series, with each value taken by its size: 30, -10 and 60
        // give slices of 30, 10 and 60 out of a total of 100.
        const TReportOutput::TChartData::TSeries& first = m_data.series.first();
        double total = 0;
        for (double v : first.values)
            total += std::abs(v);
        for (int i = 0; i < first.values.size(); ++i) {
            // categories.value(i) yields an empty name when the series has more values than there
            // are categories.
            QPieSlice* slice = pie->append(m_data.categories.value(i), std::abs(first.values.at(i)));
            slice->setLabel(TReportOutput::PiePercentText(std::abs(first.values.at(i)), total));
            slice->setLabelPosition(QPieSlice::LabelInsideNormal);
            slice->setLabelVisible(true);
        }
        pie->setName(first.name);
        m_chart->addSeries(pie);
        // The legend names the categories, as the labels show percentages.
        const QList<QPieSlice*> slices = pie->slices();
        // Markers are read after addSeries, once the pie is in the chart, and the index check
        // skips slices without a marker.
        for (int i = 0; i < slices.size(); ++i)
            if (auto markers = m_chart->legend()->markers(pie); i < markers.size())
                markers.at(i)->setLabel(m_data.categories.value(i));
        return;
    }

    auto* axisX = new QBarCategoryAxis;
    axisX->append(m_data.categories);
    axisX->setTitleText(m_data.categoryTitle);
    m_chart->addAxis(axisX, Qt::AlignBottom);
    // Without series only the category axis is left, so the categories still show along the
    // bottom.
    if (m_data.series.isEmpty())
        return;
    auto* axisY = new QValueAxis;
    m_chart->addAxis(axisY, Qt::AlignLeft);
    // Both limits start at 0, so the value axis always includes zero: values 3 and 7 give 0 to 7,
    // and values -2 and -5 give -5 to 0.
    double low = 0;
    double high = 0;
    if (diagram() == Diagram::Bars) {
        auto* bars = new QBarSeries;
        for (const auto& s : m_data.series) {
            auto* set = new QBarSet(s.name);
            for (double v : s.values) {
                set->append(v);
                low = std::min(low, v);
                high = std::max(high, v);
            }
            bars->append(set);
        }
        m_chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    } else {
        for (const auto& s : m_data.series) {
            auto* line = new QLineSeries;
            line->setName(s.name);
            for (int i = 0; i < s.values.size(); ++i) {
                // The x value is the category's index i, not a category name.
                line->append(i, s.values.at(i));
                low = std::min(low, s.values.at(i));
                high = std::max(high, s.values.at(i));
            }
            m_chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
        }
    }
    // When every value is 0 the range would be empty, so it becomes 0 to 1; applyNiceNumbers then
    // rounds both ends to tick-friendly values.
    axisY->setRange(low, high > low ? high : low + 1);
    axisY->applyNiceNumbers();
}

QImage TReportChart::Picture() const
{
    // Grabs the view as rendered now, so the image has the widget's current on-screen size.
    return m_view->grab().toImage();
}
