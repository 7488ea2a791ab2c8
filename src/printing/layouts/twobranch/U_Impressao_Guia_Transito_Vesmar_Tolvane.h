#pragma once
// The transit guide of Vesmar's Tolvane plant: a two-branch layout (see TwoBranchLayout.h) with 17 / 12 in
// both variants, which differ in the vehicle's column (34 or 37) and, on the edible last page with
// IMPRIME_DADOS_CERTIFICADO 1, in the year's (148 instead of 150). The vehicle line prints PLACA_VEICULO;
// the first row's entry lots are stamped once, before the items; the issue date falls back on today.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_guia_transito_vesmar_tolvane(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Vesmar_Tolvane {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
