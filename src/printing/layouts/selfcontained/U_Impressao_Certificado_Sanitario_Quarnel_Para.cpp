#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Quarnel_Para {

using layout::FrameContext;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<layout::FrameRow> quadro(const quarnel::Cabecalho& h)
{
    return {
        {30, 23, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {30, 53, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {30, 66, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {30, 85, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {32, 88, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {33, 88, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {34, 36, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEstabelecimentoOrigem(),
                                          coluna(c, u"ESTABELECIMENTO_ORIGEM"));
         }},
        {34, 88, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {35, 50, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }},
        {35, 88, ImpF64, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {36, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {36, 88, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {40, 75, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {40, 98, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {40, 125, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d); }},
    };
}

}  // namespace

const quarnel::Membro& Membro()
{
    static const quarnel::Membro membro{
        .impressora = quarnel::Membro::Impressora::RDprint2,
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 14,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO")), pageloop::PesoItem(66, 15),
                         pageloop::QuantidadeItem(85, 10), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .marcador = {pageloop::Marcador::Linha::UltimaItem, 122, ImpF64},
                .fechamento = {73, 4, ImpF16},
            },
        .teste = quarnel::Membro::Teste::TextoNaoVazio,
        .maximoFatias = 3,
        .coluna = 4,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Quarnel_Para

void impressao_certificado_sanitario_quarnel_para(TF_CertificadoInspecao* form)
{
    quarnel::run(form, U_Impressao_Certificado_Sanitario_Quarnel_Para::Membro());
}

}  // namespace zorla
