#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/PageLoop.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/U_RotinasImpressao.h"

#include <QStringList>

namespace zorla {

namespace U_Impressao_Guia_Transito_Sarvona {

QString SqlRelatorio()
{
    const QString peso = pornota::PesoComposicaoSql();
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
    return partes.join(QStringLiteral("  "));
}

void TrocaSQLRelatorio(db::Query& relatorio)
{
    relatorio.close();
    relatorio.sql().clear();
    relatorio.sql().add(SqlRelatorio());
    relatorio.open();
}

const pageloop::Pagina& Pagina()
{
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

using layout::FrameContext;
using layout::FrameOccasion;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

constexpr int LarguraBloco = 126;
constexpr int ColunaBloco = 5;
constexpr int LinhasItens = 15;

struct Cabecalho {
    QString consignatario, remetente, embarcador;
    QDateTime dataEmissao;
};

std::vector<FrameRow> Quadro(const Cabecalho& h)
{
    const auto coluna = [](const FrameContext& c, QStringView nome) { return layout::Texto(c.form.Q_RelatorioFrig(), nome); };
    return {
        {27, 18, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {},
         layout::SeparadorNotas},
        {27, 58, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {27, 122, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {27, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {27, 96, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 9); }},
        {29, 28, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {29, 84, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {31, 28, layout::fixo(ImpF64), [](const FrameContext&) -> Texto { return QStringLiteral("CARIMBO OFICIAL"); }},
        {31, 84, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {32, 35, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             if (c.form.CheckBox2().checked())
                 return c.form.edtEstabelecimentoOrigem().text();
             const QString origem = coluna(c, u"ESTABELECIMENTO_ORIGEM");
             return origem.isEmpty() ? QStringLiteral("S.I.F ") + coluna(c, u"SIF") : origem;
         }},
        {32, 86, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        // The transport text stops one blank before the destination at column 84, the plate whole.
        {34, 33, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {},
         layout::SeparadorPlaca},
        // "DIVERSOS" starts two columns to the right of the destination.
        {34, 86, ImpF64,
         [](const FrameContext& c) -> Texto {
             return c.form.ImprimeDiversos ? Texto(layout::TextoDiversos) : std::nullopt;
         }},
        {34, 84, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             return c.form.ImprimeDiversos ? std::nullopt : Texto(coluna(c, u"DESTINO"));
         }},
        {35, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::Sempre); }},
        {35, 84, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {37, 74, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::SeMaiorQueZero); }},
        {39, 72, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"CIDADE"); }},
        {39, 98, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {39, 110, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {39, 128, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Quatro); }},
    };
}

}  // namespace

void impressao_guia_transito_sarvona(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Guia_Transito_Sarvona;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();
    db::Query& relatorio = f.Q_RelatorioFrig();

    const QString observacao = f.Memo1().text();
    const int linhasBloco = pageloop::linhasBloco(observacao, LarguraBloco);
    U::TrocaSQLRelatorio(relatorio);
    relatorio.first();

    Cabecalho h;
    h.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");
    h.dataEmissao = layout::DataEmissao(f, [] { return layout::Hoje(); });
    const RemetenteEmbarcador cabecalho = RemetenteEmbarcadorDoCabecalho(f);
    h.remetente = cabecalho.remetente;
    h.embarcador = cabecalho.embarcador;

    const std::vector<FrameRow> quadro = Quadro(h);
    const pageloop::Bloco bloco{LarguraBloco, ColunaBloco, ImpF64};
    // Whether the page ends with the observation printed after its last item.
    bool blocoNoPe = false;
    std::optional<pageloop::Loop> loop;
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    loop.emplace(U::Pagina(), pageloop::Ligacoes{relatorio, impressora,
                                              [&](FrameOccasion o, const pageloop::Totais& t) {
                                                  layout::printFrame(impressora, quadro, {f, o, 0, t.peso, t.quantidade});
                                              },
                                              [&] {
                                                  blocoNoPe = false;
                                                  // A page with exactly as many free lines as the observation
                                                  // takes ends with it.
                                                  if (linhasBloco > 0 &&
                                                      loop->linhaAtual() - loop->primeiraLinha() ==
                                                          LinhasItens - linhasBloco) {
                                                      pageloop::imprimeBloco(*loop, pageloop::textoBloco(observacao), bloco);
                                                      blocoNoPe = true;
                                                  }
                                                  verificaDiversos();
                                              }});
    loop->itens();
    if (linhasBloco == 0)
        loop->fechamento(false);
    else if (!blocoNoPe)
        pageloop::imprimeBloco(*loop, pageloop::textoBloco(observacao), bloco);
    loop->ultimoQuadro();
}

}  // namespace zorla
