#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Quarnel_Para {

using layout::FrameContext;
using layout::FrameOccasion;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

// With CheckBox2 ticked the transfer edit's text (even empty), else the frame's own value.
template <typename Valor>
QString transferencia(const FrameContext& c, host::EditControl& edit, Valor valor)
{
    return c.form.CheckBox2().checked() ? edit.text() : valor();
}

std::vector<layout::FrameRow> quadro(const memoguide::Cabecalho& h)
{
    return {
        {30, 23, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); },
         {{FrameOccasion::ObservationPageEnd, {}, 27}}, layout::SeparadorNotas},
        {30, 53, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); },
         {{FrameOccasion::ObservationPageEnd, {}, 50}}},
        {30, 108, ImpF64,
         [](const FrameContext& c) -> Texto {
             return QStringLiteral("Temp.: ") + *layout::Temperatura(c.form, layout::Grau::Sempre);
         },
         {},
         layout::SeparadorGrau},
        {30, 66, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {30, 85, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 10); }},
        {32, 88, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtRemetente(),
                                  [&] { return coluna(c, u"SIF_EMPRESA") + QStringLiteral(" - ") + r; });
         }},
        {33, 88, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {34, 90, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtEmbarcador(),
                                  [&] { return coluna(c, u"SIF_EMPRESA") + QStringLiteral(" - ") + e; });
         }},
        {35, 50, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }},
        {35, 88, ImpF64, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {36, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {36, 88, ImpF64,
         [](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {40, 75, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {40, 98, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {40, 125, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d); }},
    };
}

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.pitch = 3},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 14,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO"), ImpF64), pageloop::PesoItem(66, 15),
                         pageloop::QuantidadeItem(85, 9), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 4, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 4,
                .writeRotulo = ImpF16,
                .colunaTexto = 10,
                .writeTexto = ImpF16,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 72,
                .linhas = 14,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuEmissao,
        .memoAparado = true,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Quarnel_Para

void impressao_guia_transito_quarnel_para(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Quarnel_Para::Membro());
}

}  // namespace zorla
