#pragma once
// The Quarnel transit guide on RDprint2 (pitch ordinal 3, left so): ten item lines a page from line 15, page
// sums, no "CONTINUA...", a closing line of 74 "*" at column 6, then the memo lines under "OBS:" at column 6,
// each one blank and the line justified to 72 at column 12, all in font 64. Header values from the override
// edits or the report; the date from edit_data_emissao or the report's data_emissao. With CheckBox2 ticked
// the transfer edits stand in the frame for the sender, brand, origin, shipper and boarding point.

#include "printing/layouts/memoline/MemoLineGuide.h"

namespace zorla {

void impressao_guia_transito_quarnel(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Quarnel {
const memoguide::Membro& Membro();
}

}  // namespace zorla
