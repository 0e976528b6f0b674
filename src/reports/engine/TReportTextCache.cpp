#include "reports/engine/TReportTextCache.h"

#include <QFontDatabase>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

/// Shaped texts kept at most, over all fonts: a long report of distinct
/// amounts must not grow the cache without end.
constexpr qsizetype kMaxShaped = 50000;

/// Whether Tahoma's place is taken by a face of about its width; otherwise a
/// wider face is narrowed so the columns keep their proportions.
bool narrowFaceFound()
{
    static const bool found = [] {
        for (const QString& family : {u"Tahoma"_s, u"Arial"_s, u"Liberation Sans"_s})
            if (QFontDatabase::hasFamily(family))
                return true;
        return false;
    }();
    return found;
}

QFont qtFontOf(const TReportFont& f)
{
    QFont font;
    // Tahoma and Courier New may be missing: fall back to a face of the same kind.
    if (f.family.startsWith(u"Courier"_s)) {
        font.setFamilies({f.family, u"Liberation Mono"_s, u"DejaVu Sans Mono"_s});
        font.setStyleHint(QFont::TypeWriter);
    } else {
        font.setFamilies({f.family, u"Arial"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s});
        font.setStyleHint(QFont::SansSerif);
        if (!narrowFaceFound())
            font.setStretch(QFont::Condensed);
    }
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

} // namespace

struct TReportTextCache::TFont
{
    TReportFont key;
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, TShaped> shaped;

    TFont(const TReportFont& f, QPaintDevice* device)
        : key(f)
        , font(qtFontOf(f), device)
        , metrics(font, device)
    { }
};

TReportTextCache::TReportTextCache(QPaintDevice* device)
    : m_device(device)
{ }

TReportTextCache::~TReportTextCache() = default;

int TReportTextCache::Font(const TReportFont& font)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const TReportFont& k = m_fonts[i]->key;
        if (k.points == font.points && k.bold == font.bold && k.italic == font.italic && k.family == font.family)
            return static_cast<int>(i);
    }
    m_fonts.push_back(std::make_unique<TFont>(font, m_device));
    return static_cast<int>(m_fonts.size() - 1);
}

const QFont& TReportTextCache::QtFont(int font) const
{
    return m_fonts[static_cast<size_t>(font)]->font;
}

const QFontMetricsF& TReportTextCache::Metrics(int font) const
{
    return m_fonts[static_cast<size_t>(font)]->metrics;
}

const TReportTextCache::TShaped& TReportTextCache::Shape(int font, const QString& text)
{
    TFont& f = *m_fonts[static_cast<size_t>(font)];
    if (const auto found = f.shaped.constFind(text); found != f.shaped.constEnd())
        return *found;
    if (m_shapedCount >= kMaxShaped) {
        for (const std::unique_ptr<TFont>& each : m_fonts)
            each->shaped.clear();
        m_shapedCount = 0;
    }
    // The font is already made for the device, as QPainter::setFont makes it.
    QTextLayout layout(text, f.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    TShaped shaped;
    shaped.width = line.horizontalAdvance();
    // The runs come placed with the line's top at 0: move them onto the baseline.
    const double ascent = line.ascent();
    for (QGlyphRun run : layout.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
        shaped.runs.append(run);
    }
    ++m_shapedCount;
    return *f.shaped.insert(text, shaped);
}

bool TReportTextCache::Shapeable(const QString& text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}
