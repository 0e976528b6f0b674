#pragma once

#include "reports/engine/TReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>

#include <memory>
#include <vector>

class QPaintDevice;

/// The fonts and shaped texts of a report run on one paint device. A report
/// uses a handful of fonts and repeats most of its cell texts (states,
/// weekdays, operations, rates), so each font is resolved once and each
/// distinct text is shaped once and then drawn from its glyphs. The glyphs are
/// the very ones QPainter::drawText would draw, so the output does not change.
class TReportTextCache
{
public:
    /// device is not owned and must outlive the cache.
    explicit TReportTextCache(QPaintDevice* device);
    ~TReportTextCache();

    /// A text shaped in one font: its glyphs placed from the origin on the
    /// baseline and its advance.
    struct TShaped
    {
        QList<QGlyphRun> runs;
        double width = 0;
    };

    /// The index of the font, resolved on its first use.
    int Font(const TReportFont& font);
    /// The font as made for the device.
    const QFont& QtFont(int font) const;
    const QFontMetricsF& Metrics(int font) const;
    /// The text shaped in the font. The reference is valid until the next call.
    const TShaped& Shape(int font, const QString& text);

    /// Whether a text can be drawn from its glyphs; texts with line breaks or
    /// tabs go through QPainter::drawText as they always did.
    static bool Shapeable(const QString& text);

private:
    struct TFont;

    QPaintDevice* m_device;
    std::vector<std::unique_ptr<TFont>> m_fonts;
    qsizetype m_shapedCount = 0;
};
