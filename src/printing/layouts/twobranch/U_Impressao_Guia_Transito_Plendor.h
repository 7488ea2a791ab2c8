#pragma once
// The transit guide of the Plendor plant: a two-branch layout (see TwoBranchLayout.h) with 17 / 14 and the
// same pages in both variants. It sizes the page printer itself on entry (eight lines per inch, 48 lines
// of 136 columns, 17 cpi) and leaves it so; every text stands 7 columns left of its table position; slices
// and fillers of 131; the first row's entry lots are stamped once, before the items; the issue date falls
// back on the first row's DATA_EMISSAO; the footer on line 49.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_guia_transito_plendor(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Plendor {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
