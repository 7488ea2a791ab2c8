#pragma once
// The Quarnel-Para transit guide on RDprint2 (pitch ordinal 3, left so): fourteen item lines a page from line
// 15, page sums, no "CONTINUA...", a closing line of 74 "*" at column 4, then the memo lines under "OBS:" at
// column 4, each one blank and the line justified to 72 at column 10, in font 16. Header values from the
// override edits or the report; the date from edit_data_emissao or the report's data_emissao. The frame of a
// page that ends between two memo lines prints NOTAS at column 27 and the series at 50. Memo1 gets its text
// back trimmed.

#include "printing/layouts/memoline/MemoLineGuide.h"

namespace zorla {

void impressao_guia_transito_quarnel_para(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Quarnel_Para {
const memoguide::Membro& Membro();
}

}  // namespace zorla
