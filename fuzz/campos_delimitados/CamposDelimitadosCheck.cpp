// The cutting of a delimited line from any bytes: the first byte chooses the delimiter, the rest is the
// line. Fields never hold the delimiter; joined again they are the line; the count of delimiters agrees
// with PosicaoDelimitador; ProximoCampo never returns a delimiter or a control character, and returns an empty
// text exactly where nothing stands before the next delimiter, control character or the line's end.
// Each field is also read as the server reads a number (LeNumeroServidor: its plain text reads again as
// itself) and cut by characters (never inside a pair of surrogates).
#include "FuzzCheck.h"

#include "import/readers/ValorCampo.h"
#include "platform/format/Text.h"

namespace {

using zorla::fuzz::require;

void checkCamposDelimitados(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    static const char16_t delimitadores[] = {u';', u',', u'|', u'\t'};
    const QChar d = delimitadores[data[0] % 4];
    const QString linha = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int quantos = int(linha.count(d));

    QStringList campos;
    for (int n = 1; n <= quantos + 1; ++n) {
        const QString campo = zorla::RetornaCampoDelimitado(n, linha, QString(d));
        require(!campo.contains(d), QStringLiteral("field %1 holds the delimiter").arg(n));
        campos << campo;
    }
    require(campos.join(d) == linha, QStringLiteral("the fields joined are not the line"));
    require(zorla::RetornaCampoDelimitado(quantos + 3, linha, QString(d)) == campos.last(),
            QStringLiteral("past the last delimiter: not the last field"));
    require(zorla::RetornaCampoDelimitado(0, linha, QString(d)) == campos.first(), QStringLiteral("n 0 is not field 1"));

    for (int n = 1; n <= quantos + 2; ++n)
        require((zorla::PosicaoDelimitador(n, linha, d) == 0) == (n > quantos),
                QStringLiteral("PosicaoDelimitador(%1) with %2 delimiters").arg(n).arg(quantos));

    int posicao = 0;
    for (int k = 0; k <= quantos + 2; ++k) {
        const int antes = posicao;
        const QString campo = zorla::ProximoCampo(linha, posicao, d);
        require(posicao > antes, QStringLiteral("the position did not move"));
        const bool nada = antes >= linha.size() || linha[antes] == d || linha[antes].unicode() < 32;
        require(campo.isEmpty() == nada, QStringLiteral("an empty field where a character stands, or the reverse"));
        for (const QChar c : campo)
            require(c != d && c.unicode() >= 32, QStringLiteral("a field holds a delimiter or control character"));
    }

    for (const QString& campo : campos) {
        QString plano;
        const zorla::LeituraNumero lido = zorla::LeNumeroServidor(campo, &plano, 200);
        require((lido == zorla::LeituraNumero::Invalido) == !zorla::TextoNumerico(campo),
                QStringLiteral("a number the server reads, and not TextoNumerico"));
        if (lido == zorla::LeituraNumero::Valido && !plano.isEmpty()) {
            QString denovo;
            require(zorla::LeNumeroServidor(plano, &denovo, 200) == zorla::LeituraNumero::Valido && denovo == plano,
                    QStringLiteral("'%1' written as '%2', which reads as '%3'").arg(campo, plano, denovo));
        }
        const qsizetype caracteres = zorla::fmt::charCount(campo);
        for (qsizetype n = 0; n <= caracteres + 1; n += 1 + n / 3) {
            const QString corte = zorla::fmt::leftChars(campo, n);
            require(zorla::fmt::charCount(corte) == std::min(n, caracteres) && campo.startsWith(corte),
                    QStringLiteral("a cut at %1 characters").arg(n));
            require(corte.isEmpty() || corte.size() == campo.size() || !corte.back().isHighSurrogate() || !campo[corte.size()].isLowSurrogate(),
                    QStringLiteral("a cut splits a pair of surrogates"));
        }
    }
}

}  // namespace

ZORLA_FUZZ_TARGET(campos_delimitados, checkCamposDelimitados)
