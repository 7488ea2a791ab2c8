#pragma once
// The transit guide of the stand-alone form, on its RDprint1: fifteen item lines from line 12 (description at
// column 5, weight at 76, volumes at 96 in 9, nature at 115), a closing line of 74 "*" at column 5 in font
// 16, an observation area of fourteen rows at column 5 whose text begins "OBS:", and the frame on lines 27 to
// 39 with the company's DESCRICAO_CIDADE and today's date. A page break prints no marker.

#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

namespace zorla {

void impressao_guia_transito_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form);

}  // namespace zorla
