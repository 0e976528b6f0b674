/*
 * Encrypts and decrypts passwords with AES-128 in electronic codebook mode through OpenSSL, using
 * its own padding rule and a 16-byte key folded from the key text. EncryptPassword chains the
 * steps: cp1250 bytes, the empty-password marker in place of empty input, padding, AesEcb, then
 * hexadecimal text. DecryptPassword runs the chain backwards and checks the padding before
 * removing it. Every failure is thrown as TError.
 */
#include "database/PasswordCrypto.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/Errors.h"

#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace PasswordCrypto {

namespace {

constexpr int kBlock = 16;

// Lets unique_ptr free the OpenSSL context on every path, including the throws in AesEcb.
struct TCipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxDeleter>;

[[noreturn]] void ThrowInvalidData()
{
    throw TError(u"Invalid data"_s);
}

// Runs AES-128 over whole blocks, each on its own (no IV, no chaining, no
// padding by the library: the padding rule is ours).
QByteArray AesEcb(const QByteArray& data, const QByteArray& key, bool encrypt)
{
    Q_ASSERT(key.size() == kBlock && data.size() % kBlock == 0);
    TCipherCtx ctx(EVP_CIPHER_CTX_new());
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw TError(u"Nie można uruchomić szyfru AES."_s);
    // EVP_CipherUpdate may write up to one block more than its input, so the buffer gets a spare
    // block; the truncate below keeps only the bytes written.
    QByteArray out(data.size() + kBlock, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(data.constData()),
            static_cast<int>(data.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1)
        throw TError(u"Szyfr AES zgłosił błąd."_s);
    out.truncate(written + finalWritten);
    return out;
}

} // namespace

QByteArray EmptyPasswordMarker()
{
    // Control bytes at the front: no password typed at a keyboard equals it.
    static const QByteArray marker("\x00\x1B"
                                   "BRV-EMPTY",
        11);
    return marker;
}

QByteArray FoldKey(const QByteArray& keyBytes)
{
    QByteArray key(kBlock, '\0');
    // Example: a 20-byte key text puts bytes 0..15 at positions 0..15, then XORs bytes 16..19 onto
    // positions 0..3; a key text of 16 bytes or fewer is copied and zero-filled.
    for (qsizetype i = 0; i < keyBytes.size(); ++i)
        key[i % kBlock] = static_cast<char>(key.at(i % kBlock) ^ keyBytes.at(i));
    return key;
}

QByteArray FoldKey(const QString& keyText)
{
    return FoldKey(Cp1250::encode(keyText));
}

QByteArray EncryptBytes(const QByteArray& plain, const QString& keyText)
{
    QByteArray padded = plain.isEmpty() ? EmptyPasswordMarker() : plain;
    // n is always 1..16. For example, 5 bytes get eleven bytes of value 11, and 16 bytes get a
    // whole extra block of sixteen 16s. The 11-byte marker gets five bytes of 5.
    const int n = kBlock - static_cast<int>(padded.size() % kBlock);
    padded.append(n, static_cast<char>(n));
    return AesEcb(padded, FoldKey(keyText), true);
}

QByteArray DecryptBytes(const QByteArray& encrypted, const QString& keyText)
{
    if (encrypted.isEmpty())
        return {};
    if (encrypted.size() % kBlock != 0)
        ThrowInvalidData();
    QByteArray plain = AesEcb(encrypted, FoldKey(keyText), false);
    // The last byte is the padding count; more than 16 cannot come from EncryptBytes.
    const int b = static_cast<unsigned char>(plain.back());
    if (b > plain.size() || b > kBlock)
        ThrowInvalidData();
    // 0 and 1 have nothing to compare against; larger counts must repeat.
    for (int i = 2; i <= b; ++i) {
        if (static_cast<unsigned char>(plain.at(plain.size() - i)) != b)
            ThrowInvalidData();
    }
    plain.chop(b);
    // A decrypted marker becomes an empty password again, so empty text round-trips.
    if (plain == EmptyPasswordMarker())
        return {};
    return plain;
}

QString BytesToHex(const QByteArray& bytes)
{
    return CommonUtils::BytesToHexStr(bytes);
}

QByteArray HexToBytes(const QString& hex)
{
    return CommonUtils::HexStrToBytes(hex);
}

QString EncryptPassword(const QString& text, const QString& keyText)
{
    return BytesToHex(EncryptBytes(Cp1250::encode(text), keyText));
}

QString DecryptPassword(const QString& hex, const QString& keyText)
{
    return Cp1250::decode(DecryptBytes(HexToBytes(hex), keyText));
}

} // namespace PasswordCrypto
