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

} // namespace TDbErrorText
