#pragma once

#include <QWidget>

#include <functional>

class QTableView;

/// The summary line under a grid: each text is drawn under its column and
/// follows the column when it is resized, moved or scrolled.
class TGridFooterBar : public QWidget
{
    Q_OBJECT

public:
    /// The view is borrowed and must outlive the bar.
    explicit TGridFooterBar(QTableView* view, QWidget* parent = nullptr);

    /// Gives the text (and its alignment) of a logical column; empty: none.
    std::function<QString(int column)> textOf;
    std::function<Qt::Alignment(int column)> alignmentOf;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
};
