#pragma once

#include <QLabel>

/// A one-line label that shows a text too long for it with "…" in the middle
/// (a file path keeps its folder's start and the file's name) instead of
/// cutting its end off. text() stays the whole text.
class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
