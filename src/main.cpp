#include "database/TDM.h"
#include "database/TEmbeddedServer.h"
#include "shell/Errors.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvik S"));
    QApplication::setApplicationVersion(QStringLiteral(BRENVIK_VERSION));
    QTextStream out(stdout);
    auto log = [&out](const QString& line) { out << line << Qt::endl; };

    int code = 0;
    {
        TDM dm({QCoreApplication::applicationFilePath(), QDir::currentPath(), log});
        if (dm.ErrorConnection) {
            log(dm.ConnectionError);
            if (!dm.ConnectionErrorFooter.isEmpty())
                log(dm.ConnectionErrorFooter);
            code = 1;
        } else {
            try {
                if (!dm.PrepareIfEmbedded(QCoreApplication::arguments().mid(1)))
                    log(QStringLiteral("Baza danych %1 jest gotowa.").arg(dm.mc.settings().database));
            } catch (const TError& e) {
                log(e.message());
                code = 1;
            }
        }
    }
    TEmbeddedServer::stop();
    return code;
}
