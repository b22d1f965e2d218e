#pragma once
// SHA-256 by OpenSSL, whose hashing uses the processor's own instructions: over a file of many
// megabytes it takes a tenth of the time of Qt's portable one. Bytes may come in pieces.
#include <QByteArray>
#include <QByteArrayView>

struct evp_md_ctx_st;

class ResumoSha256 {
public:
    ResumoSha256();
    ~ResumoSha256();
    ResumoSha256(const ResumoSha256 &) = delete;
    ResumoSha256 &operator=(const ResumoSha256 &) = delete;

    void juntar(QByteArrayView bytes);
    // The 32 bytes of the hash of what was joined so far; joining may go on after.
    QByteArray resultado() const;

    // The hash of `bytes` in one call.
    static QByteArray de(QByteArrayView bytes);

private:
    evp_md_ctx_st *ctx_;
};
