#pragma once
// The transit guide of the Dranco plant: a small-family layout (see SmallFamilyLayout.h) with two complete
// page layouts, chosen by the form's QuadroAlternativo. 0: items on lines 15 to 23, the nature at column
// 110, the frame ImprimeQuadroGuia on lines 25 to 35, "CONTINUA..." on 26. Not 0: items on lines 16 to 27,
// the nature at 114, the frame ImprimeQuadroGuiaAlternativo on lines 29 to 49, "CONTINUA..." on 30. Both
// frames move the current line on by one before their first line and by one after it. Observation of
// edObsGeral, Memo1 and DBMemo1 with nothing between them, in lines of 128 from column 8; dates are the
// issue date.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_guia_transito_drancobeef(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoDrancoBeef {
const smallfamily::Membro& Membro();
}

}  // namespace zorla
