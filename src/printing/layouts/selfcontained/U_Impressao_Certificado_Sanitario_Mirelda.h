#pragma once
// The sanitary certificate of the Mirelda plant: one certificate per invoice of the orders under key 0, on
// RDprint2, at the Sarvona certificate's positions (twelve item lines from line 11, the frame on lines 24
// to 34), dated with edit_data_emissao or, without a date, the database server's date.
//
// The observation is a block: a line of 126 "*", "Obs:", Memo1 and the order's OBSERVACAO_CERTIFICADO in
// lines of 126 at column 9, the last filled up with "X", then lines of "X" down to line 22. It prints after
// the item that leaves the page exactly as many free lines as it takes, and after the invoice's last item;
// an invoice that ends with fewer free lines goes on to a new page. Each invoice takes its own order's
// observation and its own consignee (unless edit_consignatario holds one). "CONTINUA..." stands at column
// 124 on the line after the last printed line. Without any observation a line of 126 "*" closes the last
// invoice when the page has room. Sender and shipper follow the company-3 rule or the override edits.

#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_certificado_sanitario_mirelda(TF_CertificadoInspecao* form);

}  // namespace zorla
