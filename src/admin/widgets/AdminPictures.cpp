/*
 * Builds the decorative pieces of the administration windows: a painted tile picture, a sunken
 * panel, and explanation text shrunk to fit its width. ExplanationPanel puts the picture in a new
 * row inside the panel and returns that row. The caller then adds ExplanationText's label there,
 * which sets the 13-pixel face before FitTextLines measures it.
 */
#include "admin/widgets/AdminPictures.h"

#include "common/widgets/ShellLook.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

QLabel* AdminPicture(QWidget* parent, const QString& objectName, const QString& symbol, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, QColor(0xC8, 0xA0, 0x78));
        fill.setColorAt(1, QColor(0x7A, 0x52, 0x30));
        p.setBrush(fill);
        p.setPen(QPen(QColor(0x5A, 0x3A, 0x20), 2));
        // The margin is a sixteenth of the side. For 128 pixels the tile spans 8 to 120 with
        // corners of radius 16, which keeps the 2-pixel pen inside the pixmap.
        const qreal m = size / 16.0;
        p.drawRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), size / 8.0, size / 8.0);
        p.setPen(QColor(0xFF, 0xF8, 0xE8));
        QFont font = TahomaFont(size / 2, true);
        p.setFont(font);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, symbol);
    }
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setPixmap(pixmap);
    label->setFixedSize(size, size);
    return label;
}

QWidget* LoweredPanel(QWidget* parent, const QString& objectName)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

void FitTextLines(QLabel* label, int width)
{
    QFont font = label->font();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    auto widest = [&lines](const QFont& f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const QString& line : lines)
            w = qMax(w, metrics.horizontalAdvance(line));
        return w;
    };
    // The loop stops at 9 pixels even if the text is still too wide. A font sized in points
    // reports pixelSize -1 and is left as it is.
    while (font.pixelSize() > 9 && widest(font) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

QHBoxLayout* ExplanationPanel(QWidget* parent, const QString& pictureName, const QString& symbol, QWidget** panel)
{
    *panel = LoweredPanel(parent, QStringLiteral("pTop"));
    auto* row = new QHBoxLayout(*panel);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(AdminPicture(*panel, pictureName, symbol), 0, Qt::AlignTop);
    return row;
}

QLabel* ExplanationText(QWidget* panel, const QString& text)
{
    auto* label = new QLabel(text, panel);
    label->setFont(TahomaFont(13));
    FitTextLines(label, 470);
    return label;
}
