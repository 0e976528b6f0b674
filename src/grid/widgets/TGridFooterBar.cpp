#include "grid/widgets/TGridFooterBar.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

using namespace Qt::StringLiterals;

TGridFooterBar::TGridFooterBar(QTableView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(u"footer"_s);
    QHeaderView* header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

QSize TGridFooterBar::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void TGridFooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    if (!textOf || !m_view->model())
        return;
    painter.setPen(palette().color(QPalette::ButtonText));
    QHeaderView* header = m_view->horizontalHeader();
    // Columns start where the view's viewport starts: after its frame and row indicator.
    QWidget* top = window();
    const int origin = mapFrom(top, m_view->viewport()->mapTo(top, QPoint(0, 0))).x();
    for (int column = 0; column < m_view->model()->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString text = textOf(column);
        if (text.isEmpty())
            continue;
        const QRect cell(
            origin + header->sectionViewportPosition(column) + 3, 0, header->sectionSize(column) - 6, height());
        const Qt::Alignment align = alignmentOf ? alignmentOf(column) : Qt::AlignRight;
        painter.drawText(cell, int(align | Qt::AlignVCenter), text);
    }
}
