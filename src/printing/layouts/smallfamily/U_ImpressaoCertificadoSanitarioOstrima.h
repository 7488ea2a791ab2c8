#pragma once
// The sanitary certificate of the Ostrima plant: a small-family layout (see SmallFamilyLayout.h) with no
// edible check. Items on lines 15 to 36, each followed by its validity line when CheckBox1 is ticked and the
// row's producao_validade_produto is not blank, so a page breaks at 22 lines or more; "CONTINUA..." at
// column 135 on the last line printed when the items break the page, on line 37 when the observation does.
// Observation of Memo1 alone in lines of 150 from column 7; the frame on fixed lines 38 to 51 with the
// weight sum only, the origin left blank under METODO_C, dated with the issue date; entry lots stamped with
// program number 6111. The texts reach column 156 and line 51.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_ostrima(TF_CertificadoInspecao* form);

namespace U_ImpressaoCertificadoSanitarioOstrima {
const smallfamily::Membro& Membro();
// The frame of lines 38 to 51 (columns before the shift of -5), with the header's values; the Ostrima transit
// guide prints it too.
const std::vector<quadro::Posicao>& ImprimeQuadroCertificado();
}

}  // namespace zorla
