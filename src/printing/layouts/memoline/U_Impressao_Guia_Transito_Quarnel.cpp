#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"

#include "platform/format/Text.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Quarnel {

using layout::FrameContext;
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
        {25, 22, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {25, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {25, 70, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {25, 90, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 9); }},
        {25, 110, ImpF64,
         [](const FrameContext& c) -> Texto {
             return QStringLiteral("Temp.: ") + *layout::Temperatura(c.form, layout::Grau::Sempre);
         },
         {},
         layout::SeparadorGrau},
        {27, 90, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtRemetente(),
                                  [&] { return coluna(c, u"SIF_EMPRESA") + QStringLiteral(" - ") + r; });
         }},
        {28, 25, ImpF64,
         [](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtMarca(), [&] {
                 return coluna(c, u"NOME_FANTASIA") + QStringLiteral(" - S.I.F.: ") + coluna(c, u"SIF_EMPRESA");
             });
         },
         {},
         layout::SeparadorSif},
        {28, 90, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {29, 35, ImpF64,
         [](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtEstabelecimentoOrigem(),
                                  [&] { return coluna(c, u"ESTABELECIMENTO_ORIGEM"); });
         }},
        {29, 90, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return transferencia(c, c.form.edtEmbarcador(),
                                  [&] { return coluna(c, u"SIF_EMPRESA") + QStringLiteral(" - ") + e; });
         }},
        {30, 50, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }},
        {30, 90, ImpF64, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {31, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {31, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {35, 54, ImpF16,
         [](const FrameContext& c) -> Texto {
             return fmt::leftChars(transferencia(c, c.form.edtPontoEmbarque(), [&] { return coluna(c, u"PONTO_EMBARQUE"); }), 21);
         }},
        {35, 91, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {35, 103, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {35, 132, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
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
                .linhasItens = 10,
                .item = {pageloop::TextoItem(6, QStringLiteral("DESCRICAO")), pageloop::PesoItem(70, 15),
                         pageloop::QuantidadeItem(90, 9), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 6, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 6,
                .writeRotulo = ImpF64,
                .colunaTexto = 12,
                .writeTexto = ImpF64,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 72,
                .linhas = 10,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuEmissao,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Quarnel

void impressao_guia_transito_quarnel(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Quarnel::Membro());
}

}  // namespace zorla
