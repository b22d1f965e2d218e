/*
 * Each object holds one OpenSSL SHA-256 context. The constructor makes and starts it, juntar feeds
 * it, resultado finishes a copy of it and the destructor frees it.
 */
#include "platform/sys/resumosha256.h"

#include <openssl/evp.h>

#include <new>

namespace {

EVP_MD_CTX *Novo()
{
    EVP_MD_CTX *c = EVP_MD_CTX_new();
    if (!c || EVP_DigestInit_ex(c, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(c);
        // A context that cannot be made or started is freed (EVP_MD_CTX_free accepts null) and
        // reported as bad_alloc.
        throw std::bad_alloc();
    }
    return c;
}

} // namespace

ResumoSha256::ResumoSha256()
    : ctx_(Novo())
{
}

ResumoSha256::~ResumoSha256()
{
    EVP_MD_CTX_free(ctx_);
}

void ResumoSha256::juntar(QByteArrayView bytes)
{
    // Empty input skips the call, so an empty view's data pointer is never handed to OpenSSL.
    if (!bytes.isEmpty() && EVP_DigestUpdate(ctx_, bytes.data(), size_t(bytes.size())) != 1)
        throw std::bad_alloc();
}

QByteArray ResumoSha256::resultado() const
{
    // The copy is finished, so the running hash can take more.
    EVP_MD_CTX *copia = EVP_MD_CTX_new();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const bool ok = copia && EVP_MD_CTX_copy_ex(copia, ctx_) == 1 && EVP_DigestFinal_ex(copia, md, &n) == 1;
    // The copy is freed on success and failure alike, before any throw.
    EVP_MD_CTX_free(copia);
    if (!ok)
        throw std::bad_alloc();
    return QByteArray(reinterpret_cast<const char *>(md), qsizetype(n));
}

QByteArray ResumoSha256::de(QByteArrayView bytes)
{
    ResumoSha256 r;
    r.juntar(bytes);
    return r.resultado();
}
