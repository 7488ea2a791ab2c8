#pragma once
// The transit guide of the Ostrima plant: the Ostrima certificate's page (see
// U_ImpressaoCertificadoSanitarioOstrima.h) with the guide's own item loop. A page broken by the items keeps
// line 36 free for "CONTINUA..." (column 135, on the current line: 37 when the last item's validity line took
// 36); the quantity is right-aligned in 9; the frame closes and reopens Q_SIF between the origin and the
// shipper. The entry lots are stamped without a program number.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_guia_transito_ostrima(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoOstrima {
const smallfamily::Membro& Membro();
}

}  // namespace zorla
