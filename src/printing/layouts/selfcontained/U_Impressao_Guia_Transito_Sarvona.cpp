/*
 * Prints a transit guide by replacing the report's query with a grouped one and letting a
 * pageloop::Loop walk the rows while a table of positions draws the page frame. The entry routine
 * reads the memo, opens the query, goes to the first row and takes the header values there, before
 * the loop moves the report on. A hook given to the loop prints the observation when the page has
 * exactly enough lines left for it, and a flag shared with the code after the loop tells whether
 * it must still be printed. The query swap and the page description can be called on their own,
 * and the Mirelda guide runs on the same page description.
 */
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/U_RotinasImpressao.h"

#include <QStringList>

namespace zorla {

namespace U_Impressao_Guia_Transito_Sarvona {

// Two levels are needed: the inner SELECT groups the items and names the lowest and highest
// values, and the outer one compares each pair by those names, which the inner list could not do
// with its own aliases.
QString SqlRelatorio()
{
    // This aggregate goes in twice: alone as the weight of one group, and inside SUM(...) OVER(),
    // which adds the groups up after grouping, so each row carries the weight of the whole result.
    const QString peso = pornota::PesoComposicaoSql();
    // The invoice bounds are taken over the whole result, but the consignee and destination bounds
    // over one group, so 'DIVERSOS' in a row speaks of that group alone. The order is part of the
    // grouping, so a product in two orders gives separate rows. IS NOT DISTINCT FROM counts two
    // nulls as equal, which leaves the value null instead of 'DIVERSOS'. A composition quantity
    // that is neither null nor 0 multiplies the boxes: 10 boxes with 3 give 30, with 0 they stay
    // 10. What the outer SELECT reads must keep its inner alias.
    const QStringList partes{
        QStringLiteral("SELECT TMP.*,"),
        QStringLiteral("CASE WHEN NOTA_INI IS NOT DISTINCT FROM NOTA_FIM THEN CAST(TRIM_SCALE(NOTA_INI) AS VARCHAR)"
                       " ELSE CONCAT(TRIM_SCALE(NOTA_INI),' a ',TRIM_SCALE(NOTA_FIM)) END NOTAS,"),
        QStringLiteral("CASE WHEN CONSIGNATARIO_INI IS NOT DISTINCT FROM CONSIGNATARIO_FIM THEN CONSIGNATARIO_INI"
                       " ELSE 'DIVERSOS' END CONSIGNATARIO,"),
        QStringLiteral("CASE WHEN DESTINO_INI IS NOT DISTINCT FROM DESTINO_FIM THEN DESTINO_INI ELSE 'DIVERSOS' END DESTINO,"),
        QStringLiteral("CASE WHEN ENDERECO_DESTINO_INI IS NOT DISTINCT FROM ENDERECO_DESTINO_FIM THEN ENDERECO_DESTINO_INI"
                       " ELSE 'DIVERSOS' END ENDERECO_DESTINO"),
        QStringLiteral("FROM ("),
        QStringLiteral("SELECT CASE WHEN C.DESCRICAO IS NULL THEN COALESCE(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO)"
                       " ELSE C.DESCRICAO END DESCRICAO,"),
        QStringLiteral("PROD.ESPECIE_VOLUME NATUREZA_VOLUME,"),
        QStringLiteral("CONCAT(EMPRESA.CIDADE,' - ',EMPRESA.UF) PONTO_EMBARQUE,"),
        QStringLiteral("EMPRESA.CIDADE,"),
        QStringLiteral("CONCAT(EMPRESA.ENDERECO,' ',EMPRESA.NUMERO) ENDERECO_ORIGEM,"),
        QStringLiteral("EMPRESA.RAZAO_SOCIAL REMETENTE,"),
        QStringLiteral("MAX(COALESCE(NOTA.MARCA, ' ')) MARCA,"),
        QStringLiteral("MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,"),
        QStringLiteral("MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,"),
        QStringLiteral("EMPRESA.ESTABELECIMENTO_ORIGEM,"),
        QStringLiteral("EMPRESA.RAZAO_SOCIAL EMBARCADOR,"),
        QStringLiteral("CONCAT(SUBSTR(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100),' PLACA: ',"
                       "ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,"),
        QStringLiteral("ROMANEIO.PLACA_VEICULO,"),
        QStringLiteral("MIN(CONCAT(CLIENTE.CIDADE,' - ',CLIENTE.UF)) DESTINO_INI,"),
        QStringLiteral("MAX(CONCAT(CLIENTE.CIDADE,' - ',CLIENTE.UF)) DESTINO_FIM,"),
        QStringLiteral("MIN(CONCAT(CLIENTE.ENDERECO,' ',CLIENTE.NUMERO)) ENDERECO_DESTINO_INI,"),
        QStringLiteral("MAX(CONCAT(CLIENTE.ENDERECO,' ',CLIENTE.NUMERO)) ENDERECO_DESTINO_FIM,"),
        QStringLiteral("TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,"),
        QStringLiteral("ROMANEIO.NUMERO_LACRE,"),
        QStringLiteral("MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI,"),
        QStringLiteral("MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM,"),
        QStringLiteral("CASE WHEN COALESCE(C.QUANTIDADE,0) = 0 THEN SUM(ITEM.QUANTIDADE)"
                       " ELSE SUM(ITEM.QUANTIDADE) * COALESCE(C.QUANTIDADE,0) END QUANTIDADE,"),
        QStringLiteral("%1 PESO,").arg(peso),
        QStringLiteral("COUNT(*) OVER() QUANTIDADE_TOTAL,"),
        QStringLiteral("SUM(%1) OVER() PESO_TOTAL,").arg(peso),
        QStringLiteral("NOTA.DATA_EMISSAO,"),
        QStringLiteral("EMPRESA.SIF,"),
        QStringLiteral("PROD.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("PED.SEQUENCIAL_PEDIDO,"),
        QStringLiteral("PROD.CODIGO_PRODUTO"),
        QStringLiteral("FROM ZORLA_MAT.NOTA_SAIDA NOTA,"),
        QStringLiteral("ZORLA_FIN.CLIENTE,"),
        QStringLiteral("ZORLA_FIS.EMPRESA,"),
        QStringLiteral("ZORLA_VEN.ROMANEIO,"),
        QStringLiteral("ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM"),
        QStringLiteral("LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("ZORLA_VEN.PRODUTO PROD,"),
        QStringLiteral("ZORLA_VEN.PEDIDO PED"),
        QStringLiteral("WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE"),
        QStringLiteral("AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"),
        QStringLiteral("AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"),
        QStringLiteral("AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral("AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"),
        QStringLiteral("AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"),
        QStringLiteral("AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"),
        QStringLiteral("AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE=0)"),
        QStringLiteral("AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')"),
        QStringLiteral("GROUP BY PROD.DESCRICAO_CERTIFICADO,"),
        QStringLiteral("PROD.DESCRICAO_FATURAMENTO,"),
        QStringLiteral("PROD.ESPECIE_VOLUME,"),
        QStringLiteral("PROD.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("PROD.CODIGO_PRODUTO,"),
        QStringLiteral("CONCAT(EMPRESA.CIDADE,' - ',EMPRESA.UF),"),
        QStringLiteral("EMPRESA.CIDADE,"),
        QStringLiteral("CONCAT(EMPRESA.ENDERECO,' ',EMPRESA.NUMERO),"),
        QStringLiteral("EMPRESA.RAZAO_SOCIAL,"),
        QStringLiteral("EMPRESA.RAZAO_SOCIAL,"),
        QStringLiteral("EMPRESA.ESTABELECIMENTO_ORIGEM,"),
        QStringLiteral("ROMANEIO.NUMERO_LACRE,"),
        QStringLiteral("ROMANEIO.DATA_SAIDA,"),
        QStringLiteral("ROMANEIO.CODIGO_VEICULO,"),
        QStringLiteral("ROMANEIO.PLACA_VEICULO,"),
        QStringLiteral("NOTA.DATA_EMISSAO,"),
        QStringLiteral("PED.SEQUENCIAL_PEDIDO,"),
        QStringLiteral("EMPRESA.SIF,"),
        QStringLiteral("C.QUANTIDADE,"),
        QStringLiteral("C.PERCENTUAL,"),
        QStringLiteral("C.DESCRICAO"),
        QStringLiteral(") TMP ORDER BY CODIGO_PRODUTO"),
    };
    // The pieces have no blanks at their ends, so the separator keeps neighbouring words apart.
    // The result has no line breaks, so a "--" comment inside a piece would cut off all that
    // follows it.
    return partes.join(QStringLiteral("  "));
}

// The order numbers are read from CLAUSULA_IN when the query opens, so they must be stored under
// key 0 before this call.
void TrocaSQLRelatorio(db::Query& relatorio)
{
    // The old text is cleared before the new one is added, because add puts its text behind what
    // is already there.
    relatorio.close();
    relatorio.sql().clear();
    relatorio.sql().add(SqlRelatorio());
    relatorio.open();
}

// The Mirelda guide hands this same object to its own loop, so a change to a column or a line
// count moves both guides.
const pageloop::Pagina& Pagina()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for loops that hold it.
    static const pageloop::Pagina pagina{
        .primeiraLinha = 12,
        .linhasItens = 15,
        .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                 pageloop::QuantidadeItem(96, 9), pageloop::TextoItem(115, QStringLiteral("NATUREZA_VOLUME"))},
        .marcador = {pageloop::Marcador::Linha::Nenhuma},
        .fechamento = {74, 5, layout::ImpF16},
    };
    return pagina;
}

}  // namespace U_Impressao_Guia_Transito_Sarvona

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

// Used both to count the observation's lines and to print them; with two different widths the
// count would no longer match the lines printed.
constexpr int LarguraBloco = 126;
constexpr int ColunaBloco = 5;
// Must equal linhasItens of Pagina(), because the hook works out the free lines of a page from it.
constexpr int LinhasItens = 15;

// The page frame over the header values and the issue date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 27, 18, ImpF64, Regra::DoRelatorio},
    {Campo::Serie, 27, 58},
    {Campo::Temperatura, 27, 122, ImpF64, Regra::Sempre},
    {Campo::PesoTotal, 27, 76},
    {.campo = Campo::QuantidadeTotal, .linha = 27, .coluna = 96, .largura = 9},
    {Campo::PontoEmbarque, 29, 28},
    {Campo::Remetente, 29, 84},
    {.campo = Campo::Texto, .linha = 31, .coluna = 28, .texto = "CARIMBO OFICIAL"},
    {Campo::Consignatario, 31, 84, ImpF64, Regra::DoCabecalho},
    {Campo::Origem, 32, 35, ImpF64, Regra::TransferenciaRelatorioOuSif},
    {Campo::Embarcador, 32, 86},
    // The transport text stops one blank before the destination at column 84, the plate whole.
    {Campo::Veiculo, 34, 33, ImpF64, Regra::MeioTransporte},
    // "DIVERSOS" starts two columns to the right of the destination.
    {Campo::Destino, 34, 86, ImpF64, Regra::SoDiversos},
    {Campo::Destino, 34, 84, ImpF64, Regra::SemDiversos},
    {Campo::HoraLacre, 35, 35, ImpF64, Regra::Sempre},
    {Campo::NumeroLacre, 35, 84, ImpF64, Regra::ComSif},
    {Campo::Vias, 37, 74},
    {Campo::Cidade, 39, 72, ImpF64, Regra::DoRelatorioComoEsta},
    {Campo::Dia, 39, 98, ImpF16},
    {Campo::Mes, 39, 110, ImpF16},
    {Campo::Ano, 39, 128, ImpF16},
};

}  // namespace

// Control passes to the loop once the header values are ready; what follows the items depends on
// whether there is an observation and whether the hook has already printed it.
void impressao_guia_transito_sarvona(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Guia_Transito_Sarvona;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();
    db::Query& relatorio = f.Q_RelatorioFrig();

    // Kept as one copy, so that the line count and both places that print the block work on the
    // same text.
    const QString observacao = f.Memo1().text();
    // A count of 0 stands for "no observation" in the hook and in the branches after the items.
    const int linhasBloco = pageloop::linhasBloco(observacao, LarguraBloco);
    U::TrocaSQLRelatorio(relatorio);
    // The header values below come from the current row, so the report must stand on its first row
    // before they are read.
    relatorio.first();

    // Declared before the loop and so destroyed after it; the frame drawing that is handed these
    // values can read them as long as the loop lives.
    quadro::Valores h;
    h.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");
    // The function passed in supplies today's date for the case where the edit gives none.
    h.data = layout::DataEmissao(f, [] { return layout::Hoje(); });
    const RemetenteEmbarcador cabecalho = RemetenteEmbarcadorDoCabecalho(f);
    h.remetente = cabecalho.remetente;
    h.embarcador = cabecalho.embarcador;

    // Shared by both places that print the block, so it looks the same at the foot of a full page
    // and after the last item.
    const pageloop::Bloco bloco{LarguraBloco, ColunaBloco, ImpF64};
    // Whether the page ends with the observation printed after its last item.
    bool blocoNoPe = false;
    // Declared empty first because the hook below uses the loop that it is itself passed to. The
    // hook must not run before emplace has finished.
    std::optional<pageloop::Loop> loop;
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    loop.emplace(U::Pagina(), pageloop::Ligacoes{relatorio, impressora, quadro::porPagina(impressora, Quadro, f, h),
                                              [&] {
                                                  // Cleared on each call, so after the items the flag
                                                  // tells about the last call alone and not about an
                                                  // earlier page that ended with the block.
                                                  blocoNoPe = false;
                                                  // A page with exactly as many free lines as the observation
                                                  // takes ends with it.
                                                  if (linhasBloco > 0 &&
                                                      loop->linhaAtual() - loop->primeiraLinha() ==
                                                          LinhasItens - linhasBloco) {
                                                      pageloop::imprimeBloco(*loop, pageloop::textoBloco(observacao), bloco);
                                                      blocoNoPe = true;
                                                  }
                                                  // Runs on each call, whether or not the block was
                                                  // printed, and after it.
                                                  verificaDiversos();
                                              }});
    loop->itens();
    // Three cases: without an observation the closing line is printed, with one not yet on the
    // page the block is printed, and with one already at the foot nothing is added, as it would
    // appear twice.
    if (linhasBloco == 0)
        loop->fechamento(false);
    else if (!blocoNoPe)
        pageloop::imprimeBloco(*loop, pageloop::textoBloco(observacao), bloco);
    // Comes last because the block may have gone on to a new page, and the frame belongs to the
    // page on which the printing ends.
    loop->ultimoQuadro();
}

}  // namespace zorla
