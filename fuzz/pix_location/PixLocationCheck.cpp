// A PIX server's location answer: read, or refused with JsonError (the object left as it was); what is read
// writes a JSON text that reads back to the same location.
#include "FuzzCheck.h"

#include "charges/pix/PixLocation.h"

namespace {

using zorla::TPkPIXLocationCompleta;

// Of criacao only its validity is compared, so a pass through AsJSON may change the instant but
// not lose or invent it; two reads of one text are held to the full value in checkPixLocation.
bool igual(const TPkPIXLocationCompleta& a, const TPkPIXLocationCompleta& b)
{
    return a.id == b.id && a.txId == b.txId && a.location == b.location && a.tipoCob == b.tipoCob
        && a.criacao.isValid() == b.criacao.isValid();
}

bool ler(const QByteArray& texto, TPkPIXLocationCompleta& l)
{
    l.Clear();
    // Set after Clear as a mark: a refused read that had cleared or partly filled the object would
    // lose the 42 or leave a location behind.
    l.id = 42;
    try {
        l.setAsJSON(texto);
        return true;
    } catch (const zorla::JsonError&) {
        zorla::fuzz::require(l.id == 42 && l.location.isEmpty(), QStringLiteral("a refused text changed the object"));
        return false;
    }
}

void checkPixLocation(const std::uint8_t* data, std::size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char*>(data), qsizetype(size));
    TPkPIXLocationCompleta a;
    TPkPIXLocationCompleta b;
    const bool lido = ler(entrada, a);
    // Also holds when both reads are refused, since ler leaves the same mark and cleared fields in
    // a and b.
    zorla::fuzz::require(ler(entrada, b) == lido && igual(a, b) && a.criacao == b.criacao,
                         QStringLiteral("the same text read two ways"));
    if (!lido)
        return;
    TPkPIXLocationCompleta c;
    zorla::fuzz::require(ler(a.AsJSON().toUtf8(), c), QStringLiteral("its own JSON text was refused"));
    zorla::fuzz::require(igual(a, c), QStringLiteral("its own JSON text read back differently"));

    // Reached only by bytes already read as a location answer, now tried as a request, which may
    // refuse them.
    zorla::TPkPIXLocationCobSolicitada s;
    try {
        s.setAsJSON(entrada);
        zorla::TPkPIXLocationCobSolicitada t;
        t.setAsJSON(s.AsJSON().toUtf8());
        zorla::fuzz::require(t.tipoCob == s.tipoCob, QStringLiteral("the request's own JSON read back differently"));
    } catch (const zorla::JsonError&) {
    }
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_location, checkPixLocation)
