#pragma once
// The transit guide of the Holbrena plant, on a tall form through RDprint2, which the layout sets to 68
// lines, lines-per-inch ordinal 1 and pitch ordinal 3 (the column count stays the host's; the settings stay
// on its printer). Nineteen item lines a page from line 19 with packaging and volume counts (EMBALAGEM,
// NUMERO_VOLUMES: the host's report variant that carries them), page sums of PESO and NUMERO_VOLUMES, no
// "CONTINUA...", a closing line of 78 "*" at column 2, and the memo lines under "OBS:" at column 4, each one
// blank and the line justified to 74 at column 8. The frame's middle block prints in font 128 with the
// plant's name and registration as fixed texts; the date is edit_data_emissao's, else the company's billing
// date. At its normal end the layout clears DiversosVerificado and ImprimeDiversos; Memo1 gets its text
// back, trimmed, whatever happens.

#include "printing/layouts/memoline/MemoLineGuide.h"

namespace zorla {

void impressao_guia_transito_holbrena(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Holbrena {
const memoguide::Membro& Membro();
}

}  // namespace zorla
