// Query texts: a text written into TPkQueryParams, read back as AsURL and written again gives the same
// name=value pairs; an element percent-encoded holds only the kept characters and decodes to itself.
#include "FuzzCheck.h"

#include "charges/pix/PkQueryParams.h"

namespace {

QStringList pares(const QStringList& linhas)
{
    QStringList r;
    for (const QString& l : linhas)
        if (l.indexOf(QLatin1Char('=')) > 0)
            r << l;
    return r;
}

void checkPixQuery(const std::uint8_t* data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    zorla::TPkQueryParams a;
    a.setAsURL(texto);
    zorla::TPkQueryParams b;
    b.setAsURL(texto);
    zorla::fuzz::require(a == b, QStringLiteral("the same text written two ways"));
    const QString url = a.AsURL();
    zorla::TPkQueryParams c;
    c.setAsURL(url);
    zorla::fuzz::require(QStringList(c) == pares(a), QStringLiteral("the pairs changed on the way through AsURL"));
    zorla::fuzz::require(c.AsURL() == url, QStringLiteral("AsURL changed on the second pass"));

    const QString codificado = zorla::CodificarURL(texto);
    for (const QChar ch : codificado)
        zorla::fuzz::require(ch.isLetterOrNumber() ? ch.unicode() < 0x80 : QStringLiteral("!$'()*,-._~%").contains(ch),
                             QStringLiteral("a character outside the kept set was left unencoded"));
    zorla::fuzz::require(zorla::DecodificarURL(codificado) == texto, QStringLiteral("an encoded text decoded to another"));
}

}  // namespace

ZORLA_FUZZ_TARGET(pix_query, checkPixQuery)
