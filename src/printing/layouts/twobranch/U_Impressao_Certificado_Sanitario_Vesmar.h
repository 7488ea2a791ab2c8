#pragma once
// The sanitary certificate of the Vesmar plant: a two-branch layout (see TwoBranchLayout.h). Edible
// variant 16 / 18, other variant 19 / 14; issue date from the report's DATA_EMISSAO; every printed row's
// entry lots stamped with program number 6111; the year at column 150, so the host gives RDprint1 150
// columns.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_certificado_sanitario_vesmar(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Vesmar {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
