#pragma once

#include "reports/engine/TReportBuilder.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

/// The named texts a printed report receives (Login, DateTime, Company,
/// Worker, Date, Date1, Date2, Product, WorkTime, Standard, Division).
using TReportHeaderValues = QHash<QString, QString>;

/// One column of a layout: its label, place and width in inches and the
/// alignment of its values (and of its label, when that differs).
struct TReportColumn
{
    QString label;
    double left = 0;
    double width = 0;
    int align = Qt::AlignLeft;
    int labelAlign = -1; ///< -1: as the values
};

/// The page frame every fixed report shares: title block, column labels, the
/// totals bar and the page footer, in the sizes of the printed forms.
namespace TReportPageFrame {

constexpr int kLeft = Qt::AlignLeft;
constexpr int kRight = Qt::AlignRight;
constexpr int kCentre = Qt::AlignHCenter;

constexpr double kRowHeight = 0.133;
constexpr double kHeaderHeight = 0.18;
constexpr double kTotalsHeight = 0.16;
constexpr double kFooterHeight = 0.3;
const QColor kTitleGrey(238, 238, 238);
const QColor kTotalsGrey(192, 192, 192);
const QColor kShade(240, 240, 240);

/// How the pages of a layout begin: the title block with its two lines, on
/// every page or on the first page only (the later pages then carry only the
/// page counter), and the column labels under it (none when empty).
struct TPageTop
{
    QString title;
    QString line1;
    QString line2;
    bool titleOnEveryPage = false;
    QList<TReportColumn> columns;
};

/// A builder whose pages have the fixed reports' frame: `top` at the top of
/// every page and the footer at the bottom. progress may be null.
TReportBuilder Pages(const TPageTop& top, const TReportHeaderValues& params, TReportProgress* progress);

/// The grey title bar with the title and "str. N z M", then the framed box:
/// `line1` (worker or product; may be empty) and `line2` (date or range) in
/// 9 pt bold, with the Company text right-aligned on the second line.
void TitleBlock(TReportBuilder& b, const QString& title, const QString& line1, const QString& line2,
    const TReportHeaderValues& params);
/// Only "str. N z M", for the pages after the first of a layout whose title
/// block is on the first page only.
void PageCounterLine(TReportBuilder& b);
/// The column labels with a rule under them.
void ColumnHeader(TReportBuilder& b, const QList<TReportColumn>& columns, double points = 8, double from = 0);
/// The page footer: rule, product banner, "Wykonał:" and "Data i czas:".
void Footer(TReportBuilder& b, const TReportHeaderValues& params);
/// The grey totals bar with a rule above; the caller then writes its sums.
void TotalsBar(TReportBuilder& b, const QColor& color, double from = 0);
/// A value in its column at the current line.
void Cell(TReportBuilder& b, const TReportColumn& column, const QString& text, double points = 7, bool bold = false,
    double height = kRowHeight);
/// A range as "first do last".
QString RangeText(const TReportHeaderValues& params);
/// The row background of alternating shading: the first row shaded.
QColor Alternate(qsizetype row);

} // namespace TReportPageFrame
