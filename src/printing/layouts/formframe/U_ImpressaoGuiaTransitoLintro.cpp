#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintro.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoLintro {

const formframe::Membro& Membro()
{
    static const formframe::Membro membro{
        .pagina =
            {
                .primeiraLinha = 11,
                .linhasItens = 12,
                .item = {pageloop::TextoItem(10, QStringLiteral("DESCRICAO")), pageloop::PesoItem(68, 15),
                         pageloop::QuantidadeItem(92, 9), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {73, 8, layout::ImpF16},
            },
        .consignatario = formframe::Consignatario::PrimeiraLinha,
        // Items on lines 11 to 21 under the reduced frame, whose totals take line 22.
        .linhasItensQuadroReduzido = 11,
        .quadro = formframe::ReduzidoOuCompleto(&TF_CertificadoInspecao::ImprimeQuadroGuiaLintro),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoLintro

void ImpressaoGuiaTransitoLintro(TF_CertificadoInspecao* form)
{
    formframe::run(form, U_ImpressaoGuiaTransitoLintro::Membro());
}

}  // namespace zorla
