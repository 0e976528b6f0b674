#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QTableView;

/// The summary line under a grid: each text is drawn under its column and
/// follows the column when it is resized, moved or scrolled. A text wider than
/// its column takes room from the neighbouring columns that have no text of
/// their own (a count under a narrow ID column, a long time sum); only a text
/// that still does not fit is shortened with "…".
class TGridFooterBar : public QWidget
{
    Q_OBJECT

public:
    /// The view is borrowed and must outlive the bar.
    explicit TGridFooterBar(QTableView* view, QWidget* parent = nullptr);

    /// Gives the text (and its alignment) of a logical column; empty: none.
    std::function<QString(int column)> textOf;
    std::function<Qt::Alignment(int column)> alignmentOf;

    /// Where a column's text is drawn, in the bar's coordinates, and the text
    /// as drawn there; empty when the column has no text or is hidden.
    struct TPlacedText
    {
        int column = -1;
        QRect rect;
        QString text;
        Qt::Alignment alignment;
    };
    QList<TPlacedText> placedTexts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
};
