#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDaskor.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioDaskor {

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

// ImprimeQuadroCertificado. Columns before the column shift of -1.
std::vector<FrameRow> ImprimeQuadroCertificado(const smallfamily::Contexto& ctx, bool comestivel)
{
    const int d = comestivel ? DeltaComestivel : 0;
    const QString consignatario = ctx.cabecalho.consignatario;
    std::vector<FrameRow> rows = {
        {25, 23, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {25, 56, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {25, 77 + d, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::PesoPagina(c.pesoPagina); }},
        {25, 97 + d, ImpF64,
         [](const FrameContext& c) -> Texto { return smallfamily::QuantidadePagina(c.quantidadePagina); }},
        {25, 114 + d, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
    };
    if (comestivel) {
        rows.insert(rows.end(), {
            {27, 34, ImpF64,
             [](const FrameContext& c) -> Texto {
                 return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
             }},
            {28, 34, ImpF64,
             [](const FrameContext& c) -> Texto {
                 return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
             }},
            {29, 34, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Origem(c.form); }, {},
         layout::SeparadorSif},
            {30, 34, ImpF64,
             [](const FrameContext& c) -> Texto { return QStringLiteral("RODOVIARIO - ") + coluna(c, u"placa_veiculo"); },
         {},
         layout::SeparadorRotulo},
        });
    }
    rows.insert(rows.end(), {
        {31, 34, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form); }},
        {31, 90, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {27, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), coluna(c, u"REMETENTE"));
         }},
        {28, 90, ImpF64,
         [consignatario](const FrameContext& c) -> Texto { return smallfamily::Consignatario(c.form, consignatario); }},
        smallfamily::ReabreSif(),
        {29, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), coluna(c, u"EMBARCADOR"));
         }},
        {30, 90, ImpF64, [](const FrameContext& c) -> Texto { return smallfamily::Destino(c.form); }},
    });
    if (comestivel) {
        rows.insert(rows.end(), {
            {33, 72, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
            {35, 63, ImpF64,
             [](const FrameContext& c) -> Texto {
                 return layout::Cidade(layout::Texto(c.form.Q_Empresa(), u"CIDADE") + QLatin1Char(','), 30);
             }},
            {35, 95, ImpF16, [](const FrameContext&) -> Texto { return layout::Dia(layout::Hoje()); }},
            {35, 108, ImpF16, [](const FrameContext&) -> Texto { return layout::Mes(layout::Hoje()); }},
            {35, 131, ImpF16,
             [](const FrameContext&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
        });
    } else {
        rows.insert(rows.end(), {
            {35, 76, ImpF16, [](const FrameContext&) -> Texto { return layout::Dia(layout::Hoje()); }},
            {35, 104, ImpF16, [](const FrameContext&) -> Texto { return layout::Mes(layout::Hoje()); }},
            {35, 122, ImpF16,
             [](const FrameContext&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
        });
    }
    return rows;
}

smallfamily::Pagina pagina(bool comestivel)
{
    const int d = comestivel ? DeltaComestivel : 0;
    return {
        .primeiraLinha = comestivel ? 15 : 12,
        .linhas = comestivel ? 10 : 12,
        .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(77 + d, 15),
                 pageloop::QuantidadeItem(97 + d, 9), pageloop::TextoItem(114 + d, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 132,
        .colunaObservacao = 5,
        .colunaContinua = 125,
        // The edible page's frame starts on the line after the item area; the other page's one line below,
        // and there only for an edible value of 0.
        .avancaAntes = comestivel ? 0 : 1,
        .avancaSoComZero = !comestivel,
        .quadro = [comestivel](const smallfamily::Contexto& ctx) { return ImprimeQuadroCertificado(ctx, comestivel); },
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Variante,
        .programaComestivel = QStringLiteral("/*PRG#8641*/"),
        .cabecalho = smallfamily::LeituraCabecalho::PrimeiraLinha,
        .deslocamento = -1,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        .escolha = smallfamily::Escolha::Comestivel,
        .pagina = pagina(false),
        .alternativa = pagina(true),
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioDaskor

void impressao_certificado_sanitario_daskor(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioDaskor::Membro());
}

}  // namespace zorla
