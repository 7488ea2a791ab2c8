/*
 * Walks a file's lines for the structure, content and item passes, handing each line to a virtual
 * hook that holds the layout's own rule. The whole-file and stretch entry points share the same
 * private loops, so both number lines and stop alike. Field conversions signal failure with a
 * ConversionError, which is turned into a stop stored in the `parada` of the running pass. A hook
 * that gets an empty value back must return false; the pass then returns that `parada` to its
 * caller.
 */
#include "import/readers/LayoutLeitura.h"
#include "platform/PlatformText.h"

#include "platform/format/ConversionError.h"
#include "platform/format/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace zorla {

// Both ends are inclusive and count from 1, hence the minus one: position 91 with width 6 gives
// "91 a 96".
QString PosicaoDe(int posicao, int largura)
{
    return QStringLiteral("%1 a %2").arg(posicao).arg(posicao + largura - 1);
}

// ---- ConversorLinha ----

namespace {

// `converte()`'s value; its ConversionError sets the stop, `posicao()` giving the position's text.
template <typename Valor, typename Converte, typename Posicao>
std::optional<Valor> tenta(ConversorLinha& c, Converte converte, Posicao posicao)
{
    // Only ConversionError becomes a stop; an exception of another type leaves the pass
    // altogether.
    try {
        return converte();
    } catch (const fmt::ConversionError& e) {
        c.parada = ParadaLeitura{ParadaLeitura::Tipo::Conversao, c.linha, TextoConversao(e.message(), c.linha, posicao())};
        return std::nullopt;
    }
}

}  // namespace

namespace {

// The number written as `aparado`, refused with more digits before its decimal separator than `digitos` (an
// exponent in a field of a few characters can write a number far past what it holds: "1e99" in six).
double numeroAte(QStringView aparado, int digitos)
{
    const double v = fmt::strToFloat(aparado.toString());
    // The bound is the field's width taken as a power of ten: with width 6, "1e5" passes and "1e6"
    // is refused. `fabs` holds negative numbers to the same limit. Throwing ConversionError lets
    // `tenta` report it like a text that is no number.
    if (std::fabs(v) >= std::pow(10.0, digitos))
        throw fmt::ConversionError(
            QStringLiteral("O número '%1' passa de %2 dígitos antes da vírgula, o maior que o campo comporta.")
                .arg(aparado)
                .arg(digitos));
    return v;
}

}  // namespace

std::optional<double> ConversorLinha::numeroEscrito(QStringView aparado, const QString& posicaoTexto)
{
    // Reached from `numero` once NumeroDeDigitos has given nothing, with the text already trimmed.
    return tenta<double>(*this, [&] { return fmt::strToFloat(aparado.toString()); }, [&] { return posicaoTexto; });
}

std::optional<double> ConversorLinha::numeroEscrito(QStringView aparado, int posicao, int largura)
{
    return tenta<double>(*this, [&] { return numeroAte(aparado, largura); }, [=] { return PosicaoDe(posicao, largura); });
}

std::optional<double> ConversorLinha::inteiro(QStringView texto, const QString& posicaoTexto)
{
    const QStringView aparado = Apara(texto);
    // Text that is not plain digits goes through strToInt64 below. Either way the result is a
    // double, so whole numbers past 2^53 may lose their last digits.
    if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
        return digitos;
    return tenta<double>(*this, [&] { return double(fmt::strToInt64(aparado.toString())); },
                         [&] { return posicaoTexto; });
}

std::optional<QDate> ConversorLinha::data(QStringView texto, const QString& posicaoTexto)
{
    return tenta<QDate>(*this, [&] { return DataDDMMYYYY(texto); }, [&] { return posicaoTexto; });
}

std::optional<QDate> ConversorLinha::data(QStringView texto, int posicao, int largura)
{
    return tenta<QDate>(*this, [&] { return DataDDMMYYYY(texto); }, [=] { return PosicaoDe(posicao, largura); });
}

std::optional<QDate> ConversorLinha::dataDelimitada(QStringView texto, const QString& posicaoTexto)
{
    return tenta<QDate>(
        *this,
        [&] {
            // The inner handler only swaps the message. Its new ConversionError leaves this lambda
            // and is caught by `tenta`, so the stop is built in the same place as for the other
            // conversions.
            try {
                return DataDDMMYYYY(texto);
            } catch (const fmt::ConversionError&) {
                throw fmt::ConversionError(platformText(PlatformMsg::InvalidDate).arg(Apara(texto).toString()));
            }
        },
        [&] { return posicaoTexto; });
}

// ---- The passes ----

ParadaLeitura LayoutLeitura::ParaEstrutura(int numero, const QString& posicao, const QString& texto,
                                           const GravaInconsistencia& grava)
{
    // The row is written before the stop is returned, so the caller has both, with the same text.
    // The third value, where content checks put the field's text, stays empty because the whole
    // line is at fault.
    grava({numero, posicao, QString(), texto});
    return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, numero, texto};
}

std::optional<ParadaLeitura> LayoutLeitura::LinhaLonga(int numero, const GravaInconsistencia& grava) const
{
    return ParaEstrutura(numero, PosicaoEstrutura(), TextoLinhaLonga(), grava);
}

std::optional<ParadaLeitura> LayoutLeitura::Estrutura(const GravaInconsistencia& grava,
                                                      const std::function<void()>& avanca) const
{
    return estrutura(grava, avanca, 0, linhas().size());
}

std::optional<ParadaLeitura> LayoutLeitura::EstruturaTrecho(const GravaInconsistencia& grava, qsizetype inicio,
                                                            qsizetype fim) const
{
    // The empty function means no progress calls; the loop tests it before calling.
    return estrutura(grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> LayoutLeitura::estrutura(const GravaInconsistencia& grava,
                                                      const std::function<void()>& avanca, qsizetype inicio,
                                                      qsizetype fim) const
{
    const QStringList& l = linhas();
    const int primeira = PrimeiraLinha();
    for (qsizetype i = std::max<qsizetype>(0, inicio); i < std::min(fim, l.size()); ++i) {
        if (std::optional<ParadaLeitura> parada = EstruturaLinha(l[i], int(i) + primeira, grava))
            return parada;
        // Comes after the stop test, so the line that ends the pass is not counted as progress.
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> LayoutLeitura::Conteudo(RespostasConsulta& respostas, const GravaInconsistencia& grava,
                                                     const std::function<void()>& avanca) const
{
    return conteudo(respostas, grava, avanca, 0, linhas().size());
}

std::optional<ParadaLeitura> LayoutLeitura::ConteudoTrecho(RespostasConsulta& respostas,
                                                           const GravaInconsistencia& grava, qsizetype inicio,
                                                           qsizetype fim) const
{
    return conteudo(respostas, grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> LayoutLeitura::conteudo(RespostasConsulta& respostas, const GravaInconsistencia& grava,
                                                     const std::function<void()>& avanca, qsizetype inicio,
                                                     qsizetype fim) const
{
    inicio = std::max<qsizetype>(0, inicio);
    fim = std::min(fim, linhas().size());
    MemoriaConteudo memoria;
    // The memory must be filled before the first line is checked, or a stretch would repeat
    // lookups that the whole pass skips. Taking the smaller bound keeps the index within the list
    // when `inicio` lies past the end.
    MemoriaAntes(std::min(inicio, fim), memoria);
    std::optional<ParadaLeitura> parada;
    const int primeira = PrimeiraLinha();
    for (qsizetype i = inicio; i < fim; ++i) {
        const int numero = int(i) + primeira;
        // Holds a reference to `parada`, so a conversion that fails inside the hook is visible
        // here when it returns false.
        ConversorLinha converte{numero, parada};
        if (!ConteudoLinha(i, numero, memoria, respostas, grava, converte))
            return parada;
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> LayoutLeitura::Itens(std::vector<ItemImportado>& itens, qsizetype inicio,
                                                  qsizetype fim) const
{
    const qsizetype total = linhas().size();
    // A negative `fim` means the end of the file here, unlike in the two passes above, where it
    // gives an empty range.
    if (fim < 0 || fim > total)
        fim = total;
    inicio = std::max<qsizetype>(0, inicio);
    // `inicio` may be past `fim`; without the floor at 0 the negative difference would become a
    // huge unsigned size.
    itens.reserve(itens.size() + size_t(std::max<qsizetype>(0, fim - inicio)));
    std::optional<ParadaLeitura> parada;
    const int primeira = PrimeiraLinha();
    for (qsizetype i = inicio; i < fim; ++i) {
        const int numero = int(i) + primeira;
        ConversorLinha converte{numero, parada};
        ItemImportado item;
        item.linha = numero;
        if (!ItemLinha(i, numero, converte, item))
            return parada;
        // Reached only when the hook returns true, so an item left half filled by a failed
        // conversion is dropped.
        itens.push_back(std::move(item));
    }
    return std::nullopt;
}

bool LayoutLeitura::ConteudoLinha(qsizetype, int, MemoriaConteudo&, RespostasConsulta&, const GravaInconsistencia&,
                                  ConversorLinha&) const
{
    // A layout that does not override this has no content checks, and its lines pass.
    return true;
}

bool LayoutLeitura::ItemLinha(qsizetype, int, ConversorLinha&, ItemImportado&) const
{
    // Without an override, Itens ends at its first line with no item and no stop set.
    return false;
}

}  // namespace zorla
