/*
 * Wraps an OpenSSL SHA-256 digest context: the constructor sets it up and throws when it can't,
 * AddData feeds it bytes, and HexResult finalizes it into lower-case hex. The context is freed
 * through the unique_ptr deleter.
 */
#include "admin/TBackupHash.h"

#include "common/Errors.h"

#include <openssl/evp.h>

using namespace Qt::StringLiterals;

struct TBackupHash::TContext
{
    struct TDeleter
    {
        void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
    };
    std::unique_ptr<EVP_MD_CTX, TDeleter> ctx {EVP_MD_CTX_new()};
};

TBackupHash::TBackupHash()
    : m_context(std::make_unique<TContext>())
{
    if (!m_context->ctx || EVP_DigestInit_ex(m_context->ctx.get(), EVP_sha256(), nullptr) != 1)
        throw TError(u"Nie można przygotować sumy kontrolnej kopii."_s);
}

TBackupHash::~TBackupHash() = default;

void TBackupHash::AddData(QByteArrayView bytes)
{
    // Empty input is skipped without calling OpenSSL.
    if (!bytes.isEmpty() && EVP_DigestUpdate(m_context->ctx.get(), bytes.data(), size_t(bytes.size())) != 1)
        throw TError(u"Błąd sumy kontrolnej kopii."_s);
}

QByteArray TBackupHash::HexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->ctx.get(), digest, &length) != 1)
        throw TError(u"Błąd sumy kontrolnej kopii."_s);
    // For SHA-256 the length is 32, which gives 64 hex characters.
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}
