// Builds the user manual: brenviks_manualpdf SOURCE.md OUTPUT.pdf VERSION
#include "TManualPdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    // The build runs without a display; fonts are all the tool needs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A build has no desktop session; a private runtime folder keeps Qt from
    // warning about the missing one in the build's output.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        err << "Użycie: brenviks_manualpdf ŹRÓDŁO.md WYNIK.pdf WERSJA" << Qt::endl;
        return 2;
    }
    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << u"Nie można otworzyć pliku „%1”: %2"_s.arg(args.at(1), source.errorString()) << Qt::endl;
        return 1;
    }
    const QString error = WriteManualPdf(QString::fromUtf8(source.readAll()), args.at(2), {args.at(3)});
    if (!error.isEmpty()) {
        err << error << Qt::endl;
        return 1;
    }
    return 0;
}
