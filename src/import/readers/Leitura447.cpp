/*
 * Checks and converts fixed-width lines from tables of positions, widths and messages. The
 * structure hook judges a line by its length alone, the content hook writes rows for missing or
 * unknown values, and the item hook walks the column table to fill one item. A line of exactly 447
 * characters also carries the slaughter block, and both the content and item hooks test for that
 * length. The content hook remembers the last supplier, species and age texts in MemoriaConteudo,
 * and MemoriaAntes rebuilds them for a stretch that starts mid-file. Those two must cut the same
 * untrimmed slices, or a stretch would give different rows from the whole pass.
 */
#include "import/readers/Leitura447.h"


#include <algorithm>

namespace zorla {

namespace {

// The minimum text goes with a stop and serves as both row and box message; the maximum text is
// only written as a row.
const QString kMinimoTexto = QStringLiteral("Não possui a quantidade mínima de caracteres necessários.");
const QString kMaximoTexto = QStringLiteral("Não possui a quantidade máxima de caracteres permitidos.");

}  // namespace

const std::vector<CampoObrigatorio>& Leitura447::Obrigatorios()
{
    // Rows come out in table order, so moving an entry changes the order the user sees. The
    // position text is kept by hand beside the numbers and must agree with them: 182 and 25 give
    // 182 + 25 - 1 = 206. A zeros text matches only a trimmed field of the same length, so
    // "000000" counts as missing for a weight. The series has none, so "000" counts as informed
    // there.
    static const std::vector<CampoObrigatorio> campos = {
        {182, 25, u"0000000000", u"182 a 206", u"Número da Caixa não informado"},
        {53, 8, u"00000000", u"53 a 60", u"Data Produção não informado"},
        {37, 12, u"000000000000", u"37 a 48", u"Código do Produto não informado"},
        {85, 6, u"000000", u"85 a 90", u"Peso Líquido não informado"},
        {175, 6, u"000000", u"175 a 180", u"Quantidade não informada ou deve ser maior do que ZERO"},
        {61, 8, u"00000000", u"61 a 68", u"Data Validade não informada"},
        {7, 9, u"000000000", u"7 a 15", u"Número Documento não informado"},
        {4, 3, nullptr, u"4 a 6", u"Série Nota não informado"},
    };
    return campos;
}

const std::vector<CampoObrigatorio>& Leitura447::ObrigatoriosAbate()
{
    // Read only for lines of exactly 447 characters; the last field ends at 434 + 14 - 1 = 447,
    // the end of the line.
    static const std::vector<CampoObrigatorio> campos = {
        {377, 1, u"0", u"377 a 377", u"Banda não informada"},
        {378, 4, u"0000", u"378 a 381", u"Sequência de Abate não informada"},
        {382, 8, u"00000000", u"382 a 389", u"Data de Abate não informada"},
        {390, 9, u"000000000", u"390 a 398", u"Id Espécie Animal não informado"},
        {399, 1, u"0", u"399 a 399", u"Sexo não informado"},
        {400, 9, u"000000000", u"400 a 408", u"Idade do Animal não informada"},
        {409, 16, u"0000000000000000", u"409 a 424", u"D.I.A. do Animal não informado"},
        {425, 9, u"000000000", u"425 a 433", u"ID Registro Abate não informado"},
        {434, 14, u"00000000000000", u"434 a 447", u"CNPJ do Fornecedor não informado"},
    };
    return campos;
}

const std::vector<ColunaFixa>& Leitura447::Colunas()
{
    using T = ColunaFixa::Tipo;
    using N = ColunaNumero;
    using X = ColunaTexto;
    using D = ColunaData;
    // `coluna` is an index into the item's number, text or date array, chosen by `tipo`, so each
    // entry's enum must match its type. Order matters twice: TARA_INTERNA must come before
    // TARA_EXTERNA, since ItemLinha writes the total on reaching the outer tare, and the first
    // column that fails to convert is the one reported. The list is built once, on the first call,
    // which the language makes safe when several threads ask at the same time.
    static const std::vector<ColunaFixa> colunas = {
        {T::Texto, int(X::CODIGO_PRODUTO_ARQUIVO), 37, 12, Conversao::Texto, Aplica::Sempre, nullptr},
        {T::Numero, int(N::SEQUENCIA_PESAGEM), 19, 6, Conversao::Numero, Aplica::Sempre, nullptr},
        {T::Texto, int(X::NUMERO_CAIXA), 182, 25, Conversao::Texto, Aplica::Sempre, nullptr},
        {T::Data, int(D::DATA_PRODUCAO), 53, 8, Conversao::Data, Aplica::Sempre, nullptr},
        {T::Data, int(D::DATA_VALIDADE), 61, 8, Conversao::Data, Aplica::Sempre, nullptr},
        {T::Numero, int(N::QUANTIDADE), 175, 6, Conversao::Milesimos, Aplica::Sempre, nullptr},
        {T::Numero, int(N::PESO_BRUTO), 150, 6, Conversao::Milesimos, Aplica::Sempre, nullptr},
        {T::Numero, int(N::PESO_LIQUIDO), 85, 6, Conversao::Milesimos, Aplica::Sempre, nullptr},
        {T::Numero, int(N::TARA_INTERNA), 91, 6, Conversao::Milesimos, Aplica::Sempre, nullptr},
        {T::Numero, int(N::TARA_EXTERNA), 97, 6, Conversao::Milesimos, Aplica::Sempre, nullptr},
        // TARA_TOTAL: the two tares above summed (Itens).
        {T::Numero, int(N::SERIE), 4, 3, Conversao::Numero, Aplica::Sempre, nullptr},
        {T::Numero, int(N::NUMERO_DOCUMENTO), 7, 9, Conversao::Numero, Aplica::Sempre, nullptr},
        {T::Texto, int(X::CODIGO_SIF), 329, 4, Conversao::Texto, Aplica::Sempre, nullptr},
        {T::Numero, int(N::ID_PALLET), 333, 20, Conversao::Numero, Aplica::Pallet, u"00000000000000000000"},
        {T::Numero, int(N::TARA_PALLET), 353, 6, Conversao::Numero, Aplica::TaraPallet, u"000000"},
        {T::Numero, int(N::TARA_RACK), 359, 6, Conversao::Numero, Aplica::TaraPallet, u"000000"},
        {T::Numero, int(N::TARA_STRECH), 365, 6, Conversao::Numero, Aplica::TaraPallet, u"000000"},
        {T::Numero, int(N::TARA_CANTONEIRA), 371, 6, Conversao::Numero, Aplica::TaraPallet, u"000000"},
        {T::Numero, int(N::BANDA), 377, 1, Conversao::Numero, Aplica::Abate, nullptr},
        {T::Numero, int(N::SEQUENCIA_ABATE), 378, 4, Conversao::Numero, Aplica::Abate, nullptr},
        {T::Data, int(D::DATA_ABATE), 382, 8, Conversao::Data, Aplica::Abate, nullptr},
        {T::Numero, int(N::ID_ESPECIE), 390, 9, Conversao::Numero, Aplica::Abate, nullptr},
        {T::Texto, int(X::SEXO), 399, 1, Conversao::Texto, Aplica::Abate, nullptr},
        {T::Numero, int(N::ID_IDADE), 400, 9, Conversao::Numero, Aplica::Abate, nullptr},
        {T::Texto, int(X::DIA), 409, 16, Conversao::Texto, Aplica::Abate, nullptr},
        {T::Numero, int(N::ID_REGISTRO_ABATE), 425, 9, Conversao::Numero, Aplica::Abate, nullptr},
        {T::Texto, int(X::CNPJ_FORNECEDOR), 434, 14, Conversao::Texto, Aplica::Abate, nullptr},
    };
    return colunas;
}

std::optional<ParadaLeitura> Leitura447::EstruturaLinha(QStringView texto, int numero,
                                                        const GravaInconsistencia& grava) const
{
    // Comes first, so a line past the maximum ends here and no LinhaFixa is made for it.
    if (LinhaAlemDoMaximo(texto))
        return LinhaLonga(numero, grava);
    const LinhaFixa linha(texto);
    // A line of 190 characters stops the pass and one of 191 goes on.
    if (linha.comprimento() < kMinimo)
        return ParaEstrutura(numero, QStringLiteral("1 a 206"), kMinimoTexto, grava);
    // Writes a row without stopping. A line of 448 characters therefore reaches the later passes,
    // where it is treated as having no slaughter block, because they test for exactly 447.
    if (linha.comprimento() > kMaximo)
        grava({numero, PosicaoEstrutura(), QString(), kMaximoTexto});
    return std::nullopt;
}

namespace {
// The places of the integration lookups' keys in MemoriaConteudo.
enum Chave { kCnpj, kEspecie, kIdade };
}  // namespace

void Leitura447::MemoriaAntes(qsizetype indice, MemoriaConteudo& memoria) const
{
    // A pass that reached `indice` left the keys of the last line of 447 characters before it (a line shorter in
    // code units cannot be one).
    const QStringList& l = linhas();
    // Goes backwards and ends at the nearest match, so usually few lines are read. With `indice`
    // 0, or no such line before it, the keys stay empty and the first 447 line runs all three
    // lookups.
    for (qsizetype i = indice - 1; i >= 0; --i) {
        if (l[i].size() < kMaximo)
            continue;
        const LinhaFixa anterior(l[i]);
        if (anterior.comprimento() != kMaximo)
            continue;
        // One line is enough for all three keys: a 447 line that passes ConteudoLinha leaves each
        // slot equal to its own text, whether looked up or already the same.
        memoria.chaves[kCnpj] = anterior.trecho(434, 14).toString();
        memoria.chaves[kEspecie] = anterior.trecho(390, 9).toString();
        memoria.chaves[kIdade] = anterior.trecho(400, 9).toString();
        break;
    }
}

bool Leitura447::ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                               const GravaInconsistencia& grava, ConversorLinha& converte) const
{
    const LinhaFixa linha(linhas()[indice]);
    const auto campo = [&linha](int posicao, int largura) { return Apara(linha.trecho(posicao, largura)); };

    // A missing field adds a row and the checks go on, so one line can give several rows.
    for (const CampoObrigatorio& c : Obrigatorios()) {
        const QStringView texto = campo(c.posicao, c.largura);
        if (!Informado(texto, c.zeros))
            grava({numero, QString::fromUtf16(c.posicaoTexto), texto.toString(), QString::fromUtf16(c.mensagem)});
    }

    const QString caixa = campo(182, 25).toString();
    // A missing box number already has its row from the loop above, so it is not looked up.
    if (Informado(caixa, u"0000000000")) {
        if (const std::optional<QString> arquivo = respostas.caixaImportada(caixa, numero))
            grava({numero, QStringLiteral("182 a 206"), caixa,
                   QStringLiteral("A Caixa número (%1) já foi importada no arquivo (%2)").arg(caixa, *arquivo)});
    }
    const QString codigo = campo(37, 12).toString();
    // The test for an informed code comes first, so a blank or zero code is neither looked up nor
    // reported a second time.
    if (Informado(codigo, u"000000000000") && !respostas.produto(codigo))
        grava({numero, QStringLiteral("37 a 48"), codigo,
               QStringLiteral("Produto (%1) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                              "Compra -> Grupo Fornecedores)!  Linha (%2)")
                   .arg(codigo)
                   .arg(numero)});

    // The tare check: inner and outer, or else gross less net.
    const std::optional<double> interna = converte.numero(linha.trecho(91, 6), 91, 6);
    // The converter has already stored the stop, naming "91 a 96"; returning false is what makes
    // the pass hand it on.
    if (!interna)
        return false;
    const std::optional<double> externa = converte.numero(linha.trecho(97, 6), 97, 6);
    if (!externa)
        return false;
    // The tares carry three implied decimals: "000150" and "000050" give 200 / 1000 = 0.2.
    double tara = (*interna + *externa) / 1000.0;
    // Gross and net are converted only when the tares sum to zero, so a bad weight text on a line
    // with a tare does not stop this pass; it stops the item pass, which converts both weights.
    if (tara == 0) {
        const std::optional<double> bruto = converte.numero(linha.trecho(150, 6), 150, 6);
        if (!bruto)
            return false;
        const std::optional<double> liquido = converte.numero(linha.trecho(85, 6), 85, 6);
        if (!liquido)
            return false;
        tara = *bruto / 1000.0 - *liquido / 1000.0;
        // The row needs equal numbers written differently: "012500" against "12500" gives it,
        // while the same text twice does not.
        if (tara == 0 && campo(150, 6) != campo(85, 6))
            grava({numero, QStringLiteral("91 a 96 e 97 a 102"),
                   campo(91, 6).toString() + QStringLiteral("e") + campo(97, 6).toString(),
                   QStringLiteral("Soma de Tara Embalagem com Tara Total ficando zerada")});
    }
    // Leaves the remembered keys untouched, so they carry over lines of other lengths to the next
    // 447 line. MemoriaAntes skips such lines for the same reason.
    if (linha.comprimento() != kMaximo)
        return true;

    for (const CampoObrigatorio& c : ObrigatoriosAbate()) {
        const QStringView texto = campo(c.posicao, c.largura);
        if (!Informado(texto, c.zeros))
            grava({numero, QString::fromUtf16(c.posicaoTexto), texto.toString(), QString::fromUtf16(c.mensagem)});
    }
    // The keys are compared as they stand in the line: a text is made only for a key that changed.
    std::optional<QString>& ultimoCnpj = memoria.chaves[kCnpj];
    const QStringView cnpjLido = linha.trecho(434, 14);
    // The key is stored before the lookup, whatever its answer, so a run of lines with the same
    // unknown supplier gives one row, at the first of them.
    if (!ultimoCnpj || *ultimoCnpj != cnpjLido) {
        ultimoCnpj = cnpjLido.toString();
        if (!respostas.fornecedorIntegracao(*ultimoCnpj))
            grava({numero, QStringLiteral("434 a 447"), Apara(*ultimoCnpj).toString(),
                   QStringLiteral("Fornecedor não localizado em Fornecedor Integração")});
    }
    // Refers to the slot in `memoria`, which at this point holds this line's supplier text,
    // untrimmed, whether or not it was just looked up.
    const QString& cnpj = *ultimoCnpj;
    std::optional<QString>& ultimaEspecie = memoria.chaves[kEspecie];
    const QStringView especie = linha.trecho(390, 9);
    // Species texts "000000001", "000000001" and "000000002" on successive 447 lines make two
    // lookups, at the first and third lines.
    if (!ultimaEspecie || *ultimaEspecie != especie) {
        ultimaEspecie = especie.toString();
        // The text is converted only when its key changed, since an equal key was already
        // converted on an earlier line. A failure stops the pass.
        const std::optional<double> valor = converte.numero(especie, 390, 9);
        if (!valor)
            return false;
        if (!respostas.especieIntegracao(cnpj, *valor))
            grava({numero, QStringLiteral("390 a 398"), Apara(especie).toString(),
                   QStringLiteral("Espécie não parametrizada em Fornecedor Integração")});
    }
    std::optional<QString>& ultimaIdade = memoria.chaves[kIdade];
    const QStringView idade = linha.trecho(400, 9);
    // Works as for the species, with its own slot, so a new age is looked up even where the
    // species stayed the same.
    if (!ultimaIdade || *ultimaIdade != idade) {
        ultimaIdade = idade.toString();
        const std::optional<double> valor = converte.numero(idade, 400, 9);
        if (!valor)
            return false;
        if (!respostas.idadeIntegracao(cnpj, *valor))
            grava({numero, QStringLiteral("400 a 408"), Apara(idade).toString(),
                   QStringLiteral("Idade  não parametrizada em Fornecedor Integração")});
    }
    return true;
}

bool Leitura447::ItemLinha(qsizetype indice, int, ConversorLinha& converte, ItemImportado& item) const
{
    const LinhaFixa linha(linhas()[indice]);
    const bool abate = linha.comprimento() == kMaximo;
    // Worked out once per line, because it decides both the pallet id and the four pallet tares.
    const bool pallet = CampoInformado(linha, 333, 20, u"00000000000000000000");
    item.codigoProduto = Apara(linha.trecho(37, 12)).toString();
    std::optional<double> brutoInterna, brutoExterna;  // the two tares as read, for the total

    for (const ColunaFixa& c : Colunas()) {
        // Inside this switch `continue` moves the outer loop to the next column, leaving the
        // skipped one as the new item had it; `break` goes on to the conversion below.
        switch (c.aplica) {
        case Aplica::Sempre:
            break;
        case Aplica::Abate:
            if (!abate)
                continue;
            break;
        case Aplica::Pallet:
            if (!pallet)
                continue;
            break;
        case Aplica::TaraPallet:
            // Both conditions are needed: a tare written on a line without a pallet id is left
            // out, and so is an uninformed tare on a line with one.
            if (!pallet || !CampoInformado(linha, c.posicao, c.largura, c.zeros))
                continue;
            break;
        }
        const QStringView texto = linha.trecho(c.posicao, c.largura);
        switch (c.tipo) {
        case ColunaFixa::Tipo::Texto:
            item.textos[size_t(c.coluna)] = Apara(texto).toString();
            break;
        case ColunaFixa::Tipo::Data: {
            // Position and width are passed only to name the field in the message; the text is
            // already cut.
            const std::optional<QDate> d = converte.data(texto, c.posicao, c.largura);
            if (!d)
                return false;
            item.datas[size_t(c.coluna)] = d;
            break;
        }
        case ColunaFixa::Tipo::Numero: {
            const std::optional<double> v = converte.numero(texto, c.posicao, c.largura);
            // Columns stored so far stay in `item`, but Itens does not keep an item whose hook
            // returned false.
            if (!v)
                return false;
            // For Milesimos "012345" becomes 12.345; for Numero, as in the pallet tares, "000150"
            // stays 150.
            item.numeros[size_t(c.coluna)] = c.conversao == Conversao::Milesimos ? *v / 1000.0 : *v;
            // Keeps the value before division, so the total is summed from the numbers as read and
            // divided once. The cast is valid here because `coluna` holds a ColunaNumero for this
            // type.
            if (ColunaNumero(c.coluna) == ColunaNumero::TARA_INTERNA)
                brutoInterna = v;
            if (ColunaNumero(c.coluna) == ColunaNumero::TARA_EXTERNA) {
                brutoExterna = v;
                // Inner 150 and outer 50 give a total of 0.2, by the same formula as the tare
                // check in ConteudoLinha. TARA_TOTAL has no entry in the column table, so this is
                // the only place here that sets it.
                if (brutoInterna)
                    item.numero(ColunaNumero::TARA_TOTAL) = (*brutoInterna + *brutoExterna) / 1000.0;
            }
            break;
        }
        }
    }
    return true;
}

}  // namespace zorla
