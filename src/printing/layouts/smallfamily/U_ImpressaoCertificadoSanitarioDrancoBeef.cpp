#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDrancoBeef.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioDrancoBeef {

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
        {24, 20, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {24, 54, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 78, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {24, 95, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {24, 111, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 25, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {26, 93, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {27, 24, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {27, 94, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, k); }},
        {28, 28, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {28, 93, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {29, 25, ImpF64,
         [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"placa_veiculo"); },
         {},
         layout::SeparadorRotulo},
        {29, 92, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {30, 29, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {30, 93, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {31, 61, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {33, 95, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {33, 105, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {33, 134, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8936*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .deslocamento = 0,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = QStringLiteral(" "),
        .pagina =
            {
                .primeiraLinha = 14,
                .linhas = 10,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(78, 15),
                         pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(111, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 132,
                .colunaObservacao = 5,
                .colunaContinua = 125,
                .avancaDepois = 1,
                .quadro = ImprimeQuadroCertificado,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioDrancoBeef

void impressao_certificado_sanitario_drancobeef(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioDrancoBeef::Membro());
}

}  // namespace zorla
