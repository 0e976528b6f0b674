/*
 * Draws a line of texts under a table view, each placed under its column as the horizontal header
 * lays the columns out right now. The texts and alignments come from the textOf and alignmentOf
 * callbacks. placedTexts turns them into rectangles in visual column order, and paintEvent draws
 * those rectangles, so nothing is cached between paints. The constructor ties a repaint to the
 * header's resize, move and geometry signals and to the view's horizontal scroll bar, which keeps
 * the texts following their columns.
 */
#include "grid/widgets/TGridFooterBar.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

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

QList<TGridFooterBar::TPlacedText> TGridFooterBar::placedTexts() const
{
    QList<TPlacedText> placed;
    if (!textOf || !m_view->model())
        return placed;
    QHeaderView* header = m_view->horizontalHeader();
    // Columns start where the view's viewport starts: after its frame and row indicator.
    QWidget* top = window();
    // The viewport's top-left corner is mapped through the common window into the bar's own
    // coordinates, so the texts line up with the columns wherever the bar sits relative to the
    // view.
    const int origin = mapFrom(top, m_view->viewport()->mapTo(top, QPoint(0, 0))).x();
    constexpr int kPadding = 3;
    struct TCell
    {
        int column;
        int left;
        int right;
        QString text;
        Qt::Alignment alignment;
    };
    QList<TCell> cells; // in the order the columns are shown
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || header->isSectionHidden(column))
            continue;
        const QString text = textOf(column);
        if (text.isEmpty())
            continue;
        // sectionViewportPosition already takes horizontal scrolling into account, so a column
        // scrolled off to the left gets a negative left edge.
        const int left = origin + header->sectionViewportPosition(column);
        const Qt::Alignment align = alignmentOf ? alignmentOf(column) : Qt::AlignRight;
        cells.append({column, left + kPadding, left + header->sectionSize(column) - kPadding, text, align});
    }
    const QFontMetrics metrics = fontMetrics();
    constexpr int kGap = 2 * kPadding; // between two texts
    // Where a text that fits its column stands in it; a wider one claims its whole column.
    const auto ownSpan = [&metrics](const TCell& cell) {
        const int wanted = metrics.horizontalAdvance(cell.text);
        if (wanted > cell.right - cell.left)
            return std::pair {cell.left, cell.right};
        if (cell.alignment & Qt::AlignLeft)
            return std::pair {cell.left, cell.left + wanted};
        if (cell.alignment & Qt::AlignHCenter) {
            const int left = (cell.left + cell.right - wanted) / 2;
            return std::pair {left, left + wanted};
        }
        return std::pair {cell.right - wanted, cell.right};
    };
    // Starting at kPadding - kGap makes the first text's lower bound exactly kPadding.
    int usedUntil = kPadding - kGap; // the right end of the text placed before
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const TCell& cell = cells.at(i);
        // A text may spread over the columns without text, up to its neighbours' texts.
        const int lower = usedUntil + kGap;
        // The right bound stops a gap short of where the next text would stand on its own; the
        // last text may reach the bar's right edge less the padding.
        const int upper = i + 1 < cells.size() ? ownSpan(cells.at(i + 1)).first - kGap : width() - kPadding;
        const int wanted = metrics.horizontalAdvance(cell.text);
        auto [left, right] = ownSpan(cell);
        QString shown = cell.text;
        const Qt::Alignment horizontal = cell.alignment & Qt::AlignHorizontal_Mask;
        // Example: a right-aligned text 70 pixels wide in a cell from 100 to 140 first takes
        // 70..140. If the text before ended at 70, lower is 76, so the text shifts right to
        // 76..146. If upper is 140, it shifts back to 70..140, and the left edge is clamped to 76
        // with the text elided to 64 pixels.
        if (wanted > right - left) {
            if (horizontal & Qt::AlignLeft)
                right = left + wanted;
            else if (horizontal & Qt::AlignHCenter)
                left = (cell.left + cell.right - wanted) / 2;
            else
                left = right - wanted;
            if (!(horizontal & Qt::AlignLeft))
                right = left + wanted;
            // Pushed back inside the free room, first from the left, then from the right.
            const int shiftRight = std::max(0, lower - left);
            left += shiftRight;
            right += shiftRight;
            const int shiftLeft = std::max(0, right - upper);
            left -= shiftLeft;
            right -= shiftLeft;
            // Only when the free room between lower and upper is too narrow for the whole text is
            // the left edge clamped and the text shortened to what is left.
            if (left < lower) {
                left = lower;
                shown = metrics.elidedText(cell.text, Qt::ElideRight, right - left);
            }
        }
        // The rectangle is the text's own now.
        placed.append({cell.column, QRect(left, 0, std::max(0, right - left), height()), shown,
            Qt::AlignLeft | Qt::AlignVCenter});
        // The next text's lower bound follows the text as drawn, elided or not, and not the width
        // of its rectangle.
        usedUntil = left + metrics.horizontalAdvance(shown);
    }
    return placed;
}

void TGridFooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const TPlacedText& placed : placedTexts())
        painter.drawText(placed.rect, int(placed.alignment), placed.text);
}
