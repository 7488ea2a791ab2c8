#pragma once
// JsonError: a PIX API JSON text that the schema objects cannot read (charges/pix/PixJson.h says when).

#include "platform/Error.h"

namespace zorla {

class JsonError : public Error {
public:
    explicit JsonError(const QString& detalhe) : Error(QStringLiteral("JSON inválido: ") + detalhe) {}
};

}  // namespace zorla
