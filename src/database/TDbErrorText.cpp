#include "database/TDbErrorText.h"

#include "database/TDataFolder.h"
#include "database/TEmbeddedServer.h"
#include "database/TMyConnection.h"

namespace {

// Client and server error numbers (errmsg.h, mysqld_error.h).
constexpr unsigned int kServerGone = 2006;
constexpr unsigned int kServerLost = 2013;
constexpr unsigned int kDiskFull = 1021;
constexpr unsigned int kTableFull = 1114;
constexpr unsigned int kErrorOnWrite = 1026;
constexpr unsigned int kGotError = 1030;
// ER_SIGNAL_EXCEPTION: SIGNAL SQLSTATE '45000' of a trigger or routine.
constexpr unsigned int kSignal = 1644;

} // namespace

bool TDbErrorText::IsDiskFull(unsigned int code, const QString& serverMessage)
{
    if (code == kDiskFull || code == kTableFull)
        return true;
    // Write errors carry the system's errno 28 (ENOSPC) in their text.
    return (code == kErrorOnWrite || code == kGotError || code == 3)
        && (serverMessage.contains(QStringLiteral("28")) || serverMessage.contains(QStringLiteral("No space")));
}

QString TDbErrorText::Polish(unsigned int code, const QString& serverMessage, const TMyConnection& connection)
{
    const QString server = QStringLiteral("\nSerwer: %1").arg(serverMessage);
    if (!connection.isEmbedded() && (code == kServerGone || code == kServerLost))
        return QStringLiteral("Serwer bazy danych %1 nie odpowiedział w ciągu %2 s albo przerwał połączenie. "
                              "Ostatnia operacja nie została zapisana.")
                   .arg(connection.settings().host)
                   .arg(connection.readTimeout())
            + server;
    if (IsDiskFull(code, serverMessage)) {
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
    // The client library's and the server's codes (errmsg.h, mysqld_error.h).
    constexpr unsigned int kDbAccessDenied = 1044;
    constexpr unsigned int kAccessDenied = 1045;
    constexpr unsigned int kBadDatabase = 1049;
    constexpr unsigned int kConnectionError = 2002;
    constexpr unsigned int kConnHostError = 2003;
    constexpr unsigned int kUnknownHost = 2005;
    switch (code) {
    case kConnectionError:
    case kConnHostError:
        return QStringLiteral("Brak połączenia z serwerem bazy danych: serwer %1 nie odpowiada na porcie %2 "
                              "(serwer nie działa, ma inny port albo port zamyka zapora).")
            .arg(host)
            .arg(port);
    case kUnknownHost:
        return QStringLiteral("Brak połączenia z serwerem bazy danych: nie znaleziono komputera o nazwie „%1”.")
            .arg(host);
    case kAccessDenied:
        return QStringLiteral("Serwer bazy danych %1 odrzucił logowanie użytkownika „%2”: błędne hasło "
                              "albo serwer nie zna tego konta (z tego komputera).")
            .arg(host, user);
    case kDbAccessDenied:
        return QStringLiteral("Użytkownik „%1” nie ma dostępu do bazy danych „%2” na serwerze %3.")
            .arg(user, database, host);
    case kBadDatabase:
        return QStringLiteral("Serwer bazy danych %1 działa, ale nie ma na nim bazy danych „%2”.").arg(host, database);
    default:
        return QStringLiteral("Brak połączenia z serwerem bazy danych: %1").arg(serverMessage);
    }
}

bool TDbErrorText::IsRefusal(unsigned int code)
{
    return code == kSignal;
}

TDbErrorText::TRefusal TDbErrorText::SplitRefusal(const QString& serverMessage)
{
    const qsizetype cut = serverMessage.indexOf(u'\n');
    if (cut < 0)
        return {serverMessage, {}};
    return {serverMessage.left(cut), serverMessage.mid(cut + 1)};
}
