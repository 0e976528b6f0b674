#pragma once

#include <QString>

/// What the manual's pages name besides its text.
struct TManualInfo
{
    QString version; ///< the program's version, under the title and in every footer
};

/// Lays the user manual, written in Markdown, out on A4 pages and writes it as
/// a PDF: the first level-1 heading is the title, a heading "Spis treści"
/// gets the list of chapters and sections with their page numbers (replacing
/// whatever list stands under it in the source), the first chapter after it
/// starts a new page, and each page has a footer with its number.
///
/// Needs a QGuiApplication (fonts); the offscreen platform serves. Returns an
/// empty text on success, otherwise why the file could not be written.
QString WriteManualPdf(const QString& markdown, const QString& pdfPath, const TManualInfo& info);
