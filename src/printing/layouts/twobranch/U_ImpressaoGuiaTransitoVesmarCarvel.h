#pragma once
// The transit guide of Vesmar's Carvel plant: a two-branch layout (see TwoBranchLayout.h) with 16 / 18 and
// the same positions in both variants; only the edible last page with IMPRIME_DADOS_CERTIFICADO 1 puts the
// year at 148 instead of 150. Its statements carry program number 8273; the first row's entry lots are
// stamped once, before the items; the issue date falls back on today.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void ImpressaoGuiaTransitoVesmarCarvel(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoVesmarCarvel {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
