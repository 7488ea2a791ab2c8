#pragma once
// The transit guide of the Vesmar plant: a two-branch layout (see TwoBranchLayout.h) with 17 / 18 in the
// edible variant and 17 / 17 in the other. The entry lots of the first row's order and product are stamped
// once, before the items; the issue date falls back on today; the year at column 150, on the edible last
// page at 148 when IMPRIME_DADOS_CERTIFICADO is 1.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_guia_transito_vesmar(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Vesmar {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
