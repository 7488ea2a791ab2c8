// A PIX server's charge answers (an immediate charge as created or read, a charge with a due date as created
// or revised): read, or refused with JsonError (the object left as it was); what is read writes a JSON text
// that reads back, and whose own text is then stable.
#include "FuzzCheck.h"

#include "charges/pix/PixCobranca.h"

namespace {

template <class C>
bool ler(const QByteArray& texto, C& c)
{
    c.Clear();
    c.chave = QStringLiteral("antes");
    try {
        c.setAsJSON(texto);
        return true;
    } catch (const zorla::JsonError&) {
        zorla::fuzz::require(c.chave == QStringLiteral("antes") && c.calendario == zorla::TPkPIXCalendario(),
                             QStringLiteral("a refused text changed the object"));
        return false;
    }
}

template <class C>
void verificar(const QByteArray& entrada)
{
    C a;
    C b;
    const bool lido = ler(entrada, a);
    zorla::fuzz::require(ler(entrada, b) == lido && (!lido || a.AsJSON() == b.AsJSON()),
                         QStringLiteral("the same text read two ways"));
    if (!lido)
        return;
    const QString texto = a.AsJSON();
    C c;
    zorla::fuzz::require(ler(texto.toUtf8(), c), QStringLiteral("its own JSON text was refused"));
    const QString segundo = c.AsJSON();
    C d;
    zorla::fuzz::require(ler(segundo.toUtf8(), d) && d.AsJSON() == segundo,
                         QStringLiteral("its own JSON text read back differently"));
}

void checkPixCobranca(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    verificar<zorla::TPkPIXCobCompleta>(entrada);
    verificar<zorla::TPkPIXCobVGerada>(entrada);
    verificar<zorla::TPkPIXCobVRevisada>(entrada);
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_cobranca, checkPixCobranca)
