/*
 * Turns database error numbers and server text into the messages the user sees. Polish gives a
 * Polish sentence naming the remote host or the data folder for a server that stopped answering or
 * a full disk, and otherwise returns the server's text unchanged; it relies on IsDiskFull to
 * choose the disk wording. ConnectFailure does the same for a failed connection or login.
 * IsRefusal and SplitRefusal handle texts raised by SIGNAL in the database's own rules.
 */
#include "database/TDbErrorText.h"

#include "database/TDataFolder.h"
#include "database/TDbErrorCodes.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"

using namespace TDbErrorCode;

bool TDbErrorText::IsDiskFull(unsigned int code, const QString& serverMessage)
{
    // These two numbers mean a full disk on their own; the write-error numbers below count only
    // when their text names errno 28 or says "No space".
    if (code == DiskFull || code == TableFull)
        return true;
    // Write errors carry the system's errno 28 (ENOSPC) in their text.
    return (code == ErrorOnWrite || code == GotError || code == 3)
        && (serverMessage.contains(QStringLiteral("28")) || serverMessage.contains(QStringLiteral("No space")));
}

QString TDbErrorText::Polish(unsigned int code, const QString& serverMessage, const TMyConnection& connection)
{
    // This line goes under every Polish sentence, so the server's exact words stay visible; the
    // fallback at the end returns the bare text without it.
    const QString server = QStringLiteral("\nSerwer: %1").arg(serverMessage);
    // Only remote connections get this wording; on the embedded server these two codes go on to
    // the disk check and then to the server's own text.
    if (!connection.isEmbedded() && (code == ServerGone || code == ServerLost))
        return QStringLiteral("Serwer bazy danych %1 nie odpowiedział w ciągu %2 s albo przerwał połączenie. "
                              "Ostatnia operacja nie została zapisana.")
                   .arg(connection.settings().host)
                   .arg(connection.readTimeout())
            + server;
    if (IsDiskFull(code, serverMessage)) {
        // On the program's own data folder the message comes from TDataFolder for that folder and
        // adds that earlier data is intact; otherwise the server's host is named.
        if (connection.isEmbedded() && TEmbeddedServer::hasLocalServer())
            return TDataFolder::DiskFullMessage(TEmbeddedServer::dataDir())
                + QStringLiteral(" Ostatnia operacja nie została zapisana; dane zapisane wcześniej są nienaruszone.")
                + server;
        return QStringLiteral("Brak miejsca na dysku serwera bazy danych %1. Ostatnia operacja nie została zapisana.")
                   .arg(connection.settings().host)
            + server;
    }
    return serverMessage;
}

QString TDbErrorText::ConnectFailure(unsigned int code, const QString& serverMessage, const QString& host,
    unsigned int port, const QString& user, const QString& database)
{
    switch (code) {
    // Both codes get the same advice with host and port, e.g. host "db1" and port 3306 give
    // "serwer db1 nie odpowiada na porcie 3306".
    case ConnectionError:
    case ConnHostError:
        return QStringLiteral("Brak połączenia z serwerem bazy danych: serwer %1 nie odpowiada na porcie %2 "
                              "(serwer nie działa, ma inny port albo port zamyka zapora).")
            .arg(host)
            .arg(port);
    case UnknownHost:
        return QStringLiteral("Brak połączenia z serwerem bazy danych: nie znaleziono komputera o nazwie „%1”.")
            .arg(host);
    case AccessDenied:
        return QStringLiteral("Serwer bazy danych %1 odrzucił logowanie użytkownika „%2”: błędne hasło "
                              "albo serwer nie zna tego konta (z tego komputera).")
            .arg(host, user);
    case DbAccessDenied:
        return QStringLiteral("Użytkownik „%1” nie ma dostępu do bazy danych „%2” na serwerze %3.")
            .arg(user, database, host);
    case BadDatabase:
        return QStringLiteral("Serwer bazy danych %1 działa, ale nie ma na nim bazy danych „%2”.").arg(host, database);
    default:
        // Any other code keeps the server's text after a fixed Polish lead-in.
        return QStringLiteral("Brak połączenia z serwerem bazy danych: %1").arg(serverMessage);
    }
}

bool TDbErrorText::IsRefusal(unsigned int code)
{
    // Only SIGNAL from a trigger or routine counts; every other code is treated as a server
    // failure.
    return code == Signal;
}

TDbErrorText::TRefusal TDbErrorText::SplitRefusal(const QString& serverMessage)
{
    // Splits at the first line break only: "A\nB\nC" gives message "A" and footer "B\nC"; text
    // without a line break gives an empty footer.
    const qsizetype cut = serverMessage.indexOf(u'\n');
    if (cut < 0)
        return {serverMessage, {}};
    return {serverMessage.left(cut), serverMessage.mid(cut + 1)};
}
