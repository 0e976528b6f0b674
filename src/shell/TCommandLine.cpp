/*
 * Helpers shared by the windowless commands. RunCommand sets up a QCoreApplication, runs the
 * command, turns exceptions into standard error lines and exit code 1, and stops the embedded
 * server. The other helpers print lines, throttle progress reports and read a password with echo
 * off.
 */
#include "shell/TCommandLine.h"

#include "common/Errors.h"
#include "common/PolishTexts.h"
#include "database/TEmbeddedServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace TCommandLine {

int RunCommand(int argc, char* argv[], const std::function<int(const QStringList& args)>& run)
{
    QCoreApplication app(argc, argv);
    InstallPolishTexts(app);
    QCoreApplication::setApplicationName(u"Brenvik S"_s);
    // The code stays 1 whenever run throws.
    int code = 1;
    try {
        code = run(QCoreApplication::arguments().mid(1));
    } catch (const TError& e) {
        Err(e.message());
        if (!e.footer().isEmpty())
            Err(e.footer());
    } catch (const std::exception& e) {
        Err(QString::fromLocal8Bit(e.what()));
    }
    // The embedded server is stopped both after success and after a caught exception.
    TEmbeddedServer::stop();
    return code;
}

void Err(const QString& line)
{
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

TBackupProgressFN Progress(const QString& what, const std::function<void(const QString&)>& out)
{
    // last is shared by every copy of the returned function and starts at -1.
    auto last = std::make_shared<int>(-1);
    return [what, out, last](int percent) {
        // Prints when the tens digit changes, or at the first 100. Because -1/10 truncates to 0,
        // calls from 0 to 9 print nothing; 10 prints, 15 does not, 20 does, and 100 prints once.
        if (percent / 10 != *last / 10 || (percent == 100 && *last != 100)) {
            *last = percent;
            out(u"%1: %2%"_s.arg(what).arg(percent));
        }
    };
}

std::optional<QString> AskPassword(const QString& prompt)
{
#ifdef Q_OS_UNIX
    // Without a terminal, nullopt lets the caller fall back to its error.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios old {};
    ::tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    // Echo is turned off for the read and restored afterwards, whether or not fgets succeeded.
    silent.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fputc('\n', stderr);
    if (!read)
        return std::nullopt;
    QString password = QString::fromLocal8Bit(buffer);
    // Strips the line end that fgets keeps, including the "\r" of a CRLF line.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    return password;
#else
    Q_UNUSED(prompt);
    return std::nullopt;
#endif
}

} // namespace TCommandLine
