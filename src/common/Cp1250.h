#pragma once

#include <QByteArray>
#include <QString>

/// The Windows-1250 code page: the connection character set of the database and
/// the encoding of the files the system writes for Polish desktops. Qt has no
/// converter for it without the compatibility module, so the table lives here.
namespace Cp1250 {

QString decode(const QByteArray& bytes);
QString decode(const char* data, qsizetype size);

/// Characters the code page cannot represent become "?" (as the Windows
/// conversion does), so callers that must not lose text check canEncode first.
QByteArray encode(const QString& text);
bool canEncode(const QString& text);

} // namespace Cp1250
