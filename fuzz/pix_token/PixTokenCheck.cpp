// A bank's token answer: read, or refused with JsonError; what is read is the same however often it is
// read, and its validity stays within bounds that the clock can add.
#include "FuzzCheck.h"

#include "charges/pix/JsonError.h"
#include "charges/pix/RespostaToken.h"

#include <optional>

namespace {

using zorla::TPkRespostaToken;

std::optional<TPkRespostaToken> ler(const QByteArray& texto)
{
    try {
        return zorla::LerRespostaToken(texto);
    } catch (const zorla::JsonError&) {
        return std::nullopt;
    }
}

void checkPixToken(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TPkRespostaToken> a = ler(entrada);
    const std::optional<TPkRespostaToken> b = ler(entrada);
    zorla::fuzz::require(a.has_value() == b.has_value(), QStringLiteral("the same text read two ways"));
    if (!a)
        return;
    zorla::fuzz::require(a->access_token == b->access_token && a->expires_in == b->expires_in
                             && a->refresh_token == b->refresh_token,
                         QStringLiteral("the same text read two ways"));
    zorla::fuzz::require(a->expires_in >= 0 && a->expires_in <= TPkRespostaToken::ExpiraEmMaximo,
                         QStringLiteral("expires_in out of its bounds"));
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_token, checkPixToken)
