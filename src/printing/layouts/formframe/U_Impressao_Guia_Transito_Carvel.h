#pragma once
// The transit guide of the Carvel plant, on RDprint1: nine item lines a page from line 15, a closing line of
// 73 "*" at column 6, then the observation under "OBS : " at column 6: Memo1's text and the first row's order
// observation, in the lines the memo would show for them (Memo1 itself is left as the user left it). Each
// page gets ImprimeQuadroGuiaCarvel showing that page's sums; SomaQuantidade and SomaPeso run over the whole
// document. The frame's year stands at column 143: the host gives RDprint1 at least 144 columns.

#include "printing/layouts/formframe/FormFrameGuide.h"

namespace zorla {

void impressao_guia_transito_carvel(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Carvel {
const formframe::Membro& Membro();
}

}  // namespace zorla
