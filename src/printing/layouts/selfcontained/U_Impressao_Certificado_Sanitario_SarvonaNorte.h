#pragma once
// The sanitary certificate of the SarvonaNorte plant: one certificate per invoice of the orders the user
// selected in the order grid, on RDprint2, at the Sarvona certificate's positions (twelve item lines from
// line 11, "CONTINUA..." on the last item line at column 124, the frame on lines 24 to 34 dated today).
// Each invoice starts a new page and ends with its own frame (its number, the page's sums, its own
// destination, transport, seal and sender); the consignee is the invoice's. After the last invoice the
// Sarvona closing line of 73 "*" and up to three slices of 126 characters of Memo1. The shipper is the
// printing company's name (Q_Empresa), also at column 30 of line 28 in the frame of the page break that the
// closing line causes. The routine sets no geometry: the host gives RDprint2 at least 126 columns.

#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_sarvonanorte(TF_CertificadoInspecao* form);

}  // namespace zorla
