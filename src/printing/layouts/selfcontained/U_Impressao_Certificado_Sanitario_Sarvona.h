#pragma once
// The sanitary certificate of the Sarvona plant, on RDprint2: twelve item lines a page from line 11,
// "CONTINUA..." on the last item line at column 124, a closing line of 73 "*" at column 9, up to three
// observation slices of 126 characters from Memo1 at column 9, and the page frame on lines 24 to 34 dated
// today. Sender and shipper follow the company-3 rule, read once on the first row; CheckBox2's transfer
// edits replace them in every frame. The routine sets no geometry: its texts start up to column 126 and run
// on to column 134, so the host gives RDprint2 at least 126 columns.

#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_sarvona(TF_CertificadoInspecao* form);

namespace U_Impressao_Certificado_Sanitario_Sarvona {

// Header values, chosen once on the report's first row: consignee, sender and shipper.
quadro::Valores LeCabecalho(TF_CertificadoInspecao& form);

const pageloop::Pagina& Pagina();
// The page frame over the header values; the date is today's.
const std::vector<quadro::Posicao>& Quadro();

inline constexpr int LarguraFatia = 126;
inline constexpr int ColunaFatia = 9;
inline constexpr int MaximoFatias = 3;

}  // namespace U_Impressao_Certificado_Sanitario_Sarvona

}  // namespace zorla
