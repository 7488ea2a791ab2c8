// Client certificate and key contents through the PEM-to-DER detector: DER bytes of a recognised block, or the
// content unchanged.
#include "FuzzCheck.h"

#include "charges/pix/PemParaDer.h"

namespace {

void checkPixPem(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray saida = zorla::ConverterPEMParaDER(entrada);
    zorla::fuzz::require(saida == zorla::ConverterPEMParaDER(entrada), QStringLiteral("the same content gave two results"));
    if (saida != entrada) {
        zorla::fuzz::require(entrada.contains("-----BEGIN") && entrada.contains("-----END"),
                             QStringLiteral("converted a content without BEGIN and END lines"));
        zorla::fuzz::require(!saida.isEmpty(), QStringLiteral("converted to nothing"));
        zorla::fuzz::require(saida.size() < entrada.size(), QStringLiteral("DER longer than its Base64"));
    }
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_pem, checkPixPem)
