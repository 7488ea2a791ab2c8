#pragma once
// The transit guide of the Mirelda plant on RDprint2, one guide per invoice: the order list rewritten from
// the orders selected in DBGrid2, the report's SQL replaced by the per-invoice query, and a new page at
// every change of invoice. The Sarvona guide's page: fifteen item lines from line 12, page sums, a closing
// line of 74 "*" at column 5 in font 16; its frame on lines 27 to 39 with "CARIMBO OFICIAL", without the
// transfer edits and the city, copies printed also when 0, dated today. An invoice's guide ends with that
// frame showing its own number, its last page's sums and its last row's values; its consignee is its own
// first row's. Sender and shipper by the company-3 rule, read once.
//
// After the last invoice, when Memo1 has text, the observation: the lines the memo would show for its
// trimmed text followed by " X" 2016 times, at most 10, "OBS:" at column 5 in font 64 on the first line and
// on the first line of every page, and beside the first five lines the slices of 126 characters of the text
// those lines hold, trimmed, line breaks as blanks, at column 9 in font 16. Memo1 itself is not written.
// The routine sets no geometry: its texts start up to column 128.

#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_guia_transito_mireldabeef(TF_CertificadoInspecao* form);

}  // namespace zorla
