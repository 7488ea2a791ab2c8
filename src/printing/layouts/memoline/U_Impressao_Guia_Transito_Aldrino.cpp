#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"

#include "platform/format/Text.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Aldrino {

using layout::FrameContext;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

// The transfer edit's text when CheckBox2 is ticked and the text, untrimmed, is not empty; else the frame's
// own value.
template <typename Valor>
QString informado(const FrameContext& c, host::EditControl& edit, Valor valor)
{
    if (c.form.CheckBox2().checked()) {
        const QString texto = edit.text();
        if (!texto.isEmpty())
            return texto;
    }
    return valor();
}

std::vector<layout::FrameRow> quadro(const memoguide::Cabecalho& h)
{
    return {
        {24, 25, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {24, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 70, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {24, 90, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 9); }},
        {24, 110, ImpF64,
         [](const FrameContext& c) -> Texto {
             return QStringLiteral("Temp.: ") + *layout::Temperatura(c.form, layout::Grau::Sempre);
         },
         {},
         layout::SeparadorGrau},
        {27, 31, ImpF64,
         [](const FrameContext& c) -> Texto {
             return fmt::leftChars(informado(c, c.form.edtPontoEmbarque(), [&] { return coluna(c, u"PONTO_EMBARQUE"); }), 21);
         }},
        {27, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return informado(c, c.form.edtRemetente(), [&] { return coluna(c, u"REMETENTE"); });
         }},
        {28, 25, ImpF64,
         [](const FrameContext& c) -> Texto {
             return informado(c, c.form.edtMarca(), [] { return QStringLiteral("ALDRINO - S.I.F.: 3861"); });
         }},
        {28, 90, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {29, 35, ImpF64,
         [](const FrameContext& c) -> Texto {
             return informado(c, c.form.edtEstabelecimentoOrigem(), [&] { return coluna(c, u"ESTABELECIMENTO_ORIGEM"); });
         }},
        {29, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return informado(c, c.form.edtEmbarcador(), [&] { return coluna(c, u"EMBARCADOR"); });
         }},
        {30, 50, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }},
        {30, 90, ImpF64, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {31, 39, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {31, 90, ImpF64,
         [](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {32, 80, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::ComoDigitado); }},
        {35, 33, ImpF16,
         [](const FrameContext& c) -> Texto { return layout::Cidade(layout::Texto(c.form.Q_Empresa(), u"CIDADE"), 30); }},
        {35, 88, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {35, 99, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {35, 126, ImpF16, [d = h.data](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); }},
    };
}

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.pitch = 3},
        .pagina =
            {
                .primeiraLinha = 14,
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
                .texto = pageloop::LinhasMemo::Texto::Cortado,
                .largura = 72,
                .linhas = 10,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::SoConsignatario,
        .data = memoguide::Membro::Data::Faturamento,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Aldrino

void impressao_guia_transito_aldrino(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Aldrino::Membro());
}

}  // namespace zorla
