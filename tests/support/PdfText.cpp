/*
 * Turns a PDF into text with the external pdftotext tool. Pages splits that text at form feeds,
 * and Simplified collapses runs of blanks for matching.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtDebug>

namespace PdfText {

QString Layout(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    // Each run is limited to 60 s. A timeout, crash or non-zero exit returns a null string.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "pdftotext failed:" << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList Pages(const QString& pdfPath)
{
    // When Layout fails, the null text splits into one empty piece, which is removed below, so the
    // result is an empty list.
    QStringList pages = Layout(pdfPath).split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString Simplified(const QString& text)
{
    // Only spaces and tabs are collapsed; line breaks stay, so lines remain separate.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString s = text;
    return s.replace(blanks, QStringLiteral(" "));
}

} // namespace PdfText
