#include "printing/layouts/standalone/U_Impressao_Guia_Transito_Avulso_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "printing/layouts/standalone/ImpressaoAvulsa.h"

namespace zorla {

namespace {

using avulso::Digitado;
using avulso::Texto;
using layout::FrameContextAvulsa;
using layout::ImpF16;
using layout::ImpF64;

const avulso::Membro& Guia()
{
    using F = TF_CertificadoInspecaoAvulsa;
    static const avulso::Membro membro{
        .pagina =
            {
                .primeiraLinha = 12,
                .linhasItens = 15,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(96, 9, ImpF64, QStringLiteral("VOLUME")),
                         pageloop::TextoItem(115, QStringLiteral("NATUREZA"))},
                .somas = pageloop::Somas{QStringLiteral("PESO"), QStringLiteral("VOLUME")},
                .marcador = {},
                .fechamento = {74, 5, ImpF16},
            },
        .linhasObservacao = 14,
        .colunaObservacao = 5,
        .prefixoObservacao = QStringLiteral("OBS:"),
        .quadro =
            {
                {27, 18, ImpF64, Digitado<&F::Edit8>},
                {27, 58, ImpF64, Digitado<&F::Edit9>},
                {27, 122, ImpF64, avulso::Temperatura},
                {27, 76, ImpF64, avulso::PesoPagina},
                {27, 96, ImpF64, [](const FrameContextAvulsa& c) { return avulso::VolumePagina(c, 9); }},
                {29, 28, ImpF64, Digitado<&F::Edit12>},
                {29, 84, ImpF64, Digitado<&F::Edit13>},
                {31, 28, layout::fixo(ImpF64),
                 [](const FrameContextAvulsa&) -> Texto { return QStringLiteral("CARIMBO OFICIAL"); }},
                {31, 84, ImpF64, Digitado<&F::Edit2>},
                {32, 35, ImpF64, Digitado<&F::Edit14>},
                {32, 86, ImpF64, Digitado<&F::Edit15>},
                {34, 33, ImpF64, Digitado<&F::Edit3>},
                {34, 84, ImpF64, Digitado<&F::Edit4>},
                {35, 35, ImpF64, Digitado<&F::Edit5>},
                {35, 84, ImpF64, avulso::Lacre, {}, layout::SeparadorLacre},
                {37, 74, ImpF64, Digitado<&F::Edit7>},
                {39, 72, ImpF64,
                 [](const FrameContextAvulsa& c) -> Texto {
                     return layout::Texto(c.form.Q_Empresa(), u"DESCRICAO_CIDADE");
                 }},
                {39, 98, ImpF16, [](const FrameContextAvulsa&) -> Texto { return layout::Dia(layout::Hoje()); }},
                {39, 110, ImpF16, [](const FrameContextAvulsa&) -> Texto { return layout::Mes(layout::Hoje()); }},
                {39, 128, ImpF16, [](const FrameContextAvulsa&) -> Texto { return layout::AnoDe(layout::Hoje()); }},
            },
    };
    return membro;
}

}  // namespace

void impressao_guia_transito_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form)
{
    avulso::imprime(form, Guia());
}

}  // namespace zorla
