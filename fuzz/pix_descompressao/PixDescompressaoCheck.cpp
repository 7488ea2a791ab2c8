// A PIX server's answer body through the decompression by signature: gzip and zlib inflated, a zip's first
// entry, anything else (and anything that does not inflate) unchanged; never beyond the limit.
#include "FuzzCheck.h"

#include "charges/pix/Descompressao.h"

namespace {

bool comprimido(const QByteArray& b)
{
    return b.startsWith("\x1F\x8B") || b.startsWith(QByteArray("PK\x03\x04", 4))
        || (b.size() >= 2 && (quint8(b[0]) & 0x0F) == 8 && (quint32(quint8(b[0])) << 8 | quint8(b[1])) % 31 == 0);
}

void checkPixDescompressao(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray saida = zorla::DescomprimirFluxo(entrada);
    zorla::fuzz::require(saida == zorla::DescomprimirFluxo(entrada), QStringLiteral("the same body gave two results"));
    zorla::fuzz::require(comprimido(entrada) || saida == entrada,
                         QStringLiteral("a body without a compression signature was changed"));
    zorla::fuzz::require(saida == entrada || saida.size() <= zorla::LimiteDescomprimido,
                         QStringLiteral("inflated beyond the limit"));
    // A small limit: past it nothing comes out, and the call says so.
    bool grande = false;
    const QByteArray curta = zorla::DescomprimirFluxo(entrada, 512, &grande);
    zorla::fuzz::require(grande ? curta.isEmpty() && comprimido(entrada) : curta == entrada || curta.size() <= 512,
                         QStringLiteral("inflated beyond a small limit"));
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_descompressao, checkPixDescompressao)
