/*
 * Defines a two-branch certificate by borrowing the Vesmar certificate's edible variant for both
 * outcomes of the edible check, and runs the shared flow on it.
 */
#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioVesmarCarvel {

const twobranch::MemberTable& Membro()
{
    // The variants are copied on the first call, so an edit to Vesmar's edible positions moves
    // this certificate too. With equal variants and equal date sources, the check's answer does
    // not change the printout.
    static const twobranch::MemberTable membro{
        .programaLotes = QStringLiteral("/*PRG# 8274*/"),
        .programaLotesUpdate = QStringLiteral("/*PRG# 8274*/"),
        .marcacao = twobranch::Marcacao::CadaItem,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .comestivel = U_Impressao_Certificado_Sanitario_Vesmar::Membro().comestivel,
        .outra = U_Impressao_Certificado_Sanitario_Vesmar::Membro().comestivel,
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioVesmarCarvel

void ImpressaoCertificadoSanitarioVesmarCarvel(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_ImpressaoCertificadoSanitarioVesmarCarvel::Membro());
}

}  // namespace zorla
