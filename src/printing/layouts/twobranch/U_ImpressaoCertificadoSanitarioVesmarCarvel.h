#pragma once
// The sanitary certificate of Vesmar's Carvel plant: a two-branch layout (see TwoBranchLayout.h) that
// prints both variants at the positions of the Vesmar certificate's edible variant (16 / 18); the edible
// check still runs and still stops an order without products. Issue date falls back on today; every
// printed row's entry lots stamped with program number 8274 in the FOR and the UPDATE lines.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void ImpressaoCertificadoSanitarioVesmarCarvel(TF_CertificadoInspecao* form);

namespace U_ImpressaoCertificadoSanitarioVesmarCarvel {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
