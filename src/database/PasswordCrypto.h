#pragma once

#include <QByteArray>
#include <QString>

/// AES-128 (electronic codebook, PKCS#7-style padding) for the passwords kept
/// outside the database: the "connect"/"pass" entry of the INI file (as
/// hexadecimal text, under the installation's key text) and encrypted backups (binary, the
/// user's backup password as key text). Key texts and plain texts are cp1250.
///
/// Failures are thrown as TError: "Invalid data" when decrypted bytes carry no
/// valid padding (wrong key, foreign data), a conversion error for text that is
/// not hexadecimal.
namespace PasswordCrypto {

/// What is encrypted in place of an empty text, so that an empty password still
/// has a non-empty encrypted form. 11 bytes, fixed forever: stored passwords
/// depend on it.
QByteArray EmptyPasswordMarker();

/// 16 bytes: the key text's bytes XOR-ed onto positions i mod 16 of a zero key.
QByteArray FoldKey(const QByteArray& keyBytes);
QByteArray FoldKey(const QString& keyText);

/// Pads and encrypts; empty input is encrypted as the marker. The result is a
/// non-empty multiple of 16 bytes.
QByteArray EncryptBytes(const QByteArray& plain, const QString& keyText);
/// Decrypts and removes the padding; empty input and the marker give empty
/// bytes. Throws "Invalid data" for a broken padding or a length that is not a
/// multiple of 16.
QByteArray DecryptBytes(const QByteArray& encrypted, const QString& keyText);

/// Two upper-case hexadecimal digits per byte.
QString BytesToHex(const QByteArray& bytes);
/// Pairs of hexadecimal digits (either case) to bytes; an odd last character
/// is ignored, a pair that is not hexadecimal throws.
QByteArray HexToBytes(const QString& hex);

QString EncryptPassword(const QString& text, const QString& keyText);
QString DecryptPassword(const QString& hex, const QString& keyText);

} // namespace PasswordCrypto
