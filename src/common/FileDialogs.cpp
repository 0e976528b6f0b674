/*
 * Routes open and save dialogs to one global handler pointer, which the Install and Uninstall
 * calls swap. ExecuteFileDialog works on a copy of the request. For a save it asks through
 * ConfirmReplace about the file really written (WrittenFileName), and on refusal shows the dialog
 * again at the chosen folder, name and filter. Without a handler it prints the request to stderr
 * and returns a default answer, which is not accepted. ParseFileFilter splits the pipe-separated
 * type list, and QtNameFilters rewrites its entries into Qt's name-filter strings.
 */
#include "common/FileDialogs.h"

#include "common/MessageDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

TFileDialogHandler* g_handler = nullptr;

// Splits on ";", trims each piece and drops blank ones, so "*.a; *.b;" gives ["*.a", "*.b"].
QStringList patternsIn(const QString& text)
{
    QStringList patterns;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

} // namespace

TFileDialogHandler* InstallFileDialogHandler(TFileDialogHandler* handler)
{
    TFileDialogHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

void UninstallFileDialogHandler(TFileDialogHandler* handler)
{
    // Comparing first keeps an older scoped installer, uninstalling late, from removing a handler
    // installed after it.
    if (g_handler == handler)
        g_handler = nullptr;
}

TFileDialogHandler* InstalledFileDialogHandler()
{
    return g_handler;
}

TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& request)
{
    if (g_handler) {
        // A copy, so that folder, name and filter can be moved to the user's last choice between
        // rounds without touching the caller's request.
        TFileDialogRequest shown = request;
        for (;;) {
            // The answer goes back unless it is an accepted save with confirmOverwrite, a
            // non-blank name and a refused replacement; a blank name is never asked about.
            const TFileDialogAnswer answer = g_handler->Execute(shown);
            if (!answer.accepted || shown.mode != TFileDialogMode::Save || !shown.confirmOverwrite
                || answer.fileName.trimmed().isEmpty() || ConfirmReplace(WrittenFileName(shown, answer)))
                return answer;
            // Not to be replaced: the dialog again where the user was.
            const QFileInfo chosen(answer.fileName);
            shown.folder = chosen.absolutePath();
            shown.fileName = chosen.fileName();
            // 0 means the handler did not report the type, so the previously shown entry stays
            // selected.
            if (answer.filterIndex > 0)
                shown.filterIndex = answer.filterIndex;
        }
    }
    // The default-constructed answer returned below has accepted false, so callers treat it as a
    // cancel.
    const QString text = (request.mode == TFileDialogMode::Save ? u"Zapis pliku"_s : u"Otwarcie pliku"_s)
        + u" bez okna dialogowego: "_s + request.fileName;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    return {};
}

QString WrittenFileName(const TFileDialogRequest& request, const TFileDialogAnswer& answer)
{
    if (request.writtenFile)
        return request.writtenFile(answer);
    // With defaultSuffix "csv", "raport" becomes "raport.csv", while "raport.txt" stays as chosen.
    if (!request.defaultSuffix.isEmpty() && QFileInfo(answer.fileName).suffix().isEmpty())
        return answer.fileName + u'.' + request.defaultSuffix;
    return answer.fileName;
}

bool ConfirmReplace(const QString& path)
{
    const QFileInfo file(path);
    // A file that does not exist is written without a question.
    if (!file.exists())
        return true;
    return AskYesNo(u"Plik „%1” już istnieje. Czy go zastąpić?"_s.arg(file.fileName()),
        QDir::toNativeSeparators(file.absolutePath()));
}

QList<TFileFilter> ParseFileFilter(const QString& filter)
{
    QList<TFileFilter> filters;
    const QStringList parts = filter.split(u'|');
    // Checked because splitting an empty string yields one empty part, which would otherwise be
    // parsed as an entry.
    if (filter.isEmpty())
        return filters;
    // Names sit at even positions and patterns at odd ones: "Tekst (*.txt)|*.txt|CSV (*.csv)"
    // gives two entries, the last one with no pattern part.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        TFileFilter entry;
        entry.name = parts.at(i).trimmed();
        if (i + 1 < parts.size()) {
            entry.patterns = patternsIn(parts.at(i + 1));
        } else {
            // Takes the last bracket group at the end of the name, and spaces inside it separate
            // patterns: "Obrazy (*.png *.jpg)" gives ["*.png", "*.jpg"].
            static const QRegularExpression brackets(u"\\(([^()]*)\\)\\s*$"_s);
            const QRegularExpressionMatch match = brackets.match(entry.name);
            if (match.hasMatch())
                entry.patterns = patternsIn(match.captured(1).replace(u' ', u';'));
        }
        // Skips entries with neither name nor patterns, such as the empty part after a trailing
        // "|".
        if (entry.name.isEmpty() && entry.patterns.isEmpty())
            continue;
        filters << entry;
    }
    return filters;
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    for (const TFileFilter& entry : ParseFileFilter(filter)) {
        const QString joined = entry.patterns.join(u' ');
        // Here the name has no patterns or already ends with them in brackets, separated by spaces
        // or by ";".
        if (entry.patterns.isEmpty() || entry.name.endsWith(u"("_s + joined + u")"_s)
            || entry.name.endsWith(u"("_s + entry.patterns.join(u';') + u")"_s)) {
            // Qt reads the patterns from the brackets, and ";" does not separate them there.
            QString name = entry.name;
            // Rewrites a ";" bracket into spaces: "Obrazy (*.png;*.jpg)" becomes "Obrazy (*.png
            // *.jpg)".
            if (!entry.patterns.isEmpty() && !name.endsWith(u"("_s + joined + u")"_s))
                name = name.left(name.lastIndexOf(u'(')) + u"("_s + joined + u")"_s;
            result << name;
        } else {
            // A name without the patterns gets them appended in brackets; a nameless entry becomes
            // just the space-joined patterns.
            result << (entry.name.isEmpty() ? joined : entry.name + u" ("_s + joined + u")"_s);
        }
    }
    return result;
}
