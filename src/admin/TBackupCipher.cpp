/*
 * Streams backup bytes to and from a QIODevice, either as they are or through an OpenSSL
 * AES-128-ECB cipher context keyed from the password by PasswordCrypto::FoldKey. TBackupOutput
 * passes each Write through EVP_CipherUpdate in pieces of at most ChunkBytes and hands the result
 * to Put, which writes to the device and counts the bytes; Finish emits the padded last block and
 * must come last. TBackupInput reads the device in chunks of the same size and runs them through
 * the cipher. On the empty read at the end, it checks the length and padding with
 * EVP_CipherFinal_ex and turns any failure into the Undecryptable error. Each side owns its
 * context through a unique_ptr whose deleter frees it.
 */
#include "admin/TBackupCipher.h"

#include "common/Errors.h"
#include "database/PasswordCrypto.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace {

// Upper bound on the bytes given to one cipher update or one device read, which keeps the int
// lengths OpenSSL takes small and bounds the memory used per step.
constexpr qsizetype ChunkBytes = 256 * 1024;

// Frees the OpenSSL context when its unique_ptr goes, which also covers the throw paths of
// NewContext.
struct TCtxDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using TCtx = std::unique_ptr<EVP_CIPHER_CTX, TCtxDeleter>;

// Builds a ready context; a null context and a failed init both end in the same TError. Padding is
// switched on, so the final call adds or checks the padding.
TCtx NewContext(const QString& password, bool encrypt)
{
    TCtx ctx(EVP_CIPHER_CTX_new());
    const QByteArray key = PasswordCrypto::FoldKey(password);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()), nullptr, encrypt ? 1 : 0)
            != 1)
        throw TError(u"Nie można przygotować szyfrowania kopii."_s);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    return ctx;
}

// Every decryption failure (a bad length, a failed update or a failed final block) raises the same
// Undecryptable error, so a wrong password and a damaged file look alike.
[[noreturn]] void InvalidData()
{
    throw TBackupInput::Undecryptable();
}

} // namespace

struct TBackupOutput::TCipher
{
    TCtx ctx;
};

struct TBackupInput::TCipher
{
    TCtx ctx;
};

TBackupOutput::TBackupOutput(QIODevice& device, const QString& password, bool encrypt)
    : m_device(device)
{
    if (encrypt)
        m_cipher = std::make_unique<TCipher>(TCipher {NewContext(password, true)});
    // Room for a full chunk plus slack, so the resize in Write normally needs no new allocation.
    m_buffer.reserve(ChunkBytes + 32);
}

TBackupOutput::~TBackupOutput() = default;

// Without a cipher, the bytes go straight to the device. With one, they are fed in pieces of at
// most ChunkBytes: 600 KiB becomes 256, 256 and 88 KiB. ECB holds back a partial block, so outLen
// can fall short of part, or exceed it by bytes carried over from the previous call.
void TBackupOutput::Write(const QByteArray& bytes)
{
    Q_ASSERT(!m_finished);
    if (!m_cipher) {
        Put(bytes.constData(), bytes.size());
        return;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int part = int(qMin<qsizetype>(bytes.size() - done, ChunkBytes));
        // The extra 32 bytes cover what an update may emit beyond its input.
        m_buffer.resize(part + 32);
        int outLen = 0;
        if (EVP_CipherUpdate(m_cipher->ctx.get(), reinterpret_cast<unsigned char*>(m_buffer.data()), &outLen,
                reinterpret_cast<const unsigned char*>(bytes.constData() + done), part)
            != 1)
            throw TError(u"Błąd szyfrowania kopii."_s);
        Put(m_buffer.constData(), outLen);
        done += part;
    }
}

void TBackupOutput::Finish()
{
    // A second call returns at once. The flag is set before the final call, so even after a failed
    // finish the assertion in Write rejects further writes.
    if (m_finished)
        return;
    m_finished = true;
    if (!m_cipher)
        return;
    m_buffer.resize(32);
    int outLen = 0;
    if (EVP_CipherFinal_ex(m_cipher->ctx.get(), reinterpret_cast<unsigned char*>(m_buffer.data()), &outLen) != 1)
        throw TError(u"Błąd szyfrowania kopii."_s);
    Put(m_buffer.constData(), outLen);
}

// Zero-length writes are skipped, and a short write throws with the device's own error text.
// m_written counts only bytes the device accepted, so after a successful Finish it equals the
// stream's length, padding included.
void TBackupOutput::Put(const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    if (m_device.write(data, size) != size)
        throw TError(u"Nie można zapisać pliku kopii."_s, m_device.errorString());
    m_written += size;
}

TBackupInput::TBackupInput(QIODevice& device, const QString& password, bool decrypt)
    : m_device(device)
{
    if (decrypt)
        m_cipher = std::make_unique<TCipher>(TCipher {NewContext(password, false)});
}

TBackupInput::~TBackupInput() = default;

// One message for every stream that does not decrypt, with a second text naming a different
// password or a damaged or incomplete file.
TError TBackupInput::Undecryptable()
{
    return TError(u"Nie można odszyfrować pliku kopii."_s,
        u"Hasło jest inne niż przy tworzeniu kopii albo plik jest uszkodzony lub niepełny."_s);
}

// Picks the message in order: a device that is not a file, a folder, a missing file, a permission
// error, then an empty file when no device error is set; anything else gets the generic read
// message.
QString TBackupInput::ReadError(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!file)
        return u"Nie można odczytać danych kopii."_s;
    const QString name = QDir::toNativeSeparators(file->fileName());
    const QFileInfo info(file->fileName());
    if (info.isDir())
        return u"%1 jest folderem, a nie plikiem."_s.arg(name);
    if (!info.exists())
        return u"Plik %1 nie istnieje."_s.arg(name);
    switch (file->error()) {
    case QFileDevice::PermissionsError:
        return u"Brak uprawnień do odczytu pliku %1."_s.arg(name);
    case QFileDevice::NoError:
        return info.size() == 0 ? u"Plik %1 jest pusty."_s.arg(name) : u"Nie można odczytać pliku %1."_s.arg(name);
    default:
        return u"Nie można odczytać pliku %1."_s.arg(name);
    }
}

// Returns at most one chunk of plain bytes per call. An empty read before the device's end throws
// with ReadError, and the empty read at the end sets m_atEnd, so later calls return empty at once.
QByteArray TBackupInput::Read()
{
    if (m_atEnd)
        return {};
    for (;;) {
        const QByteArray chunk = m_device.read(ChunkBytes);
        if (chunk.isEmpty() && !m_device.atEnd())
            throw TError(u"Wystąpił błąd podczas odczytu pliku."_s, ReadError(m_device));
        m_consumed += chunk.size();
        if (!m_cipher) {
            m_atEnd = chunk.isEmpty();
            return chunk;
        }
        QByteArray plain;
        if (chunk.isEmpty()) {
            m_atEnd = true;
            // Ciphertext must be a non-empty multiple of 16 bytes. For example, 1000 bytes read
            // (1000 % 16 = 8) fail here before the final call.
            if (m_consumed == 0 || m_consumed % 16 != 0)
                InvalidData();
            plain.resize(32);
            int outLen = 0;
            // A padding check that fails on the last block, as a wrong key gives, ends here.
            if (EVP_CipherFinal_ex(m_cipher->ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &outLen) != 1)
                InvalidData();
            plain.resize(outLen);
            return plain;
        }
        plain.resize(chunk.size() + 32);
        int outLen = 0;
        if (EVP_CipherUpdate(m_cipher->ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &outLen,
                reinterpret_cast<const unsigned char*>(chunk.constData()), int(chunk.size()))
            != 1)
            InvalidData();
        plain.resize(outLen);
        // With padding on, the update keeps the last block back, so a chunk can yield no bytes;
        // the loop then reads on instead of returning an empty array that would mean end of
        // stream.
        if (!plain.isEmpty())
            return plain;
    }
}
