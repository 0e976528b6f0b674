#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class TError;

/// The byte stream of a backup file: the script's bytes as they are, or
/// encrypted with the backup password (AES-128 under the folded password,
/// electronic codebook, PKCS#7 padding, no header: the same bytes as
/// PasswordCrypto::EncryptBytes of the whole script) block by block, so that a
/// backup of any size never sits in memory whole.
class TBackupOutput
{
public:
    /// An empty password writes the plain script. Throws TError when the device
    /// refuses a write (a full disk, a vanished folder).
    TBackupOutput(QIODevice& device, const QString& password, bool encrypt);
    ~TBackupOutput();
    TBackupOutput(const TBackupOutput&) = delete;
    TBackupOutput& operator=(const TBackupOutput&) = delete;

    void Write(const QByteArray& bytes);
    /// Writes the last block with its padding; nothing may be written after it.
    void Finish();
    /// Bytes written to the device so far.
    qint64 Written() const { return m_written; }

private:
    void Put(const char* data, qsizetype size);

    struct TCipher;
    QIODevice& m_device;
    std::unique_ptr<TCipher> m_cipher;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_finished = false;
};

/// Reads a backup stream back: the plain bytes chunk by chunk, decrypted when
/// a password is given. At the end of an encrypted stream the padding is
/// checked: a wrong password, a truncated or damaged file throw TError
/// (Undecryptable) instead of returning garbage.
class TBackupInput
{
public:
    TBackupInput(QIODevice& device, const QString& password, bool decrypt);
    ~TBackupInput();
    TBackupInput(const TBackupInput&) = delete;
    TBackupInput& operator=(const TBackupInput&) = delete;

    /// The next plain bytes; empty at the end of the stream.
    QByteArray Read();
    /// Bytes consumed from the device so far (for progress).
    qint64 Consumed() const { return m_consumed; }
    /// The error of a stream that does not decrypt to a backup.
    static TError Undecryptable();
    /// Why a device could not be read, in Polish (the system's own texts are
    /// English).
    static QString ReadError(const QIODevice& device);

private:
    struct TCipher;
    QIODevice& m_device;
    std::unique_ptr<TCipher> m_cipher;
    qint64 m_consumed = 0;
    bool m_atEnd = false;
};
