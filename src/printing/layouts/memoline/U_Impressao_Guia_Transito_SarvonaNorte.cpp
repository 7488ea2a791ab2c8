#include "printing/layouts/memoline/U_Impressao_Guia_Transito_SarvonaNorte.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_SarvonaNorte {

using layout::FrameContext;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<layout::FrameRow> quadro(const memoguide::Cabecalho& h)
{
    return {
        {24, 22, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {24, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 116, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {24, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {24, 96, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {26, 86, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"REMETENTE"); }},
        {27, 86, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        // The establishment moves left on the frames that end a page of items.
        {28, 30, ImpF64,
         [](const FrameContext& c) -> Texto {
             const QString origem = coluna(c, u"ESTABELECIMENTO_ORIGEM");
             return origem.isEmpty() ? std::nullopt : Texto(origem);
         },
         {{layout::FrameOccasion::ItemPageEnd, std::nullopt, 24}}},
        {28, 86, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"EMBARCADOR"); }},
        {29, 28, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {}, layout::SeparadorPlaca},
        {29, 86, ImpF64,
         [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {30, 30, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::Sempre); }},
        {30, 86, ImpF64,
         [](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {31, 61, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {34, 78, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {34, 88, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {34, 128, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .pagina =
            {
                .primeiraLinha = 11,
                .linhasItens = 12,
                .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(97, 9), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 9, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 9,
                .writeRotulo = ImpF16,
                // Past the label: the text starts with one blank only, and at the label's column it would
                // print over "BS:" ("OCARGA...").
                .colunaTexto = 13,
                .writeTexto = ImpF16,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 74,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::SoConsignatario,
        .data = memoguide::Membro::Data::Hoje,
        .enchimento = memoguide::Enchimento{QStringLiteral(" X"), 584, 8},
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_SarvonaNorte

void impressao_guia_transito_sarvonanorte(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_SarvonaNorte::Membro());
}

}  // namespace zorla
