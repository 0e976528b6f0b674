#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

/// SHA-256 of a backup's script as it streams by, on libcrypto (which uses
/// the processor's hashing instructions: a backup of a million entries is
/// hashed once when written and once when checked).
class TBackupHash
{
public:
    TBackupHash();
    ~TBackupHash();
    TBackupHash(const TBackupHash&) = delete;
    TBackupHash& operator=(const TBackupHash&) = delete;

    void AddData(QByteArrayView bytes);
    /// The hash in lower-case hexadecimal; nothing may be added after it.
    QByteArray HexResult();

private:
    struct TContext;
    std::unique_ptr<TContext> m_context;
};
