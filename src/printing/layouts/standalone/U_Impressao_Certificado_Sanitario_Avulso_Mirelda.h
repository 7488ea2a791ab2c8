#pragma once
// The sanitary certificate of the stand-alone form, on its RDprint1: twelve item lines from line 11
// (description at column 9, weight at 76, volumes at 97 in 10, nature at 110), a closing line of 73 "*" at
// column 9 in font 16, an observation area of twelve rows at column 9 holding Memo1's trimmed text, and the
// frame on lines 24 to 34 dated today. A page break after an item line puts "CONTINUA..." at column 124 of
// the last item line printed.

#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

namespace zorla {

void impressao_certificado_sanitario_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form);

}  // namespace zorla
