/*
 * Describes one transit guide as a constant table and hands it, with the form, to formframe::run,
 * which does the printing; a layout change is an edit of the table.
 */
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Muriva.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Muriva {

const formframe::Membro& Membro()
{
    static const formframe::Membro membro{
        .pagina =
            {
                .primeiraLinha = 13,
                .linhasItens = 9,
                .item = {pageloop::TextoItem(10, QStringLiteral("DESCRICAO")), pageloop::PesoItem(71, 15),
                         pageloop::QuantidadeItem(92, 9), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {73, 8, layout::ImpF16},
            },
        .consignatario = formframe::Consignatario::Edit,
        .quadro = formframe::ReduzidoOuCompleto(&TF_CertificadoInspecao::ImprimeQuadroGuiaMuriva),
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Muriva

void impressao_guia_transito_muriva(TF_CertificadoInspecao* form)
{
    formframe::run(form, U_Impressao_Guia_Transito_Muriva::Membro());
}

}  // namespace zorla
