/*
 * Reads supplier label lines in three layouts, two of fixed width and one delimited by semicolons,
 * and turns them into checked import items. Each layout offers a structure pass over line lengths
 * or delimiter counts, a content pass over required fields and lookups, and an item pass that
 * converts the text into typed columns. Findings that do not prevent further reading go out as
 * rows through the `grava` callback, while a bad structure or a failed conversion ends the pass
 * with a ParadaLeitura. The content and item passes share one line loop and one converter, and the
 * content pass is driven by each layout's table of required fields. The passes hand no results to
 * each other, so the item pass repeats neither the required-field checks nor the lookups.
 */
#include "import/LeituraEmbutida.h"

#include "import/ValorCampo.h"
#include "platform/format/ConversionError.h"
#include "platform/format/NumberFormat.h"

#include <algorithm>

namespace zorla {

namespace {

using Papel = CampoEmbutido::Papel;

const QString kMinimoTexto = QStringLiteral("Não possui a quantidade mínima de caracteres necessários.");
const QString kExcedeuTexto = QStringLiteral("Excedeu a quantidade máxima de caracteres permitidos.");
const QString kTaraZerada = QStringLiteral("Soma de Tara Embalagem com Tara Total ficando zerada");

// Tells whether a trimmed field carries a value. An empty text never does, and a text equal to
// `zeros` in both content and length does not either; with a null `zeros` only the empty text
// counts as missing. Against "00000", the text "00000" is missing, while "00012", "000" and
// "000000" are all informed.
bool informado(QStringView aparado, const char16_t* zeros)
{
    if (aparado.isEmpty())
        return false;
    if (!zeros)
        return true;
    // Compared unit by unit with the zeros text, which ends at its NUL: not measured first on every line.
    qsizetype i = 0;
    // Running past the end of `zeros` must count as a difference before the units are compared, so
    // the NUL test comes first and keeps the index inside the literal when the field is longer
    // than it.
    for (; i < aparado.size(); ++i)
        if (zeros[i] == 0 || zeros[i] != aparado[i].unicode())
            return true;
    // The whole text matched so far. If `zeros` still has characters left, the text is shorter
    // than it and counts as informed; only an exact match reaches the NUL and gives false.
    return zeros[i] != 0;
}

QString produtoNaoConfigurado(const QString& codigo, int linha)
{
    return QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> "
                          "Grupo Fornecedores)!  Linha (%2)")
        .arg(codigo)
        .arg(linha);
}

QString caixaImportada(const QString& caixa, const QString& arquivo)
{
    // Both texts go in through one arg call, so a box number that happens to contain "%2" is not
    // taken for the place of the file name.
    return QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(caixa, arquivo);
}

// Gives a field's first and last character positions, both inclusive, in the same form the layout
// tables use: position 173 with width 8 gives "173 a 180".
QString posicaoDe(int posicao, int largura)
{
    return QStringLiteral("%1 a %2").arg(posicao).arg(posicao + largura - 1);
}

// Values read from a line; a text that does not convert stops the reading where it stands, its message naming
// the line as the layout's rows number it (from 0 in the semicolon layout), so the box and the list agree.
struct Conversor {
    int linha;
    // Refers to the variable owned by porLinha. A failed conversion fills it here and the step
    // only has to return false for the loop to hand it to the caller.
    std::optional<ParadaLeitura>& parada;
    int linhaTexto = linha;

    // `posicao` gives the position's text, made only for a message.
    template <typename Valor, typename Converte, typename Posicao>
    std::optional<Valor> tenta(Converte converte, Posicao posicao)
    {
        // Only ConversionError becomes a stop; another exception passes through to the caller. An
        // empty result therefore means that `parada` has just been filled, and a step must return
        // false at once, or a later failure would overwrite the first one.
        try {
            return converte();
        } catch (const fmt::ConversionError& e) {
            parada = ParadaLeitura{ParadaLeitura::Tipo::Conversao, linha,
                                   TextoConversao(e.message(), linhaTexto, posicao())};
            return std::nullopt;
        }
    }
    template <typename Valor, typename Converte>
    std::optional<Valor> tenta(Converte converte, const QString& posicaoTexto)
    {
        return tenta<Valor>(converte, [&posicaoTexto] { return posicaoTexto; });
    }
    // A decimal number, trimmed first.
    std::optional<double> numero(QStringView texto, const QString& posicaoTexto)
    {
        const QStringView aparado = Apara(texto);
        // Text that NumeroDeDigitos can turn into a number returns from here without building a
        // QString. The rest goes through strToFloat, whose exception supplies the message when it
        // does not convert.
        if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
            return digitos;
        return tenta<double>([&] { return fmt::strToFloat(aparado.toString()); }, posicaoTexto);
    }
    // The same, at the positions from `posicao` over `largura` characters.
    std::optional<double> numero(QStringView texto, int posicao, int largura)
    {
        const QStringView aparado = Apara(texto);
        if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
            return digitos;
        // The position text is built inside a lambda, so a successful conversion does not pay for
        // formatting it.
        return tenta<double>([&] { return fmt::strToFloat(aparado.toString()); },
                             [=] { return posicaoDe(posicao, largura); });
    }
    // A whole number, trimmed first.
    std::optional<double> inteiro(QStringView texto, const QString& posicaoTexto)
    {
        const QStringView aparado = Apara(texto);
        if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
            return digitos;
        // The integer is widened to double so that both paths give the same type and the callers
        // can divide by 1000.0 without integer truncation.
        return tenta<double>([&] { return double(fmt::strToInt64(aparado.toString())); }, posicaoTexto);
    }
    std::optional<QDate> data(QStringView texto, const QString& posicaoTexto)
    {
        return tenta<QDate>([&] { return DataDDMMYYYY(texto); }, posicaoTexto);
    }
    std::optional<QDate> data(QStringView texto, int posicao, int largura)
    {
        return tenta<QDate>([&] { return DataDDMMYYYY(texto); }, [=] { return posicaoDe(posicao, largura); });
    }
    // A date of a delimited field, whose message quotes the field as the file writes it (trimmed) rather
    // than the DD/MM/YYYY text cut from it.
    std::optional<QDate> dataDelimitada(QStringView texto, const QString& posicaoTexto)
    {
        return tenta<QDate>(
            [&] {
                // The inner catch replaces the message, and the new exception leaves this lambda
                // to be caught by `tenta`, which records the stop. Throwing the same exception
                // type is what keeps it inside that path.
                try {
                    return DataDDMMYYYY(texto);
                } catch (const fmt::ConversionError&) {
                    throw fmt::ConversionError(QStringLiteral("'%1' is not a valid date").arg(Apara(texto)));
                }
            },
            posicaoTexto);
    }
};

// The required fields of a line in check order, `texto` giving a field's trimmed text: a missing one writes
// its row; a Regra entry runs `regra`, which may stop the reading.
template <typename Texto, typename Regra>
bool verificaCampos(const std::vector<CampoEmbutido>& campos, Texto texto, int numero,
                    const std::function<void(const Inconsistencia&)>& grava, Regra regra)
{
    // Table order is both the order of the rows written and the moment at which the rule runs.
    // Missing fields do not end the loop, so one line can give several rows; when the rule returns
    // false, the entries after it are not checked and the rows already written stay.
    for (const CampoEmbutido& c : campos) {
        if (c.papel == Papel::Regra) {
            if (!regra())
                return false;
            continue;
        }
        const QStringView aparado = texto(c);
        if (!informado(aparado, c.zeros))
            grava({numero, QString::fromUtf16(c.posicaoTexto), aparado.toString(), QString::fromUtf16(c.mensagem)});
    }
    return true;
}

// Once the table's checks are done, the lookups: an informed box (by `chaveCaixa` of its text), then an
// informed product code.
template <typename Texto, typename ChaveCaixa>
void consultaCampos(const std::vector<CampoEmbutido>& campos, Texto texto, int numero, RespostasConsulta& respostas,
                    const std::function<void(const Inconsistencia&)>& grava, ChaveCaixa chaveCaixa)
{
    // The outer loop runs over roles, so the box is looked up before the product wherever they
    // stand in the table. In the 251 table the product comes after the production date, yet it is
    // still the second lookup.
    for (const Papel papel : {Papel::Caixa, Papel::Produto})
        for (const CampoEmbutido& c : campos) {
            if (c.papel != papel)
                continue;
            const QString aparado = texto(c).toString();
            // A missing field already has its row from verificaCampos, so it is left out here and
            // no lookup is spent on a blank or zero code.
            if (!informado(aparado, c.zeros))
                continue;
            if (papel == Papel::Caixa) {
                // The lookup uses the key made by `chaveCaixa`, but the row and its message quote
                // the box as the line writes it, so the user can find it in the file.
                if (const std::optional<QString> arquivo = respostas.caixaImportada(chaveCaixa(aparado)))
                    grava({numero, QString::fromUtf16(c.posicaoTexto), aparado, caixaImportada(aparado, *arquivo)});
            } else if (!respostas.produto(aparado)) {
                grava({numero, QString::fromUtf16(c.posicaoTexto), aparado, produtoNaoConfigurado(aparado, numero)});
            }
        }
}

// A box looked up as written.
QString comoEscrita(const QString& caixa)
{
    return caixa;
}

// The trimmed text of a field of a fixed-width line.
auto trechoDe(const LinhaFixa& linha)
{
    // The lambda holds a reference to `linha` and returns views of its text, so it must not
    // outlive the line it was made for.
    return [&linha](const CampoEmbutido& c) { return Apara(linha.trecho(c.posicao, c.largura)); };
}

// Runs `passo(indice, numero, converte)` over the lines from `inicio` to `fim` (numbered from `primeira`),
// `avanca` after each; a step that returns false stops the reading with what its conversion left.
template <typename Passo>
std::optional<ParadaLeitura> porLinha(qsizetype inicio, qsizetype fim, int primeira,
                                      const std::function<void()>& avanca, Passo passo)
{
    // One stop is shared by all the lines of the run. A step may return false only after a
    // conversion has filled it; otherwise the caller would get an empty result, which means that
    // the reading reached its end.
    std::optional<ParadaLeitura> parada;
    for (qsizetype i = inicio; i < fim; ++i) {
        const int numero = int(i) + primeira;
        Conversor converte{numero, parada, numero};
        if (!passo(i, numero, converte))
            return parada;
        // Reached only when the step succeeded, so the line that stops the reading is not counted
        // as progress. The callback may be empty, and calling an empty std::function would throw.
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

// For the item passes a negative end means up to the last line, and an end past the list is cut to
// it: with 10 lines, -1 and 50 both give 10. The structure and content passes use std::min
// instead, where a negative end gives an empty range.
qsizetype fimDe(qsizetype fim, qsizetype total)
{
    return fim < 0 || fim > total ? total : fim;
}

}  // namespace

// Takes a field index from 0 to 9 and passes it on counted from 1. An index outside that range
// gives the first field rather than an error.
QString RetornaCampoCSV(int indice, const QString& linha)
{
    if (indice < 0 || indice > 9)
        indice = 0;
    return RetornaCampoDelimitado(indice + 1, linha, QStringLiteral(";"));
}

// Cuts the line into ten views without copying, so the array is valid only while the text behind
// `linha` lives unchanged. "a;b" gives "a" in the first place and "b" in the other nine, while
// "a;b;" leaves the last eight empty. Text after a tenth delimiter is not stored.
void SeparaCamposCSV(QStringView linha, std::array<QStringView, 10>& campos)
{
    qsizetype inicio = 0;
    size_t k = 0;
    for (; k < campos.size(); ++k) {
        const qsizetype fim = linha.indexOf(u';', inicio);
        if (fim < 0) {
            campos[k] = linha.mid(inicio);
            break;
        }
        campos[k] = linha.mid(inicio, fim - inicio);
        inicio = fim + 1;
    }
    // Fewer fields: the ones past the end are the text after the last delimiter.
    for (size_t r = k + 1; r < campos.size(); ++r)
        campos[r] = campos[k];
}

// ---- 218 ----

const std::vector<CampoEmbutido>& Leitura218::Obrigatorios()
{
    // Built once, on the first call, and returned by reference afterwards. The rule entry stands
    // after both weights, so its comparison follows their presence checks and comes before the
    // expiry date; its zero position and width are not read, because verificaCampos runs the rule
    // before asking for any text.
    static const std::vector<CampoEmbutido> campos = {
        {5, 10, u"0000000000", u"5 a 14", u"Código de Barras (Número da Caixa) não informado", Papel::Caixa},
        {173, 8, u"00000000", u"173 a 180", u"Data de Fabricação (Produção) não informada"},
        {48, 5, u"00000", u"48 a 52", u"Código do Produto não informado", Papel::Produto},
        {158, 5, u"00000", u"158 a 162", u"Peso Líquido não informado"},
        {168, 5, u"00000", u"168 a 172", u"Peso Bruto não informado"},
        {0, 0, nullptr, u"158 a 162 e 168 a 172", u"Peso Liquido maior que o Peso Bruto", Papel::Regra},
        {181, 8, u"00000000", u"181 a 188", u"Data Validade não informada"},
    };
    return campos;
}

// The lines of this layout supply neither series nor document number to the items, so the caller
// gives both here and every item of the reading receives the same pair.
Leitura218::Leitura218(const QStringList& linhas, double serie, double documento)
    : linhas_(linhas), serie_(serie), documento_(documento)
{
}

std::optional<ParadaLeitura> Leitura218::Estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca) const
{
    return estrutura(grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> Leitura218::EstruturaTrecho(const std::function<void(const Inconsistencia&)>& grava,
                                                         qsizetype inicio, qsizetype fim) const
{
    // An empty callback takes the place of `avanca`, so a partial run reports no progress of its
    // own. `inicio` counts from 0 and `fim` is exclusive.
    return estrutura(grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> Leitura218::estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca, qsizetype inicio,
                                                   qsizetype fim) const
{
    // Stops at the first line with a wrong structure, so at most one stop comes out of a run. Both
    // ends are clamped to the list, and an inverted or empty range returns without a stop.
    for (qsizetype i = std::max<qsizetype>(0, inicio); i < std::min(fim, linhas_.size()); ++i) {
        if (std::optional<ParadaLeitura> parada = EstruturaLinha(linhas_[i], int(i) + 1, grava))
            return parada;
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> Leitura218::EstruturaLinha(QStringView linha, int numero,
                                                        const std::function<void(const Inconsistencia&)>& grava) const
{
    // The upper limit is tested before the line is wrapped and measured. After it only a minimum
    // applies, so lines longer than kMinimo are accepted here, unlike in layout 251, which wants
    // an exact length.
    if (LinhaAlemDoMaximo(linha))
        return LinhaLonga(numero, grava);
    if (LinhaFixa(linha).comprimento() < kMinimo) {
        // The same failure goes out twice: as a row for the list of findings and as the stop that
        // the caller receives.
        grava({numero, PosicaoEstrutura(), QString(), kMinimoTexto});
        return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, numero, kMinimoTexto};
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> Leitura218::Conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca) const
{
    return conteudo(respostas, grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> Leitura218::ConteudoTrecho(RespostasConsulta& respostas,
                                                        const std::function<void(const Inconsistencia&)>& grava,
                                                        qsizetype inicio, qsizetype fim) const
{
    return conteudo(respostas, grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> Leitura218::conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca, qsizetype inicio,
                                                  qsizetype fim) const
{
    inicio = std::max<qsizetype>(0, inicio);
    fim = std::min(fim, linhas_.size());
    return porLinha(inicio, fim, 1, avanca, [&](qsizetype i, int numero, Conversor& converte) {
        const LinhaFixa linha(linhas_[i]);

        // The weight comparison: the net when informed, the gross whenever it is not blank.
        const auto comparaPesos = [&] {
            // Net "12500" and gross "12000" become 12.5 and 12.0, so a row is written. A net of
            // "00000" stays 0 without being converted and cannot exceed a positive gross. A blank
            // gross also stays 0, so an informed net of 12.5 over it gives a row with empty text.
            const QStringView liquidoTexto = Apara(linha.trecho(158, 5));
            const QStringView brutoTexto = Apara(linha.trecho(168, 5));
            double liquido = 0, bruto = 0;
            if (informado(liquidoTexto, u"00000")) {
                const std::optional<double> v = converte.inteiro(liquidoTexto, QStringLiteral("158 a 162"));
                if (!v)
                    return false;
                liquido = *v / 1000.0;
            }
            if (!brutoTexto.isEmpty()) {
                const std::optional<double> v = converte.inteiro(brutoTexto, QStringLiteral("168 a 172"));
                if (!v)
                    return false;
                bruto = *v / 1000.0;
            }
            if ((liquido > 0 || bruto > 0) && liquido > bruto)
                grava({numero, QStringLiteral("158 a 162 e 168 a 172"), brutoTexto.toString(),
                       QStringLiteral("Peso Liquido maior que o Peso Bruto")});
            // A net above the gross is only a finding, so the remaining entries of the table and
            // the lookups still run. False is kept for a weight that does not convert.
            return true;
        };
        // A failed weight conversion leaves here, before consultaCampos, so that line gets no box
        // or product lookup.
        if (!verificaCampos(Obrigatorios(), trechoDe(linha), numero, grava, comparaPesos))
            return false;
        consultaCampos(Obrigatorios(), trechoDe(linha), numero, respostas, grava, comoEscrita);
        return true;
    });
}

// Appends one item for each line of the range. An item is added only after every field of its line
// has converted, so a stop leaves no half-filled item, but the items of earlier lines remain in
// `itens` and the caller must decide what to do with them.
std::optional<ParadaLeitura> Leitura218::Itens(std::vector<ItemImportado>& itens, qsizetype inicio,
                                               qsizetype fim) const
{
    const qsizetype desde = std::max<qsizetype>(0, inicio);
    return porLinha(desde, fimDe(fim, linhas_.size()), 1, {}, [&](qsizetype i, int numero, Conversor& converte) {
        const LinhaFixa linha(linhas_[i]);
        ItemImportado item;
        item.linha = numero;
        item.codigoProduto = Apara(linha.trecho(48, 5)).toString();
        item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
        item.numero(ColunaNumero::SEQUENCIA_PESAGEM) = numero;
        item.texto(ColunaTexto::NUMERO_CAIXA) = Apara(linha.trecho(5, 10)).toString();
        // The conversions run in a fixed order, and the first to fail names the field in the stop;
        // moving them changes which error the user sees on a line with several.
        const std::optional<QDate> producao = converte.data(linha.trecho(173, 8), 173, 8);
        if (!producao)
            return false;
        item.data(ColunaData::DATA_PRODUCAO) = producao;
        const std::optional<QDate> validade = converte.data(linha.trecho(181, 8), 181, 8);
        if (!validade)
            return false;
        item.data(ColunaData::DATA_VALIDADE) = validade;
        item.numero(ColunaNumero::QUANTIDADE) = 1;
        const std::optional<double> liquido = converte.numero(linha.trecho(158, 5), 158, 5);
        if (!liquido)
            return false;
        const std::optional<double> bruto = converte.numero(linha.trecho(168, 5), 168, 5);
        if (!bruto)
            return false;
        // Weights carry three implied decimals: "12500" is 12.5.
        item.numero(ColunaNumero::PESO_LIQUIDO) = *liquido / 1000.0;
        item.numero(ColunaNumero::PESO_BRUTO) = *bruto / 1000.0;
        item.numero(ColunaNumero::TARA_INTERNA) = 0;
        // The line's tare is the gross less the net, put wholly in the external tare with the
        // internal one at 0, so the two add up to the total. The subtraction is done on the values
        // as written: 13000 less 12500 is 500, which gives 0.5.
        item.numero(ColunaNumero::TARA_EXTERNA) = (*bruto - *liquido) / 1000.0;
        item.numero(ColunaNumero::TARA_TOTAL) = (*bruto - *liquido) / 1000.0;
        item.numero(ColunaNumero::SERIE) = serie_;
        item.numero(ColunaNumero::NUMERO_DOCUMENTO) = documento_;
        itens.push_back(std::move(item));
        return true;
    });
}

// ---- 251 ----

const std::vector<CampoEmbutido>& Leitura251::Obrigatorios()
{
    // The series has a null zeros text, so "000" is accepted as a series and only a blank one is
    // reported. There is no rule entry, because the tare check of this layout runs after the
    // lookups instead of inside the table.
    static const std::vector<CampoEmbutido> campos = {
        {179, 25, u"000000000000", u"179 a 203", u"Número da Caixa não informado", Papel::Caixa},
        {50, 8, u"00000000", u"50 a 57", u"Data Produção não informado"},
        {34, 12, u"000000000000", u"34 a 45", u"Código do Produto não informado", Papel::Produto},
        {82, 6, u"000000", u"82 a 87", u"Peso Líquido não informado"},
        {138, 3, u"000", u"138 a 140", u"Quantidade não informada ou deve ser maior do que ZERO"},
        {58, 8, u"00000000", u"58 a 65", u"Data Validade não informada"},
        {7, 6, u"000000", u"7 a 12", u"Número Documento não informado"},
        {4, 3, nullptr, u"4 a 6", u"Série Nota não informado"},
    };
    return campos;
}

Leitura251::Leitura251(const QStringList& linhas) : linhas_(linhas) {}

std::optional<ParadaLeitura> Leitura251::Estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca) const
{
    return estrutura(grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> Leitura251::EstruturaTrecho(const std::function<void(const Inconsistencia&)>& grava,
                                                         qsizetype inicio, qsizetype fim) const
{
    return estrutura(grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> Leitura251::estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca, qsizetype inicio,
                                                   qsizetype fim) const
{
    for (qsizetype i = std::max<qsizetype>(0, inicio); i < std::min(fim, linhas_.size()); ++i) {
        if (std::optional<ParadaLeitura> parada = EstruturaLinha(linhas_[i], int(i) + 1, grava))
            return parada;
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> Leitura251::EstruturaLinha(QStringView linha, int numero,
                                                        const std::function<void(const Inconsistencia&)>& grava) const
{
    if (LinhaAlemDoMaximo(linha))
        return LinhaLonga(numero, grava);
    // The length is taken after trimming, so padding around the line does not count towards
    // kTamanho. The earlier limit test sees the line untrimmed.
    const int comprimento = LinhaFixa(Apara(linha)).comprimento();
    if (comprimento != kTamanho) {
        // Both choices are constants of this file, so the reference binds to one of them directly
        // and no copy is made until the row and the stop are built.
        const QString& texto = comprimento < kTamanho ? kMinimoTexto : kExcedeuTexto;
        grava({numero, PosicaoEstrutura(), QString(), texto});
        return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, numero, texto};
    }
    return std::nullopt;
}

std::optional<ParadaLeitura> Leitura251::Conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca) const
{
    return conteudo(respostas, grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> Leitura251::ConteudoTrecho(RespostasConsulta& respostas,
                                                        const std::function<void(const Inconsistencia&)>& grava,
                                                        qsizetype inicio, qsizetype fim) const
{
    return conteudo(respostas, grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> Leitura251::conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca, qsizetype inicio,
                                                  qsizetype fim) const
{
    // Boxes are looked up without their leading zeros because Itens stores NUMERO_CAIXA through
    // the same function. The two must change together, or the lookup would ask for a different
    // text from the one stored.
    const auto semZeros = [](const QString& t) { return RemoveZerosEsquerda(t); };
    inicio = std::max<qsizetype>(0, inicio);
    fim = std::min(fim, linhas_.size());
    return porLinha(inicio, fim, 1, avanca, [&](qsizetype i, int numero, Conversor& converte) {
        const LinhaFixa linha(linhas_[i]);

        // The tare: packaging and box tare when either is informed, else the net.
        const auto verificaTara = [&] {
            const QStringView embalagem = Apara(linha.trecho(88, 6));
            const QStringView caixa = Apara(linha.trecho(94, 6));
            const QStringView liquido = Apara(linha.trecho(82, 6));
            double tara = 0;
            // One informed tare is enough for both to be converted, so unreadable text in the
            // other one stops the reading. "000200" and "000150" give 0.35, and no row is written.
            if (informado(embalagem, u"000000") || informado(caixa, u"000000")) {
                const std::optional<double> a = converte.numero(embalagem, QStringLiteral("88 a 93"));
                if (!a)
                    return false;
                const std::optional<double> b = converte.numero(caixa, QStringLiteral("94 a 99"));
                if (!b)
                    return false;
                tara = (*a + *b) / 1000.0;
            }
            // The net is tried only while the tare is still 0. With both tares at "000000" and a
            // net of "012500" the value becomes 12.5 and no row is written; with the net at zeros
            // too, the row quotes the tares as "000000e000000".
            if (tara == 0 && informado(liquido, u"000000")) {
                const std::optional<double> v = converte.numero(liquido, QStringLiteral("82 a 87"));
                if (!v)
                    return false;
                tara = *v / 1000.0;
            }
            if (tara == 0)
                grava({numero, QStringLiteral("88 a 93 e 94 a 99"), embalagem.toString() + u'e' + caixa.toString(),
                       kTaraZerada});
            return true;
        };
        // The table, the lookups, then the tare check.
        verificaCampos(Obrigatorios(), trechoDe(linha), numero, grava, [] { return true; });
        consultaCampos(Obrigatorios(), trechoDe(linha), numero, respostas, grava, semZeros);
        // Being last, a tare that does not convert stops the reading only after the line's missing
        // fields and lookups have been reported.
        return verificaTara();
    });
}

std::optional<ParadaLeitura> Leitura251::Itens(std::vector<ItemImportado>& itens, qsizetype inicio,
                                               qsizetype fim) const
{
    const qsizetype desde = std::max<qsizetype>(0, inicio);
    return porLinha(desde, fimDe(fim, linhas_.size()), 1, {}, [&](qsizetype i, int numero, Conversor& converte) {
        const LinhaFixa linha(linhas_[i]);
        ItemImportado item;
        item.linha = numero;
        item.codigoProduto = Apara(linha.trecho(34, 12)).toString();
        item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
        item.texto(ColunaTexto::NUMERO_CAIXA) = RemoveZerosEsquerda(Apara(linha.trecho(179, 25)).toString());
        const std::optional<QDate> producao = converte.data(linha.trecho(50, 8), 50, 8);
        if (!producao)
            return false;
        item.data(ColunaData::DATA_PRODUCAO) = producao;
        const std::optional<QDate> validade = converte.data(linha.trecho(58, 8), 58, 8);
        if (!validade)
            return false;
        item.data(ColunaData::DATA_VALIDADE) = validade;
        // Three implied decimals, the quantity as the weights.
        struct {
            // Each entry pairs a target column with its place in the line, and the order of the
            // entries decides which failure is reported first. The same position and width also
            // produce the position text of the message.
            ColunaNumero coluna;
            int posicao, largura;
        } const milesimos[] = {{ColunaNumero::QUANTIDADE, 138, 3},
                               {ColunaNumero::PESO_LIQUIDO, 82, 6},
                               {ColunaNumero::TARA_INTERNA, 88, 6},
                               {ColunaNumero::TARA_EXTERNA, 94, 6}};
        double taras = 0;  // the two tares as written, summed before the implied decimals
        for (const auto& m : milesimos) {
            const std::optional<double> v =
                converte.numero(linha.trecho(m.posicao, m.largura), m.posicao, m.largura);
            if (!v)
                return false;
            item.numero(m.coluna) = *v / 1000.0;
            // Adding before dividing rounds once: 200 and 150 make 350, which gives 0.35.
            if (m.coluna == ColunaNumero::TARA_INTERNA || m.coluna == ColunaNumero::TARA_EXTERNA)
                taras += *v;
        }
        item.numero(ColunaNumero::TARA_TOTAL) = taras / 1000.0;
        // Unlike in layout 218, series and document come from the line itself, and they are whole
        // values that are not divided by 1000.
        const std::optional<double> serie = converte.numero(linha.trecho(4, 3), 4, 3);
        if (!serie)
            return false;
        item.numero(ColunaNumero::SERIE) = serie;
        const std::optional<double> documento = converte.numero(linha.trecho(7, 6), 7, 6);
        if (!documento)
            return false;
        item.numero(ColunaNumero::NUMERO_DOCUMENTO) = documento;
        itens.push_back(std::move(item));
        return true;
    });
}

// ---- Semicolon ----

namespace {

// Labels of the fields with no check of their own, for the conversion's message.
const QString kRotuloInterna = QStringLiteral("Emb. Primária");
// These labels are shared by the content and item passes, so a tare that does not convert is named
// alike in both.
const QString kRotuloExterna = QStringLiteral("Emb. Secundária");

// The ten fields of a line as RetornaCampoCSV gives them (a line with fewer fields repeats its last one),
// found in one pass as views of the line.
struct CamposCSV {
    // Views of the text given to the constructor, which must outlive this object. They are kept
    // untrimmed; `aparado` trims on reading, and its index must be from 0 to 9 because it is not
    // checked.
    std::array<QStringView, 10> campo;
    explicit CamposCSV(QStringView linha) { SeparaCamposCSV(linha, campo); }
    QStringView aparado(int i) const { return Apara(campo[size_t(i)]); }
};

}  // namespace

const std::vector<CampoEmbutido>& LeituraCSV::Obrigatorios()
{
    // Here the position is the field's index from 0 and the width is not used; the position text
    // is the field's title. The two tares and the last field have no entry, so a blank one gets no
    // missing-field row, though a tare must still convert in the content pass.
    static const std::vector<CampoEmbutido> campos = {
        {0, 0, u"0000000000", u"Número Caixa", u"Número da Caixa não informado", Papel::Caixa},
        {1, 0, u"000000000000", u"Cód. Produto", u"Código do Produto não informado", Papel::Produto},
        {2, 0, u"00000000", u"Data Produção", u"Data Produção não informado"},
        {3, 0, u"00000000", u"Data Validade", u"Data Validade não informada"},
        {4, 0, u"000000", u"Peso Líquido", u"Peso Líquido não informado"},
        {7, 0, u"000000", u"Peso Bruto", u"Peso Bruto não informado"},
        {8, 0, u"000000", u"Quantidade Peças", u"Quantidade não informada ou deve ser maior do que ZERO"},
    };
    return campos;
}

LeituraCSV::LeituraCSV(const QStringList& linhas) : linhas_(linhas) {}

std::optional<ParadaLeitura> LeituraCSV::Estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca) const
{
    return estrutura(grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> LeituraCSV::EstruturaTrecho(const std::function<void(const Inconsistencia&)>& grava,
                                                         qsizetype inicio, qsizetype fim) const
{
    return estrutura(grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> LeituraCSV::estrutura(const std::function<void(const Inconsistencia&)>& grava,
                                                   const std::function<void()>& avanca, qsizetype inicio,
                                                   qsizetype fim) const
{
    for (qsizetype i = std::max<qsizetype>(0, inicio); i < std::min(fim, linhas_.size()); ++i) {
        // The number is the bare index, so the first line is 0, in agreement with the 0 that the
        // content and item passes give to porLinha.
        if (std::optional<ParadaLeitura> parada = EstruturaLinha(linhas_[i], int(i), grava))
            return parada;
        if (avanca)
            avanca();
    }
    return std::nullopt;
}

// Accepts a line only when it has exactly kDelimitadores semicolons, with separate messages for
// none, too few and too many. Since the fields are found by counting delimiters, a semicolon
// inside a field's text would be counted as well.
std::optional<ParadaLeitura> LeituraCSV::EstruturaLinha(QStringView texto, int numero,
                                                        const std::function<void(const Inconsistencia&)>& grava) const
{
    if (LinhaAlemDoMaximo(texto))
        return LinhaLonga(numero, grava);
    const QString n = QString::number(kDelimitadores);
    const qsizetype delimitadores = texto.count(u';');
    // Two versions of one message: `caixa` goes into the stop and `linha`, padded with spaces,
    // into the row. If `caixa` is still empty after the three tests, the count was right.
    QString caixa, linha;
    if (delimitadores == 0) {
        caixa = QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \";\" ");
        linha = u' ' + caixa;
    } else if (delimitadores < kDelimitadores) {
        caixa = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (%1)").arg(n);
        linha = u' ' + caixa + u' ';
    } else if (delimitadores > kDelimitadores) {
        caixa = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (%1) ").arg(n);
        linha = u' ' + caixa;
    }
    if (caixa.isEmpty())
        return std::nullopt;
    grava({numero, PosicaoEstrutura(), QString(), linha});
    return ParadaLeitura{ParadaLeitura::Tipo::Estrutura, numero, caixa};
}

std::optional<ParadaLeitura> LeituraCSV::Conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca) const
{
    return conteudo(respostas, grava, avanca, 0, linhas_.size());
}

std::optional<ParadaLeitura> LeituraCSV::ConteudoTrecho(RespostasConsulta& respostas,
                                                        const std::function<void(const Inconsistencia&)>& grava,
                                                        qsizetype inicio, qsizetype fim) const
{
    return conteudo(respostas, grava, {}, inicio, fim);
}

std::optional<ParadaLeitura> LeituraCSV::conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca, qsizetype inicio,
                                                  qsizetype fim) const
{
    inicio = std::max<qsizetype>(0, inicio);
    fim = std::min(fim, linhas_.size());
    return porLinha(inicio, fim, 0, avanca, [&](qsizetype i, int numero, Conversor& converte) {
        const CamposCSV campos(linhas_[i]);
        const auto campo = [&](const CampoEmbutido& c) { return campos.aparado(c.posicao); };
        verificaCampos(Obrigatorios(), campo, numero, grava, [] { return true; });
        consultaCampos(Obrigatorios(), campo, numero, respostas, grava, comoEscrita);

        // The tares are converted, and the gross and the net too when they sum to 0; no row of their own.
        const std::optional<double> interna = converte.numero(campos.aparado(5), kRotuloInterna);
        if (!interna)
            return false;
        const std::optional<double> externa = converte.numero(campos.aparado(6), kRotuloExterna);
        if (!externa)
            return false;
        // With tares of 0 and 0 the gross is converted first and the net only if that worked, so
        // `parada` keeps the first failure. With tares of 0.2 and 0.15 neither weight is converted
        // in this pass, and a bad one shows up only in Itens.
        if (*interna + *externa == 0)
            return converte.numero(campos.aparado(7), QStringLiteral("Peso Bruto"))
                && converte.numero(campos.aparado(4), QStringLiteral("Peso Líquido"));
        return true;
    });
}

std::optional<ParadaLeitura> LeituraCSV::Itens(std::vector<ItemImportado>& itens, qsizetype inicio,
                                               qsizetype fim) const
{
    const qsizetype desde = std::max<qsizetype>(0, inicio);
    return porLinha(desde, fimDe(fim, linhas_.size()), 0, {}, [&](qsizetype i, int numero, Conversor& converte) {
        const CamposCSV campos(linhas_[i]);
        ItemImportado item;
        item.linha = numero;
        item.codigoProduto = campos.aparado(1).toString();
        item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
        item.texto(ColunaTexto::NUMERO_CAIXA) = campos.aparado(0).toString();
        // The untrimmed field goes in, and the label names the column, since a delimited line has
        // no fixed character positions to quote.
        const std::optional<QDate> producao = converte.dataDelimitada(campos.campo[2], QStringLiteral("Data Produção"));
        if (!producao)
            return false;
        item.data(ColunaData::DATA_PRODUCAO) = producao;
        const std::optional<QDate> validade = converte.dataDelimitada(campos.campo[3], QStringLiteral("Data Validade"));
        if (!validade)
            return false;
        item.data(ColunaData::DATA_VALIDADE) = validade;
        struct {
            ColunaNumero coluna;
            int indice;
            // The label travels with the index, so a failed conversion names the right field.
            // Quantity is first, and its failure is therefore reported ahead of those of the
            // weights and tares.
            QString rotulo;
        } const numeros[] = {{ColunaNumero::QUANTIDADE, 8, QStringLiteral("Quantidade Peças")},
                             {ColunaNumero::PESO_BRUTO, 7, QStringLiteral("Peso Bruto")},
                             {ColunaNumero::PESO_LIQUIDO, 4, QStringLiteral("Peso Líquido")},
                             {ColunaNumero::TARA_INTERNA, 5, kRotuloInterna},
                             {ColunaNumero::TARA_EXTERNA, 6, kRotuloExterna}};
        for (const auto& n : numeros) {
            const std::optional<double> v = converte.numero(campos.aparado(n.indice), n.rotulo);
            if (!v)
                return false;
            // Values are stored as written, with no division by 1000: a field "12.5" can carry its
            // own decimals, unlike the fixed-width layouts, where they are implied.
            item.numero(n.coluna) = v;
        }
        // Both tares were set by the loop above, which returns on a failed conversion, so neither
        // optional is empty when it is read here. This must stay after the loop.
        item.numero(ColunaNumero::TARA_TOTAL) =
            *item.numero(ColunaNumero::TARA_INTERNA) + *item.numero(ColunaNumero::TARA_EXTERNA);
        item.texto(ColunaTexto::CODIGO_SIF) = campos.aparado(9).toString();
        itens.push_back(std::move(item));
        return true;
    });
}

}  // namespace zorla
