#include "common/PolishTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

bool InstallPolishTexts(QCoreApplication& app)
{
    // The system's messages follow LC_MESSAGES; a desktop in another language
    // still gets them in Polish when the Polish locale is installed.
    if (!QByteArray(std::setlocale(LC_MESSAGES, nullptr)).startsWith("pl"))
        std::setlocale(LC_MESSAGES, "pl_PL.UTF-8");
    auto* qt = new QTranslator(&app);
    // "qt_pl" gathers the catalogues of every Qt module installed.
    if (!qt->load(QStringLiteral("qt_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}
