#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDrancoBeef.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoDrancoBeef {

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

// The current row's city and a comma, right-aligned in 24.
Texto cidade(const FrameContext& c)
{
    return layout::Cidade(coluna(c, u"CIDADE") + QLatin1Char(','), 24);
}

// ImprimeQuadroGuia (QuadroAlternativo 0). The word "RODOVIARIO" and the held shipper share line 30, while
// the shipper's place on line 29 shows the current row's EMBARCADOR: the plant's form is printed so.
std::vector<FrameRow> ImprimeQuadroGuia(const smallfamily::Contexto& ctx)
{
    const smallfamily::Cabecalho h = ctx.cabecalho;
    return {
        {25, 25, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {25, 57, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {25, 70, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {25, 90, ImpF64,
         [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {25, 110, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {27, 32, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {27, 92, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {28, 30, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {28, 97, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, k); }},
        {29, 37, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {29, 95, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), coluna(c, u"EMBARCADOR"));
         }},
        {30, 30, layout::fixo(ImpF64), [](const FrameContext&) -> Texto { return QStringLiteral("RODOVIARIO"); }},
        {30, 55, ImpF64, [e = h.embarcador](const FrameContext&) -> Texto { return e; }},
        {30, 90, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {31, 39, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {31, 92, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {33, 78, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {35, 50, ImpF16, cidade},
        {35, 95, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {35, 108, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {35, 134, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

// ImprimeQuadroGuiaAlternativo (QuadroAlternativo not 0): blocks two lines apart, down to line 49.
std::vector<FrameRow> ImprimeQuadroGuiaAlternativo(const smallfamily::Contexto& ctx)
{
    const smallfamily::Cabecalho h = ctx.cabecalho;
    return {
        {29, 32, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {29, 63, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {29, 70, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {29, 90, ImpF64,
         [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {29, 114, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {31, 27, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {31, 98, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {33, 26, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {33, 103, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, k); }},
        {35, 35, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
        {35, 102, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {37, 28, ImpF64,
         [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"PLACA_VEICULO"); },
         {},
         layout::SeparadorRotulo},
        {37, 97, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {39, 36, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {39, 100, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {41, 75, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {49, 50, ImpF16, cidade},
        {49, 92, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {49, 103, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {49, 134, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

smallfamily::Pagina pagina(bool alternativa)
{
    return {
        .primeiraLinha = alternativa ? 16 : 15,
        .linhas = alternativa ? 12 : 9,
        .item = {pageloop::TextoItem(8, QStringLiteral("DESCRICAO")), pageloop::PesoItem(70, 15),
                 pageloop::QuantidadeItem(90, 9),
                 pageloop::TextoItem(alternativa ? 114 : 110, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 128,
        .colunaObservacao = 8,
        .colunaContinua = 125,
        .avancaAntes = 1,
        .avancaDepois = 1,
        .quadro = alternativa ? ImprimeQuadroGuiaAlternativo : ImprimeQuadroGuia,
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
        .escolha = smallfamily::Escolha::QuadroAlternativo,
        .pagina = pagina(false),
        .alternativa = pagina(true),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoDrancoBeef

void impressao_guia_transito_drancobeef(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoDrancoBeef::Membro());
}

}  // namespace zorla
