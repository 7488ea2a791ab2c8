#pragma once
// The answer of an OAuth 2 token request (client credentials), as a PIX provider's bank sends it: a JSON
// object with "access_token" (text), "expires_in" (whole seconds) and "refresh_token" (text); other members
// are ignored. An absent or null member reads as empty, or 0 for "expires_in".
//
// LerRespostaToken raises JsonError (charges/pix/PixJson.h) for a text that is not one JSON object or whose
// members have other types. "expires_in" is kept between 0 and ExpiraEmMaximo: a negative one reads as 0
// (valid until now), a larger one as the maximum, so that the validity can always be computed.

#include <QByteArray>
#include <QString>

namespace zorla {

struct TPkRespostaToken {
    static constexpr qint64 ExpiraEmMaximo = 10LL * 366 * 24 * 3600;  // ten years, in seconds

    QString access_token;
    qint64 expires_in = 0;
    QString refresh_token;
};

TPkRespostaToken LerRespostaToken(const QByteArray& texto);

}  // namespace zorla
