/*
 * Turns a token answer's JSON text into a TPkRespostaToken, replacing missing members with
 * defaults.
 */
#include "charges/pix/RespostaToken.h"

#include "charges/pix/PixJson.h"

#include <algorithm>

namespace zorla {

TPkRespostaToken LerRespostaToken(const QByteArray& texto)
{
    const nlohmann::json o = pixjson::objeto(texto);
    TPkRespostaToken r;
    r.access_token = pixjson::texto(o, "access_token").value_or(QString());
    // For example, 3600 stays, -5 becomes 0 and 400000000 becomes 316224000.
    r.expires_in = std::clamp<qint64>(pixjson::inteiro(o, "expires_in").value_or(0), 0, TPkRespostaToken::ExpiraEmMaximo);
    r.refresh_token = pixjson::texto(o, "refresh_token").value_or(QString());
    return r;
}

}  // namespace zorla
