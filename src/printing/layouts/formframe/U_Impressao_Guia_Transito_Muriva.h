#pragma once
// The transit guide of the Muriva plant, on RDprint1: the Lintro guide's flow with nine item lines a page
// from line 13, the weight at column 71, the consignee kept from edit_consignatario when it is not blank, and
// ImprimeQuadroGuiaMuriva as the full frame (the reduced frame by the same choice).

#include "printing/layouts/formframe/FormFrameGuide.h"

namespace zorla {

void impressao_guia_transito_muriva(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Muriva {
const formframe::Membro& Membro();
}

}  // namespace zorla
