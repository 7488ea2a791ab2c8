#pragma once
// The transit guide of the SarvonaNorte plant on RDprint2, over the host's report as it stands: twelve item
// lines a page from line 11, page sums, no "CONTINUA...", a closing line of 74 "*" at column 9 in font 16,
// then the observation: the lines the memo would show for its trimmed text followed by " X" 584 times, at
// most 8, each " " and the line justified to 74 at column 9 in font 16, "OBS:" at the same place on the
// first line and on the first line of every page (the line is written over the label). Memo1 itself is
// not written. The consignee is the first row's; the frame reads the rest from the current row, prints the
// establishment of origin at column 24 at a page break among the items and at 30 otherwise, and is dated
// today. The routine sets no geometry: its texts start up to column 128.

#include "printing/layouts/memoline/MemoLineGuide.h"

namespace zorla {

void impressao_guia_transito_sarvonanorte(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_SarvonaNorte {
const memoguide::Membro& Membro();
}

}  // namespace zorla
