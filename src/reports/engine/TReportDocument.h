#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

/// A font of a report item: family, size in points and style. The families are
/// those the layouts name; the platform substitutes a metric-compatible face
/// when one is missing.
struct TReportFont
{
    QString family = QStringLiteral("Tahoma");
    double points = 7;
    bool bold = false;
    bool italic = false;

    static TReportFont Of(double points, bool bold = false, bool italic = false)
    {
        return {QStringLiteral("Tahoma"), points, bold, italic};
    }
};

/// One thing drawn on a page. Rectangles are in inches from the top left
/// corner of the printable region.
struct TReportItem
{
    enum class Kind
    {
        Text,
        Fill,
        Line,
        Frame
    };
    Kind kind = Kind::Text;
    QRectF rect; ///< a Line runs from the rectangle's top left to its top right
    QString text;
    TReportFont font;
    int align = 0; ///< Qt::Alignment flags of a text
    QColor color; ///< fill of a Fill item
    /// A text replaced at output by "str. N z M" (the page and the page count of
    /// its report), which is known only once every page is laid out.
    bool pageCounter = false;
};

struct TReportPage
{
    QList<TReportItem> items;
};

/// A laid-out report: its pages, ready to be painted on any paged device.
struct TReportDocument
{
    /// Paper size (A4) and the printable region in inches.
    static constexpr double kPageWidth = 8.27;
    static constexpr double kPageHeight = 11.69;
    static constexpr double kRegionLeft = 1.0;
    static constexpr double kRegionTop = 0.5;
    static constexpr double kRegionWidth = 6.5;
    static constexpr double kRegionHeight = 10.5;

    QString jobTitle; ///< the print job's and PDF's title
    /// The name proposed for its PDF file, without folder or extension; empty: the job title.
    QString fileName;
    QList<TReportPage> pages;

    /// The counter text of page index `page` (0-based).
    QString PageCounterText(qsizetype page) const;
};
