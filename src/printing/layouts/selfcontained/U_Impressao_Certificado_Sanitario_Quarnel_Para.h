#pragma once
// The Quarnel-Para sanitary certificate, on RDprint2: a member of the Quarnel flow (see
// U_Impressao_Certificado_Sanitario_Quarnel.h). Its texts reach column 132 and line 40; the layout sets
// no column count, so the host gives RDprint2 at least 132 columns.

#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"

namespace zorla {

void impressao_certificado_sanitario_quarnel_para(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Quarnel_Para {
const quarnel::Membro& Membro();
}

}  // namespace zorla
