// A PIX server's problem answer: read, or refused with JsonError (the object left as it was); what is read
// writes a JSON text that reads back to the same object.
#include "FuzzCheck.h"

#include "charges/pix/PixProblema.h"

namespace {

using zorla::TPkPIXProblema;

bool igual(const TPkPIXProblema& a, const TPkPIXProblema& b)
{
    return a.type == b.type && a.title == b.title && a.status == b.status && a.detail == b.detail
        && a.correlationId == b.correlationId && a.violacoes == b.violacoes;
}

// Reads the text into a problem that held something before; nullopt-like: false when refused.
bool ler(const QByteArray& texto, TPkPIXProblema& p)
{
    p.Clear();
    p.title = QStringLiteral("antes");
    try {
        p.setAsJSON(texto);
        return true;
    } catch (const zorla::JsonError&) {
        zorla::fuzz::require(p.title == QLatin1String("antes") && p.status == 0 && p.violacoes.isEmpty(),
                             QStringLiteral("a refused text changed the object"));
        return false;
    }
}

void checkPixProblema(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    TPkPIXProblema a;
    TPkPIXProblema b;
    const bool lido = ler(entrada, a);
    zorla::fuzz::require(ler(entrada, b) == lido && igual(a, b), QStringLiteral("the same text read two ways"));
    if (!lido)
        return;
    TPkPIXProblema c;
    zorla::fuzz::require(ler(a.AsJSON().toUtf8(), c), QStringLiteral("its own JSON text was refused"));
    zorla::fuzz::require(igual(a, c), QStringLiteral("its own JSON text read back differently"));
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_problema, checkPixProblema)
