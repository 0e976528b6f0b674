#pragma once

#include <QString>

class TMyConnection;

/// The message a database failure shows. Most are the server's own words; a
/// full disk and a server that stopped answering are said in Polish with the
/// place concerned, so they are not taken for damaged files.
namespace TDbErrorText {

QString Polish(unsigned int code, const QString& serverMessage, const TMyConnection& connection);
/// Why a connection to a MariaDB server failed, said for the one who set it up:
/// a server that does not answer on its port, a host name nobody knows, an
/// account or password refused, a database missing on a server that answered.
/// Other failures keep the server's own words.
QString ConnectFailure(unsigned int code, const QString& serverMessage, const QString& host, unsigned int port,
    const QString& user, const QString& database);

/// True for the server's ways of saying that its disk is full.
bool IsDiskFull(unsigned int code, const QString& serverMessage);

/// True for a refusal raised by the database's own rules (SIGNAL in a trigger
/// or routine): its text is the program's own Polish message.
bool IsRefusal(unsigned int code);

/// A refusal's text, parted at its first line break into the message and the
/// footer under it, as the windows show their own checks.
struct TRefusal
{
    QString message;
    QString footer;
};
TRefusal SplitRefusal(const QString& serverMessage);

} // namespace TDbErrorText
