#pragma once
// The sanitary certificate of the Kalmere plant: a two-branch layout (see TwoBranchLayout.h) with 18 / 16
// in the edible variant and 18 / 14 in the other, every text 4 columns right of its table position. Every
// printed row's entry lots stamped with program number 8159; the memo joined untrimmed; the issue date
// falls back on the first row's DATA_EMISSAO, and the footer prints it only when IMPRIME_DADOS_CERTIFICADO
// is 1 (today's date otherwise). The other variant names a fixed shipper for companies 2 and 6.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_certificado_sanitario_kalmere(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Kalmere {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
