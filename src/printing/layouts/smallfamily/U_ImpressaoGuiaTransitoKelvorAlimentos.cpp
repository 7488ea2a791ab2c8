#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoKelvorAlimentos.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoKelvorAlimentos {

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

// ImprimeQuadroGuia and ImprimeQuadroGuiaAlternativo.
std::vector<FrameRow> ImprimeQuadroGuia(const smallfamily::Contexto& ctx)
{
    const smallfamily::Cabecalho h = ctx.cabecalho;
    return {
        {24, 33, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {24, 64, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 75, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {24, 95, ImpF64,
         [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {24, 119, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {25, 36, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {25, 100, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        // The mark: the typed one at column 30, the row's at 34.
        {26, 30, ImpF64,
         [](const FrameContext& c) -> Texto {
             if (!c.form.CheckBox2().checked())
                 return std::nullopt;
             return c.form.edtMarca().text();
         }},
        {26, 34, ImpF64,
         [](const FrameContext& c) -> Texto {
             if (c.form.CheckBox2().checked())
                 return std::nullopt;
             return coluna(c, u"MARCA");
         }},
        {26, 104, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto {
             return smallfamily::Consignatario(c.form, k, CorteConsignatario);
         }},
        {27, 44, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {27, 102, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {28, 36, ImpF64,
         [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"PLACA_VEICULO"); },
         {},
         layout::SeparadorRotulo},
        {28, 97, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {29, 45, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {29, 101, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {30, 87, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {33, 38, ImpF16,
         [](const FrameContext& c) -> Texto { return layout::Cidade(coluna(c, u"CIDADE") + QLatin1Char(','), 24); }},
        {33, 84, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {33, 95, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {33, 132, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

smallfamily::Pagina pagina()
{
    return {
        .primeiraLinha = 12,
        .linhas = 12,
        .item = {pageloop::TextoItem(13, QStringLiteral("DESCRICAO")), pageloop::PesoItem(75, 15),
                 pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(119, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 125,
        .colunaObservacao = 13,
        .colunaContinua = 125,
        .quadro = ImprimeQuadroGuia,
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Nenhuma,
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        // Both frame routines print the same table: the choice is read and changes nothing.
        .escolha = smallfamily::Escolha::QuadroAlternativo,
        .pagina = pagina(),
        .alternativa = pagina(),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoKelvorAlimentos

void impressao_guia_transito_kelvor_alimentos(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoKelvorAlimentos::Membro());
}

}  // namespace zorla
