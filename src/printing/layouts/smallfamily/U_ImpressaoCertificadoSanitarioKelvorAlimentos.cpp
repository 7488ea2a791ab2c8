#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioKelvorAlimentos.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos {

namespace {

using layout::FrameContext;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<FrameRow> ImprimeQuadroCertificado(const smallfamily::Contexto& ctx)
{
    const smallfamily::Cabecalho h = ctx.cabecalho;
    return {
        {24, 25, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {24, 55, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 75, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {24, 95, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {24, 120, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 25, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {26, 87, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {27, 23, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        // The edit is cut as the held consignee already is.
        {27, 89, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto {
             return smallfamily::Consignatario(c.form, k, CorteConsignatario);
         }},
        {28, 32, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {28, 88, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {29, 25, ImpF64,
         [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"placa_veiculo"); },
         {},
         layout::SeparadorRotulo},
        {29, 84, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {30, 32, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {30, 87, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {31, 64, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {34, 87, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {34, 95, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {34, 132, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8992*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .corteConsignatario = CorteConsignatario,
        .deslocamento = 0,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = QStringLiteral(" "),
        .pagina =
            {
                .primeiraLinha = 12,
                .linhas = 11,
                .item = {pageloop::TextoItem(7, QStringLiteral("DESCRICAO")), pageloop::PesoItem(75, 15),
                         pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(120, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 130,
                .colunaObservacao = 7,
                .colunaContinua = 125,
                .avancaAntes = 1,
                .avancaDepois = 1,
                .quadro = ImprimeQuadroCertificado,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos

void impressao_certificado_sanitario_kelvor_alimentos(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioKelvorAlimentos::Membro());
}

}  // namespace zorla
