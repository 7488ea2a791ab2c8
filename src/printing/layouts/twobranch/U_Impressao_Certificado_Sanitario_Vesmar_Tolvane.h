#pragma once
// The sanitary certificate of Vesmar's Tolvane plant: a two-branch layout (see TwoBranchLayout.h) with
// 17 / 12 in both variants, which differ only in the footer city's column. The vehicle line prints the
// truck's plate alone (PLACA_VEICULO); the issue date falls back on today; every printed row's entry
// lots stamped with program number 6111; the year at column 150.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_certificado_sanitario_vesmar_tolvane(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Vesmar_Tolvane {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
