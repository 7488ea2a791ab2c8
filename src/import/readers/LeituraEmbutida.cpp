/*
 * Checks and converts the lines of three supplier layouts: two read by character position, 218 and
 * 251, and one split at semicolons. A layout's table of required fields drives both the
 * missing-field rows and the box and product lookups, so position, zeros text and message are kept
 * in one place. EstruturaLinha judges a line's shape from its text alone, while ConteudoLinha and
 * ItemLinha fetch the line by index from linhas(). Faults found in the content go out through the
 * `grava` callback and let the checks go on; a value that does not convert makes the method return
 * false. ConteudoLinha and ItemLinha convert separately and pass no values to each other.
 */
#include "import/readers/LeituraEmbutida.h"

#include "import/readers/ValorCampo.h"

#include <algorithm>

namespace zorla {

namespace {

using Papel = CampoEmbutido::Papel;

const QString kMinimoTexto = QStringLiteral("Não possui a quantidade mínima de caracteres necessários.");
const QString kExcedeuTexto = QStringLiteral("Excedeu a quantidade máxima de caracteres permitidos.");
const QString kTaraZerada = QStringLiteral("Soma de Tara Embalagem com Tara Total ficando zerada");

QString produtoNaoConfigurado(const QString& codigo, int linha)
{
    return QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> "
                          "Grupo Fornecedores)!  Linha (%2)")
        .arg(codigo)
        .arg(linha);
}

QString caixaImportada(const QString& caixa, const QString& arquivo)
{
    // Both values go in with one arg call, so a "%2" inside the box number stays as text and is
    // not taken for the file's placeholder.
    return QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(caixa, arquivo);
}

// The required fields of a line in check order, `texto` giving a field's trimmed text: a missing one writes
// its row; a Regra entry runs `regra`, which may stop the reading.
template <typename Texto, typename Regra>
bool verificaCampos(const std::vector<CampoEmbutido>& campos, Texto texto, int numero,
                    const GravaInconsistencia& grava, Regra regra)
{
    // The table's order is the order of the rows: a Regra entry runs at its own place, and the
    // fields after it are not checked when it returns false.
    for (const CampoEmbutido& c : campos) {
        if (c.papel == Papel::Regra) {
            if (!regra())
                return false;
            continue;
        }
        const QStringView aparado = texto(c);
        // A missing field does not end the loop: a line lacking three fields gets three rows.
        // False comes from a rule alone, never from a missing field.
        if (!Informado(aparado, c.zeros))
            grava({numero, QString::fromUtf16(c.posicaoTexto), aparado.toString(), QString::fromUtf16(c.mensagem)});
    }
    return true;
}

// Once the table's checks are done, the lookups: an informed box (by `chaveCaixa` of its text), then an
// informed product code.
template <typename Texto, typename ChaveCaixa>
void consultaCampos(const std::vector<CampoEmbutido>& campos, Texto texto, int numero, RespostasConsulta& respostas,
                    const GravaInconsistencia& grava, ChaveCaixa chaveCaixa)
{
    // The outer loop over the roles puts the box's row before the product's, wherever the two
    // stand in the table.
    for (const Papel papel : {Papel::Caixa, Papel::Produto})
        for (const CampoEmbutido& c : campos) {
            if (c.papel != papel)
                continue;
            const QString aparado = texto(c).toString();
            // A missing field already has its row from verificaCampos; looking it up would add a
            // second row for the same fault.
            if (!Informado(aparado, c.zeros))
                continue;
            if (papel == Papel::Caixa) {
                // The key sent to the lookup may differ from the text shown: where `chaveCaixa`
                // drops leading zeros, "00012345" is looked up as "12345", but the row and its
                // message keep "00012345", as the clerk finds it in the file. An answer holding a
                // value means the box is taken.
                if (const std::optional<QString> arquivo = respostas.caixaImportada(chaveCaixa(aparado), numero))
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
    // The line is captured by reference, so the returned function must not outlive the LinhaFixa
    // it was made from; given a temporary, it would read a destroyed object.
    return [&linha](const CampoEmbutido& c) { return Apara(linha.trecho(c.posicao, c.largura)); };
}

}  // namespace

// Takes an index from 0 and hands on a position from 1: index 3 asks for field 4. An index outside
// 0 to 9 gives the first field, not an empty text.
QString RetornaCampoCSV(int indice, const QString& linha)
{
    if (indice < 0 || indice > 9)
        indice = 0;
    return RetornaCampoDelimitado(indice + 1, linha, QStringLiteral(";"));
}

// Fills the ten fields with views into `linha`, whose text must outlive them. "a;b;c" gives a, b,
// c and then c in the seven left; an empty line gives ten empty fields. Text after a tenth
// delimiter goes into no field.
void SeparaCamposCSV(QStringView linha, std::array<QStringView, 10>& campos)
{
    qsizetype inicio = 0;
    size_t k = 0;
    // `k` stops on the field holding the text after the last delimiter, from which the fill below
    // copies. With ten delimiters or more the break is not reached, `k` ends at 10 and nothing is
    // filled.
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
    // The position text must agree with the position and width beside it: 5 and 10 give "5 a 14",
    // since 5 + 10 - 1 = 14. The Regra entry has no field of its own, hence its zeros; it stands
    // after both weights, so its row follows theirs and precedes the validity date's.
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

std::optional<ParadaLeitura> Leitura218::EstruturaLinha(QStringView linha, int numero,
                                                        const GravaInconsistencia& grava) const
{
    if (LinhaAlemDoMaximo(linha))
        return LinhaLonga(numero, grava);
    // The length counts the line as it stands, blanks at its ends included, and has a minimum but
    // no exact value: a longer line passes, up to the general bound tested above.
    if (LinhaFixa(linha).comprimento() < kMinimo)
        return ParaEstrutura(numero, PosicaoEstrutura(), kMinimoTexto, grava);
    return std::nullopt;
}

// Returns false when a weight needed for the comparison does not convert. The fields after the
// rule are then not checked and no lookup is made for the line, so the rows written up to there
// are the line's last from this method.
bool Leitura218::ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo&, RespostasConsulta& respostas,
                               const GravaInconsistencia& grava, ConversorLinha& converte) const
{
    const LinhaFixa linha(linhas()[indice]);
    // The weight comparison: the net when informed, the gross whenever it is not blank.
    const auto comparaPesos = [&] {
        const QStringView liquidoTexto = Apara(linha.trecho(158, 5));
        const QStringView brutoTexto = Apara(linha.trecho(168, 5));
        double liquido = 0, bruto = 0;
        // A net of blanks or zeros counts as 0 without being converted; it already has its
        // missing-field row.
        if (Informado(liquidoTexto, u"00000")) {
            const std::optional<double> v = converte.inteiro(liquidoTexto, QStringLiteral("158 a 162"));
            if (!v)
                return false;
            liquido = *v / 1000.0;
        }
        // The gross is tested for blanks alone, so "00000" is converted too, giving 0.
        if (!brutoTexto.isEmpty()) {
            const std::optional<double> v = converte.inteiro(brutoTexto, QStringLiteral("168 a 172"));
            if (!v)
                return false;
            bruto = *v / 1000.0;
        }
        // Net "01250" and gross "01200" are 1.25 and 1.2, which writes the row. A blank gross
        // stays 0, so an informed net above zero writes this row besides the one for the missing
        // gross.
        if ((liquido > 0 || bruto > 0) && liquido > bruto)
            grava({numero, QStringLiteral("158 a 162 e 168 a 172"), brutoTexto.toString(),
                   QStringLiteral("Peso Liquido maior que o Peso Bruto")});
        return true;
    };
    if (!verificaCampos(Obrigatorios(), trechoDe(linha), numero, grava, comparaPesos))
        return false;
    // Reached once both weights have passed the comparison's conversions; the box goes to the
    // lookup with its leading zeros, the same text ItemLinha stores.
    consultaCampos(Obrigatorios(), trechoDe(linha), numero, respostas, grava, comoEscrita);
    return true;
}

// Converts in the order the values are assigned and leaves at the first failure, with `item`
// filled up to that point: after false it is not a complete row.
bool Leitura218::ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const
{
    const LinhaFixa linha(linhas()[indice]);
    item.codigoProduto = Apara(linha.trecho(48, 5)).toString();
    item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
    item.numero(ColunaNumero::SEQUENCIA_PESAGEM) = numero;
    item.texto(ColunaTexto::NUMERO_CAIXA) = Apara(linha.trecho(5, 10)).toString();
    const std::optional<QDate> producao = converte.data(linha.trecho(173, 8), 173, 8);
    if (!producao)
        return false;
    item.data(ColunaData::DATA_PRODUCAO) = producao;
    const std::optional<QDate> validade = converte.data(linha.trecho(181, 8), 181, 8);
    if (!validade)
        return false;
    item.data(ColunaData::DATA_VALIDADE) = validade;
    // The quantity is not read from the line: a line counts as one piece.
    item.numero(ColunaNumero::QUANTIDADE) = 1;
    const std::optional<double> liquido = converte.numero(linha.trecho(158, 5), 158, 5);
    if (!liquido)
        return false;
    const std::optional<double> bruto = converte.numero(linha.trecho(168, 5), 168, 5);
    if (!bruto)
        return false;
    // The weights carry three implied decimals: "01250" is stored as 1.25.
    item.numero(ColunaNumero::PESO_LIQUIDO) = *liquido / 1000.0;
    item.numero(ColunaNumero::PESO_BRUTO) = *bruto / 1000.0;
    item.numero(ColunaNumero::TARA_INTERNA) = 0;
    // The tare is what the gross has over the net, put wholly in the external tare. The
    // subtraction comes before the division to work on whole numbers: 1300 - 1250 = 50 gives 0.05,
    // while 1.3 - 1.25 in doubles gives slightly more.
    item.numero(ColunaNumero::TARA_EXTERNA) = (*bruto - *liquido) / 1000.0;
    item.numero(ColunaNumero::TARA_TOTAL) = (*bruto - *liquido) / 1000.0;
    // Series and document come from the reading's own members, the same for its lines; layout 251
    // reads them from the line instead.
    item.numero(ColunaNumero::SERIE) = serie_;
    item.numero(ColunaNumero::NUMERO_DOCUMENTO) = documento_;
    return true;
}

// ---- 251 ----

const std::vector<CampoEmbutido>& Leitura251::Obrigatorios()
{
    // There is no Regra entry here: the tare check runs apart, after the lookups. The series has
    // no zeros text, so there is no all-zeros form for it to be compared with.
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

std::optional<ParadaLeitura> Leitura251::EstruturaLinha(QStringView linha, int numero,
                                                        const GravaInconsistencia& grava) const
{
    if (LinhaAlemDoMaximo(linha))
        return LinhaLonga(numero, grava);
    // Blanks at the ends are not counted, and what is left must have exactly kTamanho characters,
    // with one message for a shorter line and another for a longer one.
    const int comprimento = LinhaFixa(Apara(linha)).comprimento();
    if (comprimento != kTamanho) {
        const QString& texto = comprimento < kTamanho ? kMinimoTexto : kExcedeuTexto;
        return ParaEstrutura(numero, PosicaoEstrutura(), texto, grava);
    }
    return std::nullopt;
}

bool Leitura251::ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo&, RespostasConsulta& respostas,
                               const GravaInconsistencia& grava, ConversorLinha& converte) const
{
    // The box is looked up without its leading zeros because ItemLinha stores it that way;
    // changing one without the other would let an imported box go unnoticed. A box of zeros only
    // keeps them.
    const auto semZeros = [](const QString& t) { return RemoveZerosEsquerda(t); };
    const LinhaFixa linha(linhas()[indice]);
    // The tare: packaging and box tare when either is informed, else the net.
    const auto verificaTara = [&] {
        const QStringView embalagem = Apara(linha.trecho(88, 6));
        const QStringView caixa = Apara(linha.trecho(94, 6));
        const QStringView liquido = Apara(linha.trecho(82, 6));
        double tara = 0;
        // One informed tare is enough for both to be converted: "000500" and "000250" give 0.75.
        // With neither informed, no conversion is tried and the tare stays 0.
        if (Informado(embalagem, u"000000") || Informado(caixa, u"000000")) {
            const std::optional<double> a = converte.numero(embalagem, 88, 6);
            if (!a)
                return false;
            const std::optional<double> b = converte.numero(caixa, 94, 6);
            if (!b)
                return false;
            tara = (*a + *b) / 1000.0;
        }
        // The net stands in when the tares come to 0: with a net of "012500" the value becomes
        // 12.5 and no row is written. The row therefore needs the tares and the net to come to
        // nothing together.
        if (tara == 0 && Informado(liquido, u"000000")) {
            const std::optional<double> v = converte.numero(liquido, 82, 6);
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
    // The lookups come before the tare's conversions, so a line whose tare does not convert still
    // gets its box and product rows. In 218 the conversions come first.
    consultaCampos(Obrigatorios(), trechoDe(linha), numero, respostas, grava, semZeros);
    return verificaTara();
}

// The line number is unused, as this layout sets no weighing sequence; the gross weight is not set
// either, and both columns stay empty in the insert.
bool Leitura251::ItemLinha(qsizetype indice, int, ConversorLinha& converte, ItemImportado& item) const
{
    const LinhaFixa linha(linhas()[indice]);
    item.codigoProduto = Apara(linha.trecho(34, 12)).toString();
    item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
    // Must stay the same text that ConteudoLinha looks up, zeros removed after the blanks.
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
        ColunaNumero coluna;
        int posicao, largura;
    } const milesimos[] = {{ColunaNumero::QUANTIDADE, 138, 3},
                           {ColunaNumero::PESO_LIQUIDO, 82, 6},
                           {ColunaNumero::TARA_INTERNA, 88, 6},
                           {ColunaNumero::TARA_EXTERNA, 94, 6}};
    double taras = 0;  // the two tares as written, summed before the implied decimals
    // The array's order decides which bad value is met first: the quantity, then the net, then the
    // two tares.
    for (const auto& m : milesimos) {
        const std::optional<double> v = converte.numero(linha.trecho(m.posicao, m.largura), m.posicao, m.largura);
        if (!v)
            return false;
        item.numero(m.coluna) = *v / 1000.0;
        // Summing before the division keeps the total exact to the thousandth: 100 + 200 = 300
        // gives 0.3, where adding 0.1 and 0.2 as doubles gives 0.30000000000000004.
        if (m.coluna == ColunaNumero::TARA_INTERNA || m.coluna == ColunaNumero::TARA_EXTERNA)
            taras += *v;
    }
    item.numero(ColunaNumero::TARA_TOTAL) = taras / 1000.0;
    const std::optional<double> serie = converte.numero(linha.trecho(4, 3), 4, 3);
    if (!serie)
        return false;
    // Series and document are whole numbers, stored as converted, with no implied decimals.
    item.numero(ColunaNumero::SERIE) = serie;
    const std::optional<double> documento = converte.numero(linha.trecho(7, 6), 7, 6);
    if (!documento)
        return false;
    item.numero(ColunaNumero::NUMERO_DOCUMENTO) = documento;
    return true;
}

// ---- Semicolon ----

namespace {

// Labels of the fields with no check of their own, for the conversion's message.
const QString kRotuloInterna = QStringLiteral("Emb. Primária");
const QString kRotuloExterna = QStringLiteral("Emb. Secundária");

// The ten fields of a line as RetornaCampoCSV gives them (a line with fewer fields repeats its last one),
// found in one pass as views of the line.
struct CamposCSV {
    std::array<QStringView, 10> campo;
    explicit CamposCSV(QStringView linha) { SeparaCamposCSV(linha, campo); }
    // `i` must be within 0 and 9: the array is indexed without a check. The result is a view,
    // valid while the line's text lives.
    QStringView aparado(int i) const { return Apara(campo[size_t(i)]); }
};

}  // namespace

const std::vector<CampoEmbutido>& LeituraCSV::Obrigatorios()
{
    // The first number is the field's index from 0, not a character position, and the width is
    // unused. Indexes 5, 6 and 9, the two tares and the SIF code, are absent: leaving them out of
    // a line writes no missing-field row.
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

std::optional<ParadaLeitura> LeituraCSV::EstruturaLinha(QStringView texto, int numero,
                                                        const GravaInconsistencia& grava) const
{
    if (LinhaAlemDoMaximo(texto))
        return LinhaLonga(numero, grava);
    const QString n = QString::number(kDelimitadores);
    // Semicolons are counted wherever they stand; quotes give no protection, so one inside a
    // quoted text counts as a delimiter.
    const qsizetype delimitadores = texto.count(u';');
    // `caixa` is the message of the stop and `linha` the same message for the row, with blanks
    // added around it. `caixa` also serves as the flag: still empty after the tests, the count is
    // right.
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

bool LeituraCSV::ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo&, RespostasConsulta& respostas,
                               const GravaInconsistencia& grava, ConversorLinha& converte) const
{
    const CamposCSV campos(linhas()[indice]);
    const auto campo = [&](const CampoEmbutido& c) { return campos.aparado(c.posicao); };
    verificaCampos(Obrigatorios(), campo, numero, grava, [] { return true; });
    // As in 251, the lookups precede the conversions, so their rows are written even when a tare
    // then stops the line.
    consultaCampos(Obrigatorios(), campo, numero, respostas, grava, comoEscrita);

    // The tares are converted, and the gross and the net too when they sum to 0; no row of their own.
    const std::optional<double> interna = converte.numero(campos.aparado(5), kRotuloInterna);
    if (!interna)
        return false;
    const std::optional<double> externa = converte.numero(campos.aparado(6), kRotuloExterna);
    if (!externa)
        return false;
    // The two conversions run for their failure alone and the values are dropped: what is tested
    // is whether there is a value, so a weight of 0 passes. The gross is tried first, and the net
    // is not tried if it fails. When the tares do not sum to 0, neither weight is converted here,
    // and a bad one first shows in ItemLinha.
    if (*interna + *externa == 0)
        return converte.numero(campos.aparado(7), QStringLiteral("Peso Bruto"))
            && converte.numero(campos.aparado(4), QStringLiteral("Peso Líquido"));
    return true;
}

bool LeituraCSV::ItemLinha(qsizetype indice, int, ConversorLinha& converte, ItemImportado& item) const
{
    const CamposCSV campos(linhas()[indice]);
    item.codigoProduto = campos.aparado(1).toString();
    item.texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO) = item.codigoProduto;
    item.texto(ColunaTexto::NUMERO_CAIXA) = campos.aparado(0).toString();
    // The dates are handed over untrimmed, unlike the numbers below.
    const std::optional<QDate> producao = converte.dataDelimitada(campos.campo[2], QStringLiteral("Data Produção"));
    if (!producao)
        return false;
    item.data(ColunaData::DATA_PRODUCAO) = producao;
    const std::optional<QDate> validade = converte.dataDelimitada(campos.campo[3], QStringLiteral("Data Validade"));
    if (!validade)
        return false;
    item.data(ColunaData::DATA_VALIDADE) = validade;
    // Numbers are stored as written, with no implied decimals to divide by, unlike the two
    // fixed-width layouts. The order is the order of conversion, so of two bad values the one
    // nearer the top stops the line.
    struct {
        ColunaNumero coluna;
        int indice;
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
        item.numero(n.coluna) = v;
    }
    // Both tares hold a value here, because the loop returns at the first number without one;
    // taking either out of the array would make this read an empty optional.
    item.numero(ColunaNumero::TARA_TOTAL) =
        *item.numero(ColunaNumero::TARA_INTERNA) + *item.numero(ColunaNumero::TARA_EXTERNA);
    // The SIF code has no check of its own: a blank field gives an empty text, which the insert
    // leaves as an empty column.
    item.texto(ColunaTexto::CODIGO_SIF) = campos.aparado(9).toString();
    return true;
}

}  // namespace zorla
