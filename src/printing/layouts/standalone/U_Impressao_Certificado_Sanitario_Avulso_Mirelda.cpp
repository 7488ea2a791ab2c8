#include "printing/layouts/standalone/U_Impressao_Certificado_Sanitario_Avulso_Mirelda.h"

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

const avulso::Membro& Certificado()
{
    using F = TF_CertificadoInspecaoAvulsa;
    static const avulso::Membro membro{
        .pagina =
            {
                .primeiraLinha = 11,
                .linhasItens = 12,
                .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(97, 10, ImpF64, QStringLiteral("VOLUME")),
                         pageloop::TextoItem(110, QStringLiteral("NATUREZA"))},
                .somas = pageloop::Somas{QStringLiteral("PESO"), QStringLiteral("VOLUME")},
                .marcador = {pageloop::Marcador::Linha::UltimaItem, 124, ImpF64},
                .fechamento = {73, 9, ImpF16},
            },
        .linhasObservacao = 12,
        .colunaObservacao = 9,
        .prefixoObservacao = {},
        .quadro =
            {
                {24, 22, ImpF64, Digitado<&F::Edit8>},
                {24, 52, ImpF64, Digitado<&F::Edit9>},
                {24, 76, ImpF64, avulso::PesoPagina},
                {24, 97, ImpF64, [](const FrameContextAvulsa& c) { return avulso::VolumePagina(c, 10); }},
                {24, 116, ImpF64, avulso::Temperatura},
                {26, 86, ImpF64, Digitado<&F::Edit13>},
                {27, 86, ImpF64, Digitado<&F::Edit2>},
                {28, 36, ImpF64, Digitado<&F::Edit14>},
                {28, 86, ImpF64, Digitado<&F::Edit15>},
                {29, 29, ImpF64, Digitado<&F::Edit3>},
                {29, 86, ImpF64, Digitado<&F::Edit4>},
                {30, 30, ImpF64, Digitado<&F::Edit5>},
                {30, 86, ImpF64, avulso::Lacre, {}, layout::SeparadorLacre},
                {31, 61, ImpF64, Digitado<&F::Edit7>},
                {34, 76, ImpF16, [](const FrameContextAvulsa&) -> Texto { return layout::Dia(layout::Hoje()); }},
                {34, 86, ImpF16, [](const FrameContextAvulsa&) -> Texto { return layout::Mes(layout::Hoje()); }},
                {34, 126, ImpF16,
                 [](const FrameContextAvulsa&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
            },
    };
    return membro;
}

}  // namespace

void impressao_certificado_sanitario_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form)
{
    avulso::imprime(form, Certificado());
}

}  // namespace zorla
