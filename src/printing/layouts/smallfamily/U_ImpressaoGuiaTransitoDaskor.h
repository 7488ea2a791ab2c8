#pragma once
// The transit guide of the Daskor plant: a small-family layout (see SmallFamilyLayout.h). The edible check
// (program number 8637) only stops a print whose orders hold no product; one page layout for any value:
// items on lines 15 to 24, a frame that begins one line lower, on line 26, with "CONTINUA..." on that same
// line at column 125, the copies always ("00" too) and today's date. Consignee and destination of the first
// row; observation of edObsGeral, Memo1 and DBMemo1 with nothing between them, in lines of 132 from column 5.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void ImpressaoGuiaTransitoDaskor(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoDaskor {
const smallfamily::Membro& Membro();
}

}  // namespace zorla
