#pragma once
// The sanitary certificate of the Kelvor plant: a small-family layout (see SmallFamilyLayout.h) whose
// edible check (program number 8992) only stops a print without products. The consignee is cut to 34
// characters. Items on lines 12 to 22; the frame moves one line on before its first line (24) and one after
// it, so "CONTINUA..." stands on line 25 at column 125; observation of edObsGeral, Memo1 and DBMemo1
// joined by one blank, in lines of 130 from column 7; dated with the issue date. The texts end at column
// 136.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_kelvor_alimentos(TF_CertificadoInspecao* form);

namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos {

inline constexpr int CorteConsignatario = 34;

const smallfamily::Membro& Membro();

}  // namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos

}  // namespace zorla
