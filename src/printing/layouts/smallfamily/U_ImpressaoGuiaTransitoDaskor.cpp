#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDaskor.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoDaskor {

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

// ImprimeQuadroGuia: the lines it takes after moving the current line on by one.
std::vector<FrameRow> ImprimeQuadroGuia(const smallfamily::Contexto& ctx)
{
    const QString consignatario = ctx.cabecalho.consignatario;
    return {
        {26, 20, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {26, 53, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {26, 77, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {26, 97, ImpF64,
         [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {26, 114, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {28, 34, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {29, 34, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {30, 34, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {31, 34, ImpF64,
         [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"PLACA_VEICULO"); },
         {},
         layout::SeparadorRotulo},
        {32, 34, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {32, 90, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {28, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), coluna(c, u"REMETENTE"));
         }},
        {29, 90, ImpF64,
         [consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, consignatario); }},
        smallfamily::ReabreSif(),
        {30, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), coluna(c, u"EMBARCADOR"));
         }},
        {31, 90, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {34, 70, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {36, 95, ImpF16, [](const FrameContext&) -> Texto { return layout::Dia(layout::Hoje()); }},
        {36, 108, ImpF16, [](const FrameContext&) -> Texto { return layout::Mes(layout::Hoje()); }},
        {36, 131, ImpF16, [](const FrameContext&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8637*/"),
        .cabecalho = smallfamily::LeituraCabecalho::PrimeiraLinha,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhas = 10,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(77, 15),
                         pageloop::QuantidadeItem(97, 9), pageloop::TextoItem(114, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 132,
                .colunaObservacao = 5,
                .colunaContinua = 125,
                .avancaAntes = 1,
                .quadro = ImprimeQuadroGuia,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoDaskor

void ImpressaoGuiaTransitoDaskor(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoDaskor::Membro());
}

}  // namespace zorla
