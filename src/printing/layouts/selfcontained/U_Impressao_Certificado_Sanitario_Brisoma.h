#pragma once
// The sanitary certificate of the Brisoma plant, on a narrow form through RDprint1, which the layout sizes
// itself (44 lines, 94 columns, pitch ordinal 1; the settings stay on the host's printer). Ten item lines a
// page from line 12, no page sums, "CONTINUA..." on the line below the last item line at column 4, a closing
// line of 90 "*" at column 3 and up to three observation slices of 86 characters at column 4. Everything
// goes through Imp in the printer's default font but the description (cut to 50) and the boarding point
// (cut to 21), which go through ImpF with font 64. The date is edit_data_emissao's, else the company's
// billing date (today when the query gives nothing or fails). The transfer edits play no part.

#include "printing/engine/PageLoop.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_brisoma(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Brisoma {
const pageloop::Pagina& Pagina();
inline constexpr int LarguraFatia = 86;
}

}  // namespace zorla
