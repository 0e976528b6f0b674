/*
 * Turns Markdown text into a styled A4 PDF through a QTextDocument painted onto a QPdfWriter.
 * WriteManualPdf parses the Markdown and walks the top-level blocks once: it finds the title, the
 * contents heading and the level-2 and level-3 headings after it, and styles each block through
 * styleBlock and styleFragments. Tables are styled afterwards by styleTables. It then adds a
 * version line under the title and puts a two-column contents table in place of the source's list.
 * A clone of the document is laid out to find each heading's page, and those numbers go into the
 * table. A fresh clone is then painted page by page with a footer into a QSaveFile, so the target
 * is replaced only on commit.
 */
#include "TManualPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTocHeading = u"Spis treści"_s;
const QColor kHeadingColor(0x5a, 0x3e, 0x2b);
const QColor kRuleColor(0xb0, 0xa0, 0x90);
const QColor kCodeBackground(0xf3, 0xef, 0xea);
const QColor kTableHeader(0xe8, 0xe0, 0xd6);
constexpr int kResolution = 300;

/// Block margins are measured in the writer's pixels; a point is this many of them.
constexpr qreal kPt = kResolution / 72.0;
/// Table borders and cell padding are taken as screen pixels (96 an inch)
/// and scaled to the writer by the layout.
constexpr qreal kTablePt = 96 / 72.0;

// Preference lists for setFontFamilies; the second family serves where the first is missing.
QStringList textFamilies()
{
    return {u"DejaVu Sans"_s, u"Liberation Sans"_s};
}

QStringList codeFamilies()
{
    return {u"DejaVu Sans Mono"_s, u"Liberation Mono"_s};
}

// Either mark sends a fragment to the mono families and the 0.92 size factor in styleFragments.
bool isCode(const QTextCharFormat& format)
{
    return format.fontFixedPitch() || format.fontFamilies().toStringList().contains(u"monospace"_s);
}

/// The character formats of one block: the size and family every fragment
/// gets, keeping what the Markdown marked (bold, italics, code, links).
void styleFragments(const QTextBlock& block, qreal pointSize, bool bold, const QColor& color)
{
    // Fragments are collected before any format is set, since setting formats while iterating can
    // merge or split the fragments being walked.
    struct Range
    {
        int start;
        int length;
        QTextCharFormat format;
    };
    QList<Range> ranges;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            ranges.append({fragment.position(), fragment.length(), fragment.charFormat()});
    }
    QTextCursor cursor(block);
    for (Range& r : ranges) {
        QTextCharFormat& f = r.format;
        const bool code = isCode(f);
        // Headings come with a relative size; an absolute one replaces it.
        f.clearProperty(QTextFormat::FontSizeAdjustment);
        f.setFontFamilies(code ? codeFamilies() : textFamilies());
        // A 10 pt body paragraph thus shows its inline code at 9.2 pt.
        f.setFontPointSize(code ? pointSize * 0.92 : pointSize);
        if (bold)
            f.setFontWeight(QFont::Bold);
        // Links keep their own colour, so headings containing a link still show it as one.
        if (color.isValid() && !f.isAnchor())
            f.setForeground(color);
        cursor.setPosition(r.start);
        cursor.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(f);
    }
    // The block's own char format governs an empty block and the block's start, so it gets the
    // same absolute size without the relative adjustment.
    QTextCharFormat blockChar = block.charFormat();
    blockChar.clearProperty(QTextFormat::FontSizeAdjustment);
    blockChar.setFontPointSize(pointSize);
    cursor.setPosition(block.position());
    cursor.setBlockCharFormat(blockChar);
}

// Chooses size, weight, colour and margins by heading level; level 0 is body text, fenced code or
// a list item.
void styleBlock(const QTextBlock& block, bool firstHeading)
{
    QTextBlockFormat format = block.blockFormat();
    const int level = format.headingLevel();
    QTextCursor cursor(block);
    switch (level) {
    case 1:
        styleFragments(block, firstHeading ? 26 : 20, true, kHeadingColor);
        format.setTopMargin(firstHeading ? 60 * kPt : 16 * kPt);
        format.setBottomMargin(10 * kPt);
        break;
    case 2:
        styleFragments(block, 16, true, kHeadingColor);
        format.setTopMargin(20 * kPt);
        format.setBottomMargin(8 * kPt);
        break;
    case 3:
        styleFragments(block, 12.5, true, kHeadingColor);
        format.setTopMargin(12 * kPt);
        format.setBottomMargin(4 * kPt);
        break;
    case 4:
    case 5:
    case 6:
        styleFragments(block, 10.5, true, {});
        format.setTopMargin(8 * kPt);
        format.setBottomMargin(3 * kPt);
        break;
    default:
        styleFragments(block, 10, false, {});
        if (format.nonBreakableLines()) {
            // A fenced block: commands and file contents, its lines on one band.
            format.setBackground(kCodeBackground);
            format.setLeftMargin(8 * kPt);
            format.setTopMargin(0);
            const QTextBlock next = block.next();
            // Consecutive fenced lines get no gap between them, so the background forms one band;
            // only the last line of a run gets 6 pt below.
            format.setBottomMargin(next.isValid() && next.blockFormat().nonBreakableLines() ? 0 : 6 * kPt);
        } else if (block.textList()) {
            format.setTopMargin(0);
            format.setBottomMargin(2.5 * kPt);
        } else {
            format.setTopMargin(0);
            format.setBottomMargin(5 * kPt);
        }
        // 118 % line height applies to body blocks only; headings keep the default.
        format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        break;
    }
    cursor.setBlockFormat(format);
}

// The header row count of 1 lets Qt repeat the first row when a table breaks across pages.
void styleTable(QTextTable* table)
{
    QTextTableFormat format = table->format();
    format.setBorder(0.6 * kTablePt);
    format.setBorderBrush(kRuleColor);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2.5 * kTablePt);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setTopMargin(2 * kPt);
    format.setBottomMargin(8 * kPt);
    format.setHeaderRowCount(1);
    table->setFormat(format);
    // Only row 0 is shaded; all rows get 9.5 pt text, bold in row 0.
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(0, column);
        QTextCharFormat cellFormat = cell.format();
        cellFormat.setBackground(kTableHeader);
        cell.setFormat(cellFormat);
    }
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // b.next() runs on into the next cell's blocks, so the walk stops once a block starts
            // past this cell's last position.
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
                if (b.position() > cell.lastPosition())
                    break;
                styleFragments(b, 9.5, row == 0, {});
                QTextBlockFormat bf = b.blockFormat();
                bf.setTopMargin(0);
                bf.setBottomMargin(0);
                QTextCursor(b).setBlockFormat(bf);
            }
        }
    }
}

// Recurses into every child frame, so tables nested in other frames or tables are styled too.
void styleTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            styleTable(table);
        styleTables(child);
    }
}

// currentFrame is the innermost frame at the block, so cell blocks are skipped by the main loop
// and left to styleTables.
bool insideTable(const QTextBlock& block)
{
    return qobject_cast<QTextTable*>(QTextCursor(block).currentFrame()) != nullptr;
}

// One contents line: level 2 or 3, the heading text and a cursor at the heading.
struct TTocEntry
{
    int level = 0;
    QString text;
    QTextCursor at; ///< follows the heading through the edits that come after
};

/// Replaces what stands under "Spis treści" in the source by a two-column table
/// whose second column will hold the page numbers; returns that table.
QTextTable* insertToc(QTextDocument& doc, const QList<TTocEntry>& entries, const QTextBlock& heading)
{
    // The source's own list (for readers of the Markdown) ends at the next heading;
    // it goes with the line breaks before it, leaving no empty line behind.
    QTextBlock end = heading.next();
    // end becomes the next heading of any level; with none it is invalid and the removal below
    // runs to the document's end.
    while (end.isValid() && end.blockFormat().headingLevel() == 0)
        end = end.next();
    if (heading.next() != end) {
        QTextCursor remove(heading);
        remove.movePosition(QTextCursor::EndOfBlock);
        // Stopping one before the next heading keeps the separator that starts it;
        // characterCount() − 1 is the last position, since the count includes the final paragraph
        // separator.
        remove.setPosition(end.isValid() ? end.position() - 1 : doc.characterCount() - 1, QTextCursor::KeepAnchor);
        remove.removeSelectedText();
    }
    QTextCursor cursor(heading);
    cursor.movePosition(QTextCursor::EndOfBlock);
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(1 * kTablePt);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // 90 % for titles and 10 % for the right-aligned page numbers.
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 90), QTextLength(QTextLength::PercentageLength, 10)});
    format.setBottomMargin(6 * kPt);
    // The chapters begin after the title page.
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    QTextTable* table = cursor.insertTable(int(entries.size()), 2, format);
    for (int row = 0; row < entries.size(); ++row) {
        const TTocEntry& e = entries.at(row);
        QTextCharFormat text;
        text.setFontFamilies(textFamilies());
        // Chapters (level 2) are bold 10.5 pt; sections are normal 9.5 pt, indented 14 pt.
        text.setFontPointSize(e.level == 2 ? 10.5 : 9.5);
        text.setFontWeight(e.level == 2 ? QFont::Bold : QFont::Normal);
        QTextCursor title = table->cellAt(row, 0).firstCursorPosition();
        QTextBlockFormat indent;
        indent.setLeftMargin(e.level == 2 ? 0 : 14 * kPt);
        indent.setTopMargin(e.level == 2 ? 4 * kPt : 0);
        title.setBlockFormat(indent);
        title.insertText(e.text, text);
        QTextCursor page = table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setTopMargin(indent.topMargin());
        page.setBlockFormat(right);
        // A three-digit placeholder makes the table laid out for counting pages take about the
        // room the real numbers will; the numbers are written over it later.
        page.insertText(u"000"_s, text);
    }
    return table;
}

int pageOf(const QTextDocument& doc, const QTextBlock& block)
{
    // Where its first line stands (headings lie in the root frame, whose
    // margin is 0): a block moved to the next page may keep its place and
    // have its lines moved instead.
    const QTextLayout* layout = block.layout();
    const qreal top = layout && layout->lineCount() > 0 ? layout->position().y() + layout->lineAt(0).y()
                                                        : doc.documentLayout()->blockBoundingRect(block).top();
    // Pages are the body height without the footer; at about 3096 pixels a page, a first line at y
    // = 7000 gives int(7000 / 3096) + 1 = page 3.
    return int(top / doc.pageSize().height()) + 1;
}

// A rule 8 pt below the area's top, then both texts 3 pt below the rule in one rectangle, aligned
// left and right.
void drawFooter(QPainter& painter, const QRectF& area, const QString& left, const QString& right)
{
    painter.save();
    painter.setPen(QPen(kRuleColor, 0.6 * kPt));
    const qreal ruleY = area.top() + 8 * kPt;
    painter.drawLine(QPointF(area.left(), ruleY), QPointF(area.right(), ruleY));
    QFont font;
    font.setFamilies(textFamilies());
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    const QRectF text(area.left(), ruleY + 3 * kPt, area.width(), area.bottom() - ruleY - 3 * kPt);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, left);
    painter.drawText(text, Qt::AlignRight | Qt::AlignTop, right);
    painter.restore();
}

} // namespace

QString WriteManualPdf(const QString& markdown, const QString& pdfPath, const TManualInfo& info)
{
    const QFileInfo target(pdfPath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target.absolutePath()))
        return u"Nie można utworzyć folderu „%1”."_s.arg(target.absolutePath());
    // Written under a temporary name: a failed run keeps the previous manual.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return u"Nie można utworzyć pliku „%1”: %2"_s.arg(pdfPath, file.errorString());

    QPdfWriter writer(&file);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(22, 18, 20, 12), QPageLayout::Millimeter));

    QTextDocument doc;
    // The paint device is set before parsing so the layout measures fonts at the writer's
    // resolution.
    doc.documentLayout()->setPaintDevice(&writer);
    QFont base;
    base.setFamilies(textFamilies());
    base.setPointSizeF(10);
    doc.setDefaultFont(base);
    doc.setMarkdown(markdown);
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    // Page margins come from the writer's page layout; a zero root margin keeps block positions
    // measured from the top of the page body.
    root.setMargin(0);
    doc.rootFrame()->setFrameFormat(root);

    // The title, with the version under it.
    QString title;
    QTextBlock tocHeading;
    QList<TTocEntry> entries;
    bool firstHeading = true;
    // Single pass: only headings after the contents heading are listed, and level-1 headings never
    // are.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (insideTable(b))
            continue;
        const int level = b.blockFormat().headingLevel();
        if (level == 1 && title.isEmpty())
            title = b.text();
        if (level == 2 && b.text() == kTocHeading)
            tocHeading = b;
        else if ((level == 2 || level == 3) && tocHeading.isValid())
            entries.append({level, b.text(), QTextCursor(b)});
        // Only the first level-1 heading gets the title size and the 60 pt top margin.
        styleBlock(b, level == 1 && firstHeading);
        if (level == 1)
            firstHeading = false;
    }
    styleTables(doc.rootFrame());
    if (title.isEmpty())
        return u"Tekst instrukcji nie ma tytułu (nagłówka „#”)."_s;
    // The title block is found again by its text; insertBlock at its end adds the version line as
    // a new block right after it.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 1 && b.text() == title) {
            QTextCursor cursor(b);
            cursor.movePosition(QTextCursor::EndOfBlock);
            QTextBlockFormat versionBlock;
            versionBlock.setBottomMargin(24 * kPt);
            QTextCharFormat versionText;
            versionText.setFontFamilies(textFamilies());
            versionText.setFontPointSize(13);
            versionText.setForeground(kHeadingColor);
            cursor.insertBlock(versionBlock, versionText);
            cursor.insertText(u"Wersja programu %1"_s.arg(info.version));
            break;
        }
    }

    // 14 pt, about 58.3 writer pixels, is kept below the body on each page for the footer.
    const qreal footerHeight = 14 * kPt;
    const QSizeF body(writer.width(), writer.height() - footerHeight);
    // Edited after a layout, a document is laid out again only in part: every
    // layout here is made afresh on a copy of the finished text.
    const auto laidOut = [&] {
        std::unique_ptr<QTextDocument> copy(doc.clone());
        copy->setDefaultFont(doc.defaultFont());
        copy->documentLayout()->setPaintDevice(&writer);
        // Setting the page size makes the layout paginate at the body height, which pageOf and the
        // painting loop divide by.
        copy->setPageSize(body);
        return copy;
    };

    // The chapters' pages are known once everything, the contents included, is laid out.
    if (tocHeading.isValid()) {
        QTextTable* toc = insertToc(doc, entries, tocHeading);
        const std::unique_ptr<QTextDocument> pages = laidOut();
        for (int row = 0; row < entries.size(); ++row) {
            // Each entry's cursor has followed the contents insertion, so its block number matches
            // the same heading in the clone.
            const QTextBlock heading = pages->findBlockByNumber(entries.at(row).at.blockNumber());
            QTextCursor cell = toc->cellAt(row, 1).firstCursorPosition();
            // Selecting to the end of the cell's block makes insertText replace the placeholder in
            // its own format.
            cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            const QTextCharFormat format = cell.charFormat();
            cell.insertText(QString::number(pageOf(*pages, heading)), format);
        }
    }
    // Laid out again with the real numbers in place; this copy is what gets painted.
    const std::unique_ptr<QTextDocument> out = laidOut();

    writer.setTitle(title);
    writer.setCreator(u"Brenvik S %1"_s.arg(info.version));
    QPainter painter;
    if (!painter.begin(&writer))
        return u"Nie można pisać do pliku „%1”."_s.arg(pdfPath);
    const int pages = out->pageCount();
    const QString footerLeft = u"%1 · wersja %2"_s.arg(title, info.version);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        // Page n shows the document band from n × body height; translating by its top draws that
        // band at the top of the sheet.
        const QRectF clip(0, page * body.height(), body.width(), body.height());
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        out->documentLayout()->draw(&painter, context);
        painter.restore();
        // The footer sits in the strip below the body, counting pages from 1.
        drawFooter(painter, QRectF(0, body.height(), body.width(), footerHeight), footerLeft,
            u"strona %1 z %2"_s.arg(page + 1).arg(pages));
    }
    if (!painter.end())
        return u"Nie można pisać do pliku „%1”."_s.arg(pdfPath);
    // Every earlier return leaves the save file uncommitted, so an existing PDF at the path is
    // left as it was.
    if (!file.commit())
        return u"Nie można zapisać pliku „%1”: %2"_s.arg(pdfPath, file.errorString());
    return {};
}
