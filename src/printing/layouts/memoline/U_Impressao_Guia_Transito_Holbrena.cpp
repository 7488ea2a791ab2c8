#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"

#include "platform/format/Text.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Holbrena {

using layout::FrameContext;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

constexpr layout::Write ImpF128{layout::Write::ImpF, 128};

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<layout::FrameRow> quadro(const memoguide::Cabecalho& h)
{
    return {
        {39, 19, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {39, 56, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {39, 73, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {39, 95, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {42, 23, ImpF128, [](const FrameContext& c) -> Texto { return coluna(c, u"PONTO_EMBARQUE"); }},
        {42, 84, ImpF128, [r = h.remetente](const FrameContext&) -> Texto { return r; }},
        {44, 23, layout::fixo(ImpF128), [](const FrameContext&) -> Texto { return QStringLiteral("HOLBRENA"); }},
        {44, 88, ImpF128, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {46, 33, layout::fixo(ImpF128), [](const FrameContext&) -> Texto { return QStringLiteral("S.I.F.: 4417"); }},
        {46, 88, ImpF128, [e = h.embarcador](const FrameContext&) -> Texto { return e; }},
        {48, 26, ImpF128, [](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {}, layout::SeparadorPlaca},
        {48, 84, ImpF128, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {50, 23, ImpF128, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {50, 84, ImpF128,
         [](const FrameContext& c) -> Texto {
             const QString lacre = coluna(c, u"NUMERO_LACRE");
             if (lacre.isEmpty())
                 return std::nullopt;
             return lacre + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         },
         {},
         layout::SeparadorLacre},
        {51, 71, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {54, 66, ImpF64, [](const FrameContext& c) -> Texto { return fmt::leftChars(coluna(c, u"CIDADE"), 20); }},
        {54, 97, ImpF64, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {54, 107, ImpF64, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {54, 127, ImpF64, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d); }},
    };
}

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.linhas = 68, .lpp = 1, .pitch = 3},
        .pagina =
            {
                .primeiraLinha = 19,
                .linhasItens = 19,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO")), pageloop::PesoItem(73, 15),
                         pageloop::QuantidadeItem(95, 9, ImpF64, QStringLiteral("NUMERO_VOLUMES")),
                         pageloop::TextoItem(115, QStringLiteral("EMBALAGEM"))},
                .somas = pageloop::Somas{.quantidade = QStringLiteral("NUMERO_VOLUMES")},
                .fechamento = {78, 2, layout::ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 4,
                .writeRotulo = ImpF64,
                .colunaTexto = 8,
                .writeTexto = ImpF64,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 74,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuFaturamento,
        .juncaoAparada = false,
        .memoAparado = true,
        .limpaDiversos = true,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Holbrena

void impressao_guia_transito_holbrena(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Holbrena::Membro());
}

}  // namespace zorla
