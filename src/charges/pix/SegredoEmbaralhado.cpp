/*
 * Keeps secrets XORed with a random per-process key and wipes buffers that held them. XOR undoes
 * itself, so xorComChave both scrambles in set and restores in clear; this works only while the
 * key stays the same for the whole process.
 */
#include "charges/pix/SegredoEmbaralhado.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <mutex>
#include <stdexcept>

namespace zorla {

namespace {

constexpr int TamanhoChave = 64;

const unsigned char* chaveDoProcesso()
{
    static unsigned char chave[TamanhoChave];
    static std::once_flag once;
    // Concurrent first callers wait for one key; if RAND_bytes fails, the exception leaves the
    // flag unset and a later call tries again.
    std::call_once(once, [] {
        if (RAND_bytes(chave, TamanhoChave) != 1)
            throw std::runtime_error("RAND_bytes failed");
    });
    return chave;
}

void xorComChave(QByteArray& bytes)
{
    const unsigned char* chave = chaveDoProcesso();
    char* d = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = char(quint8(d[i]) ^ chave[i % TamanhoChave]);
}

}  // namespace

void apagar(QByteArray& segredo)
{
    // On a shared array, data() would detach and only the fresh copy would be wiped.
    if (!segredo.isEmpty() && segredo.isDetached())
        OPENSSL_cleanse(segredo.data(), size_t(segredo.size()));
    segredo = QByteArray();
}

void apagar(QString& segredo)
{
    if (!segredo.isEmpty() && segredo.isDetached())
        OPENSSL_cleanse(segredo.data(), size_t(segredo.size()) * sizeof(QChar));
    segredo = QString();
}

SegredoEmbaralhado::~SegredoEmbaralhado() { apagar(embaralhado_); }

void SegredoEmbaralhado::set(const QByteArray& claro)
{
    apagar(embaralhado_);
    embaralhado_ = QByteArray(claro.constData(), claro.size());  // a copy of its own, never shared
    xorComChave(embaralhado_);
}

QByteArray SegredoEmbaralhado::clear() const
{
    QByteArray claro(embaralhado_.constData(), embaralhado_.size());
    xorComChave(claro);
    return claro;
}

bool SegredoEmbaralhado::igual(const QByteArray& claro) const
{
    if (claro.size() != embaralhado_.size())
        return false;
    const unsigned char* chave = chaveDoProcesso();
    unsigned char diferenca = 0;
    // Differences are gathered over the whole length, with no early exit, so the time does not
    // tell where the first mismatch lies.
    for (qsizetype i = 0; i < claro.size(); ++i)
        diferenca |= quint8(claro[i]) ^ quint8(embaralhado_[i]) ^ chave[i % TamanhoChave];
    return diferenca == 0;
}

}  // namespace zorla
