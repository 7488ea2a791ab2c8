#pragma once
// The Aldrino transit guide on RDprint2 (pitch ordinal 3, left so): ten item lines a page from line 14, page
// sums, no "CONTINUA...", a closing line of 74 "*" at column 6, then the memo lines under "OBS:" at column 6,
// each one blank and the line's first 72 characters at column 12, all in font 64. The consignee is the
// report's; the date the company's billing date (today when the query gives nothing or fails). A transfer
// edit stands in the frame when CheckBox2 is ticked and the edit is not empty; the city of the date line is
// Q_Empresa's, right-aligned in 30.

#include "printing/layouts/memoline/MemoLineGuide.h"

namespace zorla {

void impressao_guia_transito_aldrino(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Aldrino {
const memoguide::Membro& Membro();
}

}  // namespace zorla
