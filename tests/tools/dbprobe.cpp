// Opens the program's database in the current folder the way the program does
// and reports the outcome on one line. Tests use it to run a second copy of the
// program and to end one at chosen moments:
//   (none)        report and end
//   prepare       run the fresh script as "brenviks prepare" does
//   hold          stay open until a line (or end of input) arrives on standard input
//   insert N      add N workers, one committed statement each, printing "ROW i" after
//                 each commit, then hold
//   ddl           create a table, add a row to it, print "DDL", then hold
//   query SQL     print "VALUE" and the first value of the statement's result
// SIGTERM, SIGINT and SIGHUP end it as they end the program; "CLOSED" is printed
// once the server has shut down.
#include "common/Errors.h"
#include "common/TQuitSignals.h"
#include "database/TDM.h"
#include "database/TEmbeddedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs the event loop until standard input has a line or ends, or a stop signal comes.
void hold()
{
    if (TQuitSignals::QuitRequested())
        return;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

int insertWorkers(TDM& dm, int count)
{
    for (int i = 1; i <= count && !TQuitSignals::QuitRequested(); ++i) {
        dm.mc.execute(QStringLiteral("INSERT INTO Worker (FirstName, LastName) VALUES (:f, 'Próba')"),
            {{QStringLiteral("f"), QString::number(i)}});
        say(QStringLiteral("ROW %1").arg(i));
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const TQuitSignals quitSignals;
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    int code = 0;
    {
        TDM dm({QCoreApplication::applicationFilePath(), QDir::currentPath(), {}});
        try {
            if (dm.ErrorConnection) {
                say(QStringLiteral("ERROR %1 | %2").arg(dm.ConnectionError, dm.ConnectionErrorFooter));
                code = 1;
            } else if (dm.PrepareIfEmbedded(args)) {
                say(QStringLiteral("PREPARED"));
            } else if (mode == QStringLiteral("query")) {
                say(QStringLiteral("VALUE ") + dm.My->Query(args.value(1)).toString());
            } else {
                say(QStringLiteral("OK ") + dm.My->Query(QStringLiteral("SELECT DATABASE()")).toString());
                if (mode == QStringLiteral("insert")) {
                    insertWorkers(dm, args.value(1).toInt());
                } else if (mode == QStringLiteral("ddl")) {
                    dm.mc.execute(QStringLiteral("CREATE TABLE KillProbe (ID INT PRIMARY KEY, Note VARCHAR(20))"));
                    dm.mc.execute(QStringLiteral("INSERT INTO KillProbe VALUES (1, 'po utworzeniu')"));
                    say(QStringLiteral("DDL"));
                }
                if (mode == QStringLiteral("hold") || mode == QStringLiteral("insert") || mode == QStringLiteral("ddl"))
                    hold();
            }
        } catch (const TError& e) {
            say(QStringLiteral("ERROR %1 | %2").arg(e.message(), e.footer()));
            code = 1;
        }
    }
    TEmbeddedServer::stop();
    say(QStringLiteral("CLOSED"));
    return code;
}
