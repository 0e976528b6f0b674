#pragma once

#include <QString>

class TMyConnection;

/// The message a database failure shows. Most are the server's own words; a
/// full disk and a server that stopped answering are said in Polish with the
/// place concerned, so they are not taken for damaged files.
namespace TDbErrorText {

QString Polish(unsigned int code, const QString& serverMessage, const TMyConnection& connection);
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
