#pragma once
// The sanitary certificate of the Dranco plant: a small-family layout (see SmallFamilyLayout.h) whose
// edible check (program number 8936) only stops a print without products. Items on lines 14 to 23; the
// frame from line 24, moving one line on after its first, so "CONTINUA..." stands on line 25 at column
// 125; observation of edObsGeral, Memo1 and DBMemo1 joined by one blank, in lines of 132 from column 5;
// dated with the issue date. The texts end at column 136.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_drancobeef(TF_CertificadoInspecao* form);

namespace U_ImpressaoCertificadoSanitarioDrancoBeef {
const smallfamily::Membro& Membro();
}

}  // namespace zorla
