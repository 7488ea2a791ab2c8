#pragma once
// The sanitary certificate of Vesmar's Rusteca plant: a two-branch layout (see TwoBranchLayout.h) with
// 20 / 16 in both variants and the frame on lines 38 to 53. The consignee, the destination taken by the
// rules and the seal number move between columns 112 and 115 by variant and by the occasion the frame is
// printed for; the consignee is cut to 36 characters; a zero seal time prints "XXXXXX"; the year in two
// digits; the issue date falls back on today; every printed row's entry lots stamped with program number
// 6111.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_certificado_sanitario_vesmar_rusteca(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Vesmar_Rusteca {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
