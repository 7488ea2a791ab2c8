// The fixed-width reader's parse stage from any bytes: the first bytes choose a field list (kinds and masks
// from the masks layouts use, a few odd ones among them), the rest is the file. Every field of every line
// is cut with ProximoCampoFixo and converted as the reader does; only a conversion may fail. A value never
// runs past its width, the position never moves backwards, and a "REAL" value is a number the insert reads.
// A value is empty (not informed) exactly where the file informs nothing: a field past the line's end, a "REAL"
// field of blanks and separators only, and a date of blanks reads as no date.
#include "FuzzCheck.h"

#include "import/readers/LeituraArquivo.h"
#include "import/readers/LeituraFixa.h"
#include "import/readers/ValorCampo.h"
#include "platform/format/ConversionError.h"
#include "platform/format/Text.h"

#include <algorithm>
#include <vector>

namespace {

using zorla::fuzz::require;

struct Mascara {
    const char16_t* tipo;
    const char16_t* mascara;
    int tamanho;
    int qtdeFixo;
};

// As the field list derives them: TAMANHO the mask's length, QTDE_FIXO without "," and ".", 8 and 6 for
// the HH24 masks.
const Mascara kMascaras[] = {
    {u"STRING", u"XXXX", 4, 4},          {u"STRING", u"X", 1, 1},
    {u"STRING", u"FM999,999", 9, 8},     {u"STRING", u"FM000,000.000", 13, 11},
    {u"STRING", u"HH24:MI:SS", 8, 8},    {u"STRING", u"HH24MISS", 6, 6},
    {u"DATA", u"DDMMYYYY", 8, 8},        {u"DATA", u"DD/MM/YYYY", 10, 10},
    {u"DATA", u"YYYY-MM-DD", 10, 10},    {u"DATA", u"DD.MM.YY", 8, 6},
    {u"REAL", u"999,99", 6, 5},          {u"REAL", u"9999.999", 8, 7},
    {u"REAL", u"999,", 4, 3},            {u"REAL", u",99", 3, 2},
    {u"REAL", u"12,34", 5, 4},           {u"REAL", u"0000000000,0000", 15, 14},
};

void checkLeituraFixa(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const std::size_t nCampos = 1 + data[0] % 6;
    if (size < 1 + nCampos)
        return;
    std::vector<const Mascara*> campos;
    for (std::size_t k = 0; k < nCampos; ++k)
        campos.push_back(&kMascaras[data[1 + k] % std::size(kMascaras)]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1 + nCampos), qsizetype(size - 1 - nCampos));

    for (const QString& texto : zorla::SeparaLinhas(zorla::fmt::decodeText(bytes))) {
        const zorla::LinhaFixa linha(texto);
        int posicao = 1;
        for (const Mascara* m : campos) {
            const QString tipo = QString::fromUtf16(m->tipo);
            const QString mascara = QString::fromUtf16(m->mascara);
            const int antes = posicao;
            QString valor;
            try {
                valor = zorla::ProximoCampoFixo(linha, posicao, tipo, mascara, m->tamanho, m->qtdeFixo);
            } catch (const zorla::fmt::ConversionError&) {
                require(tipo == u"REAL", QStringLiteral("a %1 field failed").arg(tipo));
                break;  // the reading stops at the line
            }
            require(posicao >= antes + std::min(m->tamanho, m->qtdeFixo) && posicao <= antes + m->tamanho,
                    QStringLiteral("the position moved from %1 to %2 under %3").arg(antes).arg(posicao).arg(mascara));
            if (tipo == u"REAL") {
                const QStringView lido = linha.trecho(antes, posicao - antes);
                const bool nada = std::all_of(lido.begin(), lido.end(), [](QChar c) {
                    return c.unicode() <= u' ' || c == u',' || c == u'.';
                });
                require(valor.isEmpty() == nada, QStringLiteral("'%1' read from '%2'").arg(valor, lido.toString()));
                require(nada || zorla::TextoNumerico(valor), QStringLiteral("'%1' is no number").arg(valor));
                continue;
            }
            require(valor.isEmpty() == linha.trecho(antes, m->tamanho).isEmpty(),
                    QStringLiteral("an empty value where the line holds one, or the reverse"));
            require(zorla::LinhaFixa(valor).comprimento() <= m->tamanho,
                    QStringLiteral("'%1' is wider than %2").arg(valor).arg(m->tamanho));
            if (tipo == u"DATA") {
                try {
                    const QVariant v = zorla::ConverteValorCampo(valor, tipo, mascara);
                    require(v.toDateTime().date().isValid() != zorla::Apara(valor).isEmpty(),
                            QStringLiteral("'%1' gave no date, or a date of blanks").arg(valor));
                } catch (const zorla::fmt::ConversionError&) {
                    break;
                }
            }
        }
    }
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura_fixa, checkLeituraFixa)
