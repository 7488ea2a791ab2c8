#pragma once
// The sanitary certificate of the Muriva plant, on RDprint1: ten item lines a page from line 12, shifted ten
// columns left under METODO_C; "CONTINUA..." on the last item line of every page that another follows and,
// once ten or more items were printed, "FINALIZADO   " at that line of the last page only (a page that the
// observation follows ends with "CONTINUA..."); a closing line of 89 "*", up
// to three slices of 126 characters of Memo1's trimmed text, and the form's ImprimeQuadroCertificadoMuriva on
// every page. The entry lots are stamped before anything prints. Without METODO_C the texts reach column
// 150: the host gives RDprint1 150 columns (on 136 the ones beyond are refused, one by one).

#include "printing/engine/PageLoop.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_muriva(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Muriva {

// The page for an item column shift K (-10 under METODO_C, else 0).
pageloop::Pagina Pagina(int k);

inline const QString Finalizado = QStringLiteral("FINALIZADO   ");
inline constexpr int LarguraFatia = 126;
inline constexpr int MaximoFatias = 3;

}  // namespace U_Impressao_Certificado_Sanitario_Muriva

}  // namespace zorla
