#pragma once
// The sanitary certificate of the Idrova plant: a two-branch layout (see TwoBranchLayout.h) with 20 / 16
// in the edible variant and 24 / 11 in the other, on frames of different shape. Once the edible check has
// found products it sizes the page printer (57 lines of 155 columns, eight lines per inch, 20 cpi) and
// leaves it so. Every printed row's entry lots stamped with program number 8165; the memo joined
// untrimmed; the sender is the firm's own name unless transferred; the origin has no EdtSIF step; the
// vehicle is PLACA_VEICULO; the issue date falls back on the first row's DATA_EMISSAO. The edible variant's
// full pages print today's date in the footer unless IMPRIME_DADOS_CERTIFICADO is 1.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/layouts/twobranch/TwoBranchLayout.h"

namespace zorla {

void impressao_certificado_sanitario_idrova(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Idrova {
const twobranch::MemberTable& Membro();
}

}  // namespace zorla
