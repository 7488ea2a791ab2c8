#pragma once
// The sanitary certificate of the Daskor plant: a small-family layout (see SmallFamilyLayout.h) whose
// edible check (program number 8641) chooses the page. Edible value 1: items on lines 15 to 24, the weight
// at column 72, a frame from line 25 with the boarding block at column 33, the copies (also "00") and the
// company's city before the date. Any other value: items on lines 12 to 23, the weight four columns
// further right, a frame without those and its date at columns 75, 103 and 121, one line higher for a value
// other than 0. Observation of edObsGeral, Memo1 and DBMemo1 with nothing between them, in lines of 132
// from column 4. Dates are today's. The texts end at column 136.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_daskor(TF_CertificadoInspecao* form);

namespace U_ImpressaoCertificadoSanitarioDaskor {

// Added to the weight, quantity and nature columns of the items and the frame in the edible page.
inline constexpr int DeltaComestivel = -4;

const smallfamily::Membro& Membro();

}  // namespace U_ImpressaoCertificadoSanitarioDaskor

}  // namespace zorla
