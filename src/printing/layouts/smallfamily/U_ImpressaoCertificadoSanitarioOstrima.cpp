#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioOstrima {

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

}  // namespace

// ImprimeQuadroCertificado, on fixed lines. Columns before the column shift of -5.
std::vector<FrameRow> ImprimeQuadroCertificado(const smallfamily::Contexto& ctx)
{
    const smallfamily::Cabecalho h = ctx.cabecalho;
    return {
        {38, 25, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {38, 83, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {38, 98, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {38, 135, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {41, 34, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {41, 101, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {42, 33, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {42, 103, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, k); }},
        // The origin, left blank under METODO_C (the configuration is read at every frame).
        {LinhaOrigem, ColunaOrigem, ImpF64,
         [](const FrameContext& c) -> Texto {
             if (c.form.CheckBox2().checked())
                 return c.form.edtEstabelecimentoOrigem().text();
             if (MetodoC())
                 return std::nullopt;
             return smallfamily::Origem(c.form);
         },
         {},
         layout::SeparadorSif},
        {43, 100, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {44, 33, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {}, layout::SeparadorPlaca},
        {44, 98, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
        {46, 30, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {45, 48, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {47, 99, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {51, 72, ImpF16, [](const FrameContext& c) -> Texto { return layout::Cidade(coluna(c, u"CIDADE"), 24); }},
        {51, 120, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {51, 129, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {51, 157, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d); }},
    };
}

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Nenhuma,
        .programaLotes = QStringLiteral("/*PRG# 6111*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .deslocamento = -5,
        .fontes = {smallfamily::Fonte::Memo1},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhas = 22,
                .item = {pageloop::TextoItem(12, QStringLiteral("DESCRICAO")), pageloop::PesoItem(98, 15),
                         pageloop::QuantidadeItem(118, 12), pageloop::TextoItem(135, QStringLiteral("NATUREZA_VOLUME"))},
                .validade = smallfamily::Validade{12, 150},
                .largura = 150,
                .colunaObservacao = 12,
                .colunaContinua = 140,
                .continuaNaUltimaImpressa = true,
                .quadro = ImprimeQuadroCertificado,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioOstrima

void impressao_certificado_sanitario_ostrima(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioOstrima::Membro());
}

}  // namespace zorla
