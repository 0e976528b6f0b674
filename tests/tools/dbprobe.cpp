// Opens the program's database in the current folder the way the program does,
// reports the outcome on one line and, with "hold", keeps it open until a line
// arrives on standard input. Tests use it to run a second copy of the program.
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool hold = QCoreApplication::arguments().contains(QStringLiteral("hold"));
    int code = 0;
    {
        TDM dm({QCoreApplication::applicationFilePath(), QDir::currentPath(), {}});
        if (dm.ErrorConnection) {
            std::printf("ERROR %s | %s\n", qPrintable(dm.ConnectionError), qPrintable(dm.ConnectionErrorFooter));
            code = 1;
        } else if (dm.PrepareIfEmbedded(QCoreApplication::arguments().mid(1))) {
            std::printf("PREPARED\n");
        } else {
            std::printf("OK %s\n", qPrintable(dm.My->Query(QStringLiteral("SELECT DATABASE()")).toString()));
        }
        std::fflush(stdout);
        if (hold && code == 0) {
            std::string line;
            std::getline(std::cin, line);
        }
    }
    TEmbeddedServer::stop();
    return code;
}
